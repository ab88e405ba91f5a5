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
  if (engine.sceneLoadCount() != sceneLoads_) {
    sceneLoads_ = engine.sceneLoadCount();
    focus_ = nullptr;
    visible_ = false;
  }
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
  if (buttons.empty()) return false;
  if (!visible_ || !Contains(buttons, focus_)) {
    // A dialog opened or closed, or the first key: show where the focus is.
    focus_ = buttons.front();
    visible_ = true;
    return true;
  }
  if (action == KeyAction::Select) {
    const Vec2 c = WorldBox(focus_->object()).centre;
    engine.pointer().Move(c);
    engine.pointer().Press(c);
    engine.pointer().Release(c);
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
        if (!Contains(buttons, focus_)) focus_ = buttons.empty() ? nullptr : buttons.front();
        next = focus_ ? Step(engine, buttons, focus_, dir) : nullptr;
      }
    }
  }
  if (next) focus_ = next;
  return true;
}

Button* MenuFocus::focused(Engine& engine) const {
  if (!visible_ || engine.sceneLoadCount() != sceneLoads_) return nullptr;
  const std::vector<Button*> buttons = PressableButtons(engine);
  return Contains(buttons, focus_) ? focus_ : nullptr;
}

std::optional<CursorHighlight> MenuFocus::Highlight(Engine& engine) const {
  Button* b = focused(engine);
  if (!b) return std::nullopt;
  const Box box = WorldBox(b->object());
  return CursorHighlight{box.centre, box.size, false};
}

}  // namespace wm
