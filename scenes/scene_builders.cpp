#include "scenes/scene_builders.h"

#include <algorithm>
#include <string_view>

#include "platform/button.h"
#include "platform/engine.h"
#include "platform/sprite.h"

namespace wm {

SceneObject& Obj(SceneObject& parent, const std::string& name, Vec3 pos, float w, float h) {
  SceneObject& o = parent.engine().CreateObject(name, &parent);
  o.localPosition = pos;
  if (w > 0 && h > 0) o.SetRect(w, h);
  return o;
}

Image& MakeImage(SceneObject& parent, const std::string& name, const char* sprite, Vec3 pos, float w, float h,
                 bool blocksPointer) {
  SceneObject& o = Obj(parent, name, pos, w, h);
  auto& img = o.Add<Image>();
  img.sprite = sprite ? SpriteNamed(sprite) : nullptr;
  img.raycastTarget = blocksPointer;
  return img;
}

Text& MakeText(SceneObject& parent, const std::string& name, const std::string& text, Vec3 pos, float size,
               Color color, float w, Text::Align align) {
  SceneObject& o = Obj(parent, name, pos, w, size * 1.4f);
  auto& t = o.Add<Text>();
  t.text = text;
  t.fontSize = size;
  t.color = color;
  t.align = align;
  return t;
}

Button& MakeButton(SceneObject& parent, const std::string& name, const char* sprite, const std::string& caption,
                   const char* icon, Vec3 pos, float w, float h) {
  SceneObject& o = Obj(parent, name, pos, w, h);
  const bool iconOnly = caption.empty();
  auto& img = o.Add<Image>();
  img.sprite = SpriteNamed(sprite);
  img.preserveAspect = false;
  auto& button = o.Add<Button>();
  // Every button art is a pill or a circle; green marks a screen's main action.
  button.focusRadius = std::min(w, h) / 2;
  button.firstFocus = std::string_view(sprite) == "button_green";
  const float side = iconOnly ? h * 0.6f : h * 0.5f;
  const float iconX = iconOnly ? 0.0f : -w / 2 + h * 0.5f;
  if (icon) MakeImage(o, "Icon", icon, {iconX, 0, 0}, side, side);
  if (!iconOnly) {
    // The caption is centred in the room right of the icon, kept clear of
    // the button's rounded end (its radius is half the height); narrow
    // buttons use smaller letters.
    const float left = icon ? iconX + side / 2 + h * 0.06f : -w / 2 + h * 0.4f;
    const float right = w / 2 - h * 0.3f;
    const float fontSize = h * (w < 280 ? 0.28f : 0.35f);
    MakeText(o, "Label", caption, {(left + right) / 2, 0, 0}, fontSize, kWhite, right - left);
  }
  return button;
}

SceneObject& MakeDialog(SceneObject& parent, const std::string& name, float w, float h, bool startShown) {
  constexpr Color kDim{0, 0, 0, 0.55f};
  SceneObject& dialog = Obj(parent, name, {}, 720, 1280);
  dialog.Add<FadeGroup>().alpha = 0;
  Image& dim = MakeImage(dialog, "Dim", "fade", {}, 720, 1280, /*blocksPointer=*/true);
  dim.color = kDim;
  dim.preserveAspect = false;
  dim.sideTile = dim.sprite;  // dims the room beside the design area too
  Image& panel = MakeImage(dialog, "Panel", "panel", {}, w, h, /*blocksPointer=*/true);
  panel.preserveAspect = false;
  dialog.SetActive(startShown);
  return panel.object();
}

}  // namespace wm
