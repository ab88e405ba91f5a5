#include "app/lib/menu_focus.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/button.h"
#include "platform/engine.h"
#include "platform/pointer_input.h"
#include "platform/scroll_view.h"
#include "platform/ui.h"

namespace wm {
namespace {

struct Box {
  Vec2 centre;
  Vec2 size;
};

Box WorldBox(const SceneObject& o) {
  const auto b = o.LocalBounds();
  const Vec3 lo = o.LocalToWorld({b.left, b.bottom, 0}), hi = o.LocalToWorld({b.right, b.top, 0});
  return {{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2}, {std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)}};
}

bool Contains(const std::vector<Button*>& list, const Button* b) {
  return b && std::find(list.begin(), list.end(), b) != list.end();
}

/// The scroll view whose content holds the object, or null.
ScrollView* ScrollerOf(Engine& engine, const SceneObject& o) {
  for (ScrollView* sv : engine.FindAll<ScrollView>())
    for (const SceneObject* p = &o; p; p = p->parent())
      if (p == sv->content) return sv;
  return nullptr;
}

}  // namespace

std::vector<Button*> MenuFocus::PressableButtons(Engine& engine) {
  std::vector<Button*> out;
  for (Button* b : engine.FindAll<Button>()) {
    if (!b->IsActiveAndEnabled() || !b->interactable || !b->object().hasRect) continue;
    if (EffectiveAlpha(b->object()) < 0.5f) continue;
    // On top at its centre: not under a dialog, not scrolled out of its list.
    const SceneObject* hit = engine.pointer().HitTest(WorldBox(b->object()).centre);
    for (const SceneObject* o = hit; o; o = o->parent())
      if (o == &b->object()) {
        out.push_back(b);
        break;
      }
  }
  std::stable_sort(out.begin(), out.end(), [](Button* a, Button* b) {
    const Box ba = WorldBox(a->object()), bb = WorldBox(b->object());
    // Rows by centre height (y up), with a little slack for uneven rows.
    if (std::abs(ba.centre.y - bb.centre.y) > 8.0f) return ba.centre.y > bb.centre.y;
    return ba.centre.x < bb.centre.x;
  });
  return out;
}

Button* MenuFocus::FirstFocus(const std::vector<Button*>& buttons) {
  for (Button* b : buttons)
    if (b->firstFocus) return b;
  return buttons.empty() ? nullptr : buttons.front();
}

void MenuFocus::Settle(Engine& engine, const std::vector<Button*>& buttons) {
  if (engine.sceneLoadCount() != sceneLoads_) {
    sceneLoads_ = engine.sceneLoadCount();
    focus_ = nullptr;
    moved_ = false;
  }
  // A dialog opened or closed, or the screen changed. Until the player
  // moves it, the focus keeps to the main button of what is shown, also
  // while a panel fades in and only the buttons around it can be pressed.
  if (!Contains(buttons, focus_)) moved_ = false;
  if (!moved_) focus_ = FirstFocus(buttons);
}

Button* MenuFocus::Step(Engine&, const std::vector<Button*>& buttons, Button* from, Vec2 dir) const {
  const Vec2 c = WorldBox(from->object()).centre;
  Button* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  for (Button* b : buttons) {
    if (b == from) continue;
    const Vec2 d = WorldBox(b->object()).centre - c;
    const float along = d.x * dir.x + d.y * dir.y;
    if (along <= 1.0f) continue;  // not in that direction
    const float across = std::abs(d.x * dir.y - d.y * dir.x);
    // Straight ahead beats nearer but far off to the side.
    const float score = along + 2.0f * across;
    if (score < bestScore) {
      bestScore = score;
      best = b;
    }
  }
  return best;
}

bool MenuFocus::Handle(Engine& engine, KeyAction action) {
  Vec2 dir{0, 0};
  switch (action) {
    case KeyAction::Up: dir = {0, 1}; break;
    case KeyAction::Down: dir = {0, -1}; break;
    case KeyAction::Left: dir = {-1, 0}; break;
    case KeyAction::Right: dir = {1, 0}; break;
    case KeyAction::Select: break;
    case KeyAction::Back:
    case KeyAction::Options: return false;
  }
  std::vector<Button*> buttons = PressableButtons(engine);
  Settle(engine, buttons);
  if (!focus_) return false;
  pointerAtKey_ = engine.pointer().position();
  if (!visible_) {
    // The pointer was in use: show where the focus is before moving it.
    visible_ = true;
    return true;
  }
  if (action == KeyAction::Select) {
    const Vec2 c = WorldBox(focus_->object()).centre;
    engine.pointer().Move(c);
    engine.pointer().Press(c);
    engine.pointer().Release(c);
    pointerAtKey_ = c;  // where this click puts the pointer is no sign of the mouse
    return true;
  }
  Button* next = Step(engine, buttons, focus_, dir);
  if (!next && dir.x == 0) {
    if (ScrollView* sv = ScrollerOf(engine, focus_->object())) {
      // Bring the next button of the list into view, then look again.
      const float before = sv->contentY();
      sv->ScrollBy(-dir.y * (WorldBox(focus_->object()).size.y + 16.0f));
      if (sv->contentY() != before) {
        buttons = PressableButtons(engine);
        if (!Contains(buttons, focus_)) focus_ = FirstFocus(buttons);
        next = focus_ ? Step(engine, buttons, focus_, dir) : nullptr;
      }
    }
  }
  if (next) {
    focus_ = next;
    moved_ = true;
  }
  return true;
}

Button* MenuFocus::focused(Engine& engine) const {
  if (!visible_) return nullptr;
  const std::vector<Button*> buttons = PressableButtons(engine);
  if (engine.sceneLoadCount() == sceneLoads_ && moved_ && Contains(buttons, focus_)) return focus_;
  return FirstFocus(buttons);  // where the next look (Highlight, a key) puts it
}

std::optional<CursorHighlight> MenuFocus::Highlight(Engine& engine) {
  const Vec2 pointer = engine.pointer().position();
  if (!pointerAtKey_) pointerAtKey_ = pointer;
  if (pointer.x != pointerAtKey_->x || pointer.y != pointerAtKey_->y) {
    visible_ = false;
    pointerAtKey_ = pointer;
  }
  Settle(engine, PressableButtons(engine));
  if (!visible_ || !focus_) return std::nullopt;
  const SceneObject& shape = focus_->focusShape ? *focus_->focusShape : focus_->object();
  const Box box = WorldBox(shape);
  // The radius in world units: the button's own, scaled as the button is.
  const Vec2 ws = shape.worldScale();
  const float radius = focus_->focusRadius * std::min(std::abs(ws.x), std::abs(ws.y));
  return CursorHighlight{box.centre, box.size, false, true, radius};
}

}  // namespace wm
