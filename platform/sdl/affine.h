#pragma once
// A 2-D affine map for drawing: design space to pixels, composed down the
// scene graph. Pure arithmetic, no SDL.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/math.h"

namespace wm {

/// A rectangle in pixels with float corners: top-left and size.
struct FRect {
  float x = 0, y = 0, w = 0, h = 0;
};

/// (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 Apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
  /// This map preceded by a local transform: scale, then rotation (degrees,
  /// counter-clockwise), then translation — the order the scene graph uses.
  Affine Then(Vec2 position, Vec2 scale, float degrees) const {
    float la = scale.x, lb = 0, lc = 0, ld = scale.y;
    if (degrees != 0) {
      const float r = degrees * std::numbers::pi_v<float> / 180.0f;
      const float cs = std::cos(r), sn = std::sin(r);
      la = cs * scale.x;
      lb = sn * scale.x;
      lc = -sn * scale.y;
      ld = cs * scale.y;
    }
    Affine m;
    m.a = a * la + c * lb;
    m.b = b * la + d * lb;
    m.c = a * lc + c * ld;
    m.d = b * lc + d * ld;
    m.tx = a * position.x + c * position.y + tx;
    m.ty = b * position.x + d * position.y + ty;
    return m;
  }
  float xLen() const { return std::hypot(a, b); }
  float yLen() const { return std::hypot(c, d); }
  /// Clockwise screen angle in degrees of the local up axis (pixel space has y down).
  double Angle() const {
    const double deg = std::atan2(static_cast<double>(c), static_cast<double>(-d)) * 180.0 / std::numbers::pi;
    return std::abs(deg) < 1e-4 ? 0.0 : deg;
  }
  /// Pixel space flips y, so an unmirrored object has a negative determinant.
  bool Mirrored() const { return a * d - b * c > 0; }
  /// The screen box around the mapped corners of a local rectangle.
  FRect Bounds(float l, float bottom, float r, float t) const {
    const Vec2 p[4] = {Apply(l, bottom), Apply(r, bottom), Apply(l, t), Apply(r, t)};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const auto& q : p) {
      x0 = std::min(x0, q.x);
      x1 = std::max(x1, q.x);
      y0 = std::min(y0, q.y);
      y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
  }
};

}  // namespace wm
