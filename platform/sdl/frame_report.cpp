#include "platform/sdl/frame_report.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"

namespace wm {

void FrameReport::Open() { on_ = std::getenv("WM_FRAME_REPORT") != nullptr; }

void FrameReport::AfterPresent(const DrawStats& stats, double screenPixels, long copiesMade) {
  if (!on_) return;
  const uint64_t now = MonotonicNs();
  if (stats.framesPresented == 1) {
    std::fprintf(stderr, "wm-first-frame %llu\n", static_cast<unsigned long long>(now));
    lastNs_ = now;
  } else if (now - lastNs_ >= 1000000000ull) {
    // Draw calls and overdraw (pixels filled per screen pixel) of the last frame ride along.
    const double screenPx = std::max(1.0, screenPixels);
    // Then the copies of pictures made so far, whose rate is the copy cache's cost.
    std::fprintf(stderr, "wm-frames %llu %ld %ld %d %.2f %ld\n", static_cast<unsigned long long>(now),
                 stats.framesPresented, loops_, stats.drawCalls, stats.pixelsFilled / screenPx, copiesMade);
    lastNs_ = now;
  }
  std::fflush(stderr);
}

}  // namespace wm
