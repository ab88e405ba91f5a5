#include "platform/sdl/copy_budget.h"

#include <cmath>
#include <numbers>

namespace wm {

namespace {
// How far a corner may move between two held angles, in pixels.
constexpr double kCornerStepPx = 4.0;
// The steps a picture may take, coarsest first: divisors of 360.
constexpr int kSteps[] = {6, 5, 4, 3, 2};
}  // namespace

int TurnStep(int w, int h) {
  const double reach = std::hypot(static_cast<double>(w), static_cast<double>(h)) / 2;  // centre to corner
  if (reach <= 0) return kSteps[0];
  const double pxPerDegree = reach * std::numbers::pi / 180.0;
  for (int step : kSteps)
    if (step * pxPerDegree <= kCornerStepPx) return step;
  return 1;
}

int HeldAngle(double degrees, int w, int h) {
  const int step = TurnStep(w, h);
  double a = std::remainder(degrees, 360.0);  // [-180, 180]
  int held = static_cast<int>(std::lround(a / step)) * step;
  if (held <= -180) held += 360;
  if (held > 180) held -= 360;
  return held;
}

void TurnedBox(int w, int h, int degrees, int& bw, int& bh) {
  const double r = degrees * std::numbers::pi / 180.0;
  const double cs = std::abs(std::cos(r)), sn = std::abs(std::sin(r));
  bw = static_cast<int>(std::ceil(w * cs + h * sn)) + 2;
  bh = static_cast<int>(std::ceil(w * sn + h * cs)) + 2;
}

}  // namespace wm
