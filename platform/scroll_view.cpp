#include "platform/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"

namespace wm {

int ScrollView::AddValueChanged(Listener l) {
  listeners_.push_back({nextToken_, std::move(l)});
  return nextToken_++;
}

void ScrollView::RemoveValueChanged(int token) {
  std::erase_if(listeners_, [token](const auto& p) { return p.first == token; });
}

float ScrollView::contentY() const { return content ? content->localPosition.y : 0; }

// The content's pivot is the middle of its top edge and the viewport's origin
// is its centre, so y = viewport half height puts both top edges together.
float ScrollView::MinContentY() const { return viewport ? viewport->size.y / 2 : 0; }

float ScrollView::MaxContentY() const {
  if (!content || !viewport) return 0;
  return std::max(MinContentY(), content->size.y - viewport->size.y / 2);
}

float ScrollView::VerticalNormalizedPosition() const {
  const float span = MaxContentY() - MinContentY();
  return span > 0 ? 1 - (contentY() - MinContentY()) / span : 1;
}

void ScrollView::SetContentY(float y) {
  if (!content) return;
  if (!dragging_ || !elastic) y = std::clamp(y, MinContentY(), MaxContentY());
  if (y == content->localPosition.y) return;
  content->localPosition.y = y;
  Raise();
}

void ScrollView::Raise() {
  const Vec2 pos{0, VerticalNormalizedPosition()};
  const auto copy = listeners_;
  for (const auto& [token, l] : copy) l(pos);
}

void ScrollView::OnBeginDrag() {
  dragging_ = true;
  velocity_ = 0;
}

void ScrollView::OnDrag(Vec2 delta) {
  if (!content) return;
  // Past the ends the content follows the finger at half speed.
  float dy = delta.y;
  const float y = contentY();
  if (y + dy < MinContentY() || y + dy > MaxContentY()) dy *= 0.5f;
  lastDragDy_ = dy;
  const float dt = engine().frameTime();
  velocity_ = dt > 0 ? dy / dt : 0;
  SetContentY(y + dy);
}

void ScrollView::OnEndDrag() { dragging_ = false; }

void ScrollView::OnScroll(float dy) {
  if (dragging_) return;  // the finger holding the list wins
  velocity_ = 0;
  SetContentY(contentY() + dy);
}

void ScrollView::OnFrame() {
  if (dragging_ || !content) return;
  const float dt = engine().frameTime();
  const float y = contentY();
  const float lo = MinContentY(), hi = MaxContentY();
  if (y < lo || y > hi) {
    // Spring back over about a fifth of a second.
    const float target = y < lo ? lo : hi;
    float ny = y + (target - y) * std::min(1.0f, dt * 12);
    if (std::abs(ny - target) < 0.5f) ny = target;
    content->localPosition.y = ny;
    velocity_ = 0;
    Raise();
    return;
  }
  if (std::abs(velocity_) < 5) {
    velocity_ = 0;
    return;
  }
  velocity_ *= std::pow(deceleration, dt);
  SetContentY(y + velocity_ * dt);
}

}  // namespace wm
