#pragma once
// Whole-pixel rectangles and the two operations damage tracking needs, with
// SDL_Rect's rules (a rectangle with no width or height is empty) but no SDL.
#include <algorithm>

namespace wm {

struct IRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Empty() const { return w <= 0 || h <= 0; }
  long Area() const { return static_cast<long>(w) * h; }
  friend bool operator==(const IRect&, const IRect&) = default;
};

/// The common part of `a` and `b` into `out`; false when it is empty.
inline bool Intersect(const IRect& a, const IRect& b, IRect& out) {
  if (a.Empty() || b.Empty()) {
    out.w = out.h = 0;
    return false;
  }
  const int x0 = std::max(a.x, b.x), x1 = std::min(a.x + a.w, b.x + b.w);
  const int y0 = std::max(a.y, b.y), y1 = std::min(a.y + a.h, b.y + b.h);
  out = {x0, y0, x1 - x0, y1 - y0};
  return !out.Empty();
}

/// The smallest rectangle holding both; an empty one adds nothing.
inline IRect Union(const IRect& a, const IRect& b) {
  if (a.Empty()) return b.Empty() ? IRect{} : b;
  if (b.Empty()) return a;
  const int x0 = std::min(a.x, b.x), x1 = std::max(a.x + a.w, b.x + b.w);
  const int y0 = std::min(a.y, b.y), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace wm
