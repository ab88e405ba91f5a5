#pragma once
// A vertical scroll view. `content` is the object that scrolls inside
// `viewport` (which clips it). Dragging moves the content's local y; every
// change of the content's position raises the value-changed event.
#include <functional>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/pointer_input.h"

namespace wm {

class SceneObject;

class ScrollView : public Component, public PointerReceiver {
 public:
  WM_COMPONENT(ScrollView)
  SceneObject* content = nullptr;
  SceneObject* viewport = nullptr;
  float deceleration = 0.135f;  // fraction of the fling speed kept per second
  bool elastic = true;          // overscroll springs back

  using Listener = std::function<void(Vec2 normalizedPosition)>;
  int AddValueChanged(Listener l);
  void RemoveValueChanged(int token);

  /// Content y at which its top edge meets the viewport's top edge, and the largest y.
  float MinContentY() const;
  float MaxContentY() const;
  /// Moves the content to local y (clamped when not dragging) and raises the event.
  void SetContentY(float y);
  /// 1 at the top, 0 at the bottom.
  float VerticalNormalizedPosition() const;
  void ScrollBy(float dy) { SetContentY(contentY() + dy); }
  float contentY() const;

  bool WantsDrag() const override { return true; }
  void OnBeginDrag() override;
  void OnDrag(Vec2 delta) override;
  void OnEndDrag() override;
  /// The wheel and two-finger scrolling: moves the content within its ends.
  void OnScroll(float dy) override;

 protected:
  void OnFrame() override;

 private:
  void Raise();
  std::vector<std::pair<int, Listener>> listeners_;
  int nextToken_ = 1;
  bool dragging_ = false;
  float velocity_ = 0;  // design pixels per second
  float lastDragDy_ = 0;
};

}  // namespace wm
