/*
 * Rounds text sizes to steps that widen from 1 to 8 pixels, within 1 to 512.
 */
#include "platform/sdl/text_size.h"

#include <algorithm>
#include <cmath>

namespace wm {

int QuantiseTextPx(float px) {
  int p = std::max(1, static_cast<int>(std::lround(px)));
  if (p <= 24) return p;
  if (p <= 64) return (p + 1) / 2 * 2;
  // For example, 70 gives 72 / 4 * 4 = 72.
  if (p <= 128) return (p + 2) / 4 * 4;
  return std::min(512, (p + 4) / 8 * 8);
}

}  // namespace wm
