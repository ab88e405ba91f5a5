/*
 * Turns queued pointer events into calls on the scene's PointerReceivers. DeliverQueued hands
 * events in order to Deliver, which hit-tests the scene and climbs from the hit object through its
 * parents to find a receiver. The hover, press and drag targets are kept between events, so a
 * release reaches the receiver that was pressed wherever the pointer is. Forget and Reset drop
 * these stored pointers without calling the receivers.
 */
#include "platform/pointer_input.h"

#include "platform/engine.h"
#include "platform/ui.h"

namespace wm {
namespace {

PointerReceiver* ReceiverOn(const SceneObject& o, Component** comp) {
  for (size_t i = 0; i < o.componentCount(); ++i) {
    Component* c = o.component(i);
    if (c->IsDestroyed()) continue;
    if (auto* r = dynamic_cast<PointerReceiver*>(c)) {
      *comp = c;
      return r;
    }
  }
  return nullptr;
}

bool IsPointerTarget(const SceneObject& o) {
  if (!o.hasRect) return false;
  Component* c;
  if (ReceiverOn(o, &c)) return true;
  const Image* img = o.Get<Image>();
  return img && img->raycastTarget && img->enabled();
}

const SceneObject* Hit(const SceneObject& o, Vec3 p) {
  if (!o.activeInHierarchy()) return nullptr;
  const auto* clip = o.Get<RectClip>();
  // A point outside an enabled clip rules out the whole subtree, even children that reach beyond
  // it.
  if (clip && clip->enabled() && !o.ContainsWorldPoint(p)) return nullptr;
  for (size_t i = o.childCount(); i-- > 0;)
    if (const SceneObject* h = Hit(*o.child(i), p)) return h;
  if (IsPointerTarget(o) && o.ContainsWorldPoint(p)) return &o;
  return nullptr;
}

}  // namespace

SceneObject* PointerInput::HitTest(Vec2 p) const {
  const Vec3 w{p.x, p.y, 0};
  // Survivors are drawn over the scene, so they are tested first.
  if (const SceneObject* h = Hit(engine_.persistentRoot(), w)) return const_cast<SceneObject*>(h);
  return const_cast<SceneObject*>(Hit(engine_.sceneRoot(), w));
}

PointerInput::Target PointerInput::ReceiverAt(Vec2 p, Target* dragTarget) const {
  Target t;
  for (const SceneObject* o = HitTest(p); o; o = o->parent()) {
    Component* comp = nullptr;
    PointerReceiver* r = ReceiverOn(*o, &comp);
    if (!r) continue;
    if (!t.comp) {
      t = {comp, r};
      if (!dragTarget) break;
    }
    // The pressed receiver may itself take the drag; otherwise the climb goes on to the nearest
    // ancestor that does.
    if (dragTarget && r->WantsDrag()) {
      *dragTarget = {comp, r};
      break;
    }
  }
  return t;
}

void PointerInput::DeliverQueued() {
  while (!queue_.empty()) {
    PointerEvent e = queue_.front();
    // Copied and popped before delivery, so a handler may queue or clear events; those it adds are
    // delivered in this same loop.
    queue_.pop_front();
    Deliver(e);
  }
}

void PointerInput::Deliver(const PointerEvent& e) {
  if (onDeliver) onDeliver(e);
  switch (e.kind) {
    case PointerEvent::Kind::Move:
      MoveTo(e.position);
      break;
    case PointerEvent::Kind::Press: {
      // Refreshes the hover first, because DoRelease clicks only if the pressed target is still
      // hovered.
      MoveTo(e.position);
      if (pressed_.comp) DoRelease();
      drag_ = {};
      pressed_ = ReceiverAt(e.position, &drag_);
      pressPosition_ = e.position;
      dragging_ = false;
      if (pressed_.recv) pressed_.recv->OnPointerDown();
      break;
    }
    case PointerEvent::Kind::Release:
      MoveTo(e.position);
      DoRelease();
      break;
    case PointerEvent::Kind::Scroll: {
      // Not a move: a wheel turned over a list leaves the hover where it is.
      Target scroller;
      ReceiverAt(e.position, &scroller);
      if (scroller.recv) scroller.recv->OnScroll(e.scroll);
      break;
    }
    case PointerEvent::Kind::TouchEnd:
      MoveTo(e.position);
      DoRelease();
      [[fallthrough]];
    case PointerEvent::Kind::Leave:
      if (hovered_.recv) {
        Target old = hovered_;
        hovered_ = {};
        old.recv->OnPointerExit();
      }
      break;
  }
}

void PointerInput::MoveTo(Vec2 p) {
  const Vec2 delta = p - position_;
  position_ = p;
  if (pressed_.comp && drag_.recv) {
    if (!dragging_) {
      const Vec2 d = p - pressPosition_;
      // Squared lengths avoid a root. With a threshold of 12, a move of (6, 8) gives 100 < 144 and
      // is no drag; (9, 12) gives 225 and starts one, passing the whole (9, 12) so no travel is
      // lost.
      if (d.x * d.x + d.y * d.y >= dragThreshold_ * dragThreshold_) {
        dragging_ = true;
        drag_.recv->OnBeginDrag();
        drag_.recv->OnDrag(p - pressPosition_);
      }
    } else {
      drag_.recv->OnDrag(delta);
    }
  }
  const Target now = ReceiverAt(p, nullptr);
  if (now == hovered_) return;
  const Target old = hovered_;
  hovered_ = now;
  if (old.recv) old.recv->OnPointerExit();
  // Reads hovered_ again, since the exit handler may have led to Forget clearing it.
  if (hovered_.recv) hovered_.recv->OnPointerEnter();
}

void PointerInput::DoRelease() {
  if (!pressed_.comp) return;
  const Target p = pressed_;
  const bool wasDragging = dragging_;
  // Cleared before the callbacks, so pressed() is already false inside them.
  pressed_ = {};
  dragging_ = false;
  p.recv->OnPointerUp();
  if (wasDragging && drag_.recv) drag_.recv->OnEndDrag();
  else if (p == hovered_) p.recv->OnPointerClick();
  drag_ = {};
}

void PointerInput::Reset() {
  queue_.clear();
  hovered_ = pressed_ = drag_ = {};
  dragging_ = false;
}

void PointerInput::Forget(Component* c) {
  if (hovered_.comp == c) hovered_ = {};
  if (pressed_.comp == c) pressed_ = {};
  if (drag_.comp == c) {
    drag_ = {};
    dragging_ = false;
  }
}

}  // namespace wm
