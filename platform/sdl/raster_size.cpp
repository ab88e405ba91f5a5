#include "platform/sdl/raster_size.h"

#include <algorithm>
#include <cmath>

namespace wm {
namespace {

int Clamp(float w) {
  if (!(w > 1)) return 1;  // NaN too
  if (w >= static_cast<float>(kMaxRasterWidth)) return kMaxRasterWidth;
  return static_cast<int>(std::lround(w));
}

}  // namespace

int FirstRasterWidth(float drawnWidth, float floorWidth) { return Clamp(std::max(drawnWidth, floorWidth)); }

int RasterSizing::Want(float drawnWidth, uint64_t drawNow, float floorWidth) {
  if (drawNow != draw) {
    // The draw before is complete: did its widest hold still?
    if (draw != 0) {
      if (std::abs(widest - settled) <= 0.5f) {
        ++stillDraws;
      } else {
        settled = widest;
        stillDraws = 1;
      }
    }
    draw = drawNow;
    widest = 0;
  }
  widest = std::max(widest, drawnWidth);
  if (have == 0) return FirstRasterWidth(widest, floorWidth);
  if (widest > static_cast<float>(have) + 0.5f && have < kMaxRasterWidth) return Clamp(widest * kRasterHeadroom);
  if (stillDraws >= kRasterSettleDraws && Clamp(settled) != have) return Clamp(settled);
  return 0;
}

void RasterSizing::Made(int width) {
  have = width;
  stillDraws = 0;  // it has to hold still again before the next exact raster
}

}  // namespace wm
