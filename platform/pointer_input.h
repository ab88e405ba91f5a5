#pragma once
// Pointer events per element.
//
// The element under the pointer is found by hit testing in reverse drawing
// order: the last-drawn object whose rectangle holds the point and that is a
// pointer target (an Image with raycastTarget, or an object with a
// PointerReceiver component). The event then goes to the nearest
// PointerReceiver on that object or its ancestors. A hit on an element with
// no receiver (a dialog's dimming panel) therefore blocks what lies below it.
//
// Press goes to the element under the pointer; release goes to the element
// where the press began, wherever the pointer is; enter and leave follow the
// element under the pointer. At the end of a touch the release is reported
// before the leave, so a release still sees the element under the finger.
//
// Events are queued (by the SDL backend, the built-in player, replays and
// tests alike) and delivered at the start of the next frame.
#include <deque>
#include <functional>
#include <vector>

#include "platform/math.h"

namespace wm {

class Component;
class Engine;
class SceneObject;

/// Implemented by components that take pointer events.
class PointerReceiver {
 public:
  virtual ~PointerReceiver() = default;
  virtual void OnPointerDown() {}
  virtual void OnPointerUp() {}
  virtual void OnPointerEnter() {}
  virtual void OnPointerExit() {}
  /// Press and release on the same element without a drag in between.
  virtual void OnPointerClick() {}
  /// Drags (a scroll view takes them from the buttons inside it).
  virtual bool WantsDrag() const { return false; }
  virtual void OnBeginDrag() {}
  virtual void OnDrag(Vec2 /*worldDelta*/) {}
  virtual void OnEndDrag() {}
  /// A mouse wheel or two-finger scroll over the element: the nearest
  /// receiver that takes drags gets it. `dy` in design units, positive moves
  /// the content up (shows what lies below).
  virtual void OnScroll(float /*dy*/) {}
};

struct PointerEvent {
  enum class Kind { Move, Press, Release, TouchEnd, Leave, Scroll };
  Kind kind;
  Vec2 position;     // world / design coordinates: origin at the screen centre, y up
  float scroll = 0;  // Scroll only: design units the content moves up
};

class PointerInput {
 public:
  explicit PointerInput(Engine& engine) : engine_(engine) {}

  // Injection interface: the same calls serve the mouse, touch, the built-in player and tests.
  void Move(Vec2 p) { Queue({PointerEvent::Kind::Move, p}); }
  void Press(Vec2 p) { Queue({PointerEvent::Kind::Press, p}); }
  void Release(Vec2 p) { Queue({PointerEvent::Kind::Release, p}); }
  /// A finger lifted at p: release, then leave.
  void TouchEnd(Vec2 p) { Queue({PointerEvent::Kind::TouchEnd, p}); }
  /// The pointer left the window.
  void Leave() { Queue({PointerEvent::Kind::Leave, position_}); }
  /// A wheel or two-finger scroll at p, moving the content under it up by dy design units.
  void Scroll(Vec2 p, float dy) { Queue({PointerEvent::Kind::Scroll, p, dy}); }
  /// A whole gesture: move to a, press, move to b, release.
  void Swipe(Vec2 a, Vec2 b) {
    Move(a);
    Press(a);
    Move(b);
    Release(b);
  }

  /// Drops the events not yet delivered (a replay silences the built-in player's gestures).
  void Discard() { queue_.clear(); }

  /// Observers see every event as it is delivered (recording).
  std::function<void(const PointerEvent&)> onDeliver;

  Vec2 position() const { return position_; }
  bool pressed() const { return pressed_.comp != nullptr; }
  size_t queued() const { return queue_.size(); }
  /// Topmost pointer target at a world point, or null.
  SceneObject* HitTest(Vec2 p) const;

  // Engine side.
  void DeliverQueued();
  void Reset();
  void Forget(Component* c);

 private:
  struct Target {
    Component* comp = nullptr;
    PointerReceiver* recv = nullptr;
    friend bool operator==(const Target& a, const Target& b) { return a.comp == b.comp; }
  };
  void Queue(PointerEvent e) { queue_.push_back(e); }
  void Deliver(const PointerEvent& e);
  void MoveTo(Vec2 p);
  void DoRelease();
  Target ReceiverAt(Vec2 p, Target* dragTarget) const;

  Engine& engine_;
  std::deque<PointerEvent> queue_;
  Vec2 position_{};
  Vec2 pressPosition_{};
  Target hovered_, pressed_, drag_;
  bool dragging_ = false;
  float dragThreshold_ = 12.0f;  // design pixels a press must travel to become a drag
};

}  // namespace wm
