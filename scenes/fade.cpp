#include "scenes/fade.h"

#include "menus/scene_controller.h"
#include "platform/animator.h"
#include "platform/engine.h"
#include "platform/sprite.h"
#include "platform/ui.h"
#include "scenes/play_animations.h"

namespace wm {

SceneController& BuildFade(SceneObject& parent) {
  SceneObject& fade = parent.engine().CreateObject("Fade", &parent);
  fade.SetRect(720, 1280);
  auto& image = fade.Add<Image>();
  image.sprite = SpriteNamed("fade");
  image.color = {0, 0, 0, 1};  // a new scene opens from black
  image.preserveAspect = false;
  image.sideTile = image.sprite;  // the whole screen fades, beside the design area too
  image.raycastTarget = true;  // SceneController releases the pointer once the fade is clear
  // The controller first: the animator checks at creation that its events have a receiver.
  auto& controller = fade.Add<SceneController>();
  fade.Add<Animator>(&FadeAnimation());
  return controller;
}

}  // namespace wm
