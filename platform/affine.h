#pragma once
// The project's one 2-D transform. An object's local transform is a scale,
// then a turn (degrees, counter-clockwise with y up), then a move, as the
// scene graph keeps it; `Affine` is what those compose to down the scene,
// design space to pixels when drawing. Pure arithmetic: the scene graph's
// positions and hit tests, and the pixels drawn, all come out of these few
// lines, so a replay and a picture agree on every bit.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/math.h"

namespace wm {

/// A turn by an angle: its cosine and sine.
struct Turn {
  float cs = 1, sn = 0;
  /// Counter-clockwise with y up (clockwise on a y-down screen).
  static Turn Degrees(float degrees) {
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    return {std::cos(r), std::sin(r)};
  }
  Vec2 Apply(float x, float y) const { return {x * cs - y * sn, x * sn + y * cs}; }
};

/// An object's own transform against its parent: scale, then turn, then move.
struct LocalTransform {
  Vec3 position;
  Vec3 scale{1, 1, 1};
  float degrees = 0;

  /// A point of the object's own space in its parent's space.
  Vec3 Apply(Vec3 p) const {
    Vec2 q{p.x * scale.x, p.y * scale.y};
    if (degrees != 0) q = Turn::Degrees(degrees).Apply(q.x, q.y);
    return {q.x + position.x, q.y + position.y, p.z * scale.z + position.z};
  }
  /// The way back: a point of the parent's space in the object's own. A
  /// scale of zero, which has no way back, is taken as 1.
  Vec3 Unapply(Vec3 p) const {
    Vec2 q{p.x - position.x, p.y - position.y};
    if (degrees != 0) q = Turn::Degrees(-degrees).Apply(q.x, q.y);
    const float sx = scale.x != 0 ? scale.x : 1, sy = scale.y != 0 ? scale.y : 1;
    const float sz = scale.z != 0 ? scale.z : 1;
    return {q.x / sx, q.y / sy, (p.z - position.z) / sz};
  }
};

/// A rectangle in pixels with float corners: top-left and size.
struct FRect {
  float x = 0, y = 0, w = 0, h = 0;
};

/// (x, y) -> (a x + c y + tx, b x + d y + ty).
struct Affine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 Apply(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
  /// This map preceded by a local transform (see LocalTransform).
  Affine Then(Vec2 position, Vec2 scale, float degrees) const {
    float la = scale.x, lb = 0, lc = 0, ld = scale.y;
    if (degrees != 0) {
      const Turn t = Turn::Degrees(degrees);
      la = t.cs * scale.x;
      lb = t.sn * scale.x;
      lc = -t.sn * scale.y;
      ld = t.cs * scale.y;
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
