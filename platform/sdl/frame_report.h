#pragma once
// The frame report the benchmarks read (WM_FRAME_REPORT set): on stderr,
// "wm-first-frame <ns>" at the first present, then once a second
// "wm-frames <ns> <frames presented> <loops> <draw calls> <overdraw> <copies made>",
// stamped on the monotonic clock.
#include <cstdint>

#include "platform/sdl/backend_options.h"

namespace wm {

class FrameReport {
 public:
  /// Reads WM_FRAME_REPORT: the report is on while it is set.
  void Open();
  bool on() const { return on_; }
  /// One turn of the loop (events pumped), drawn or not.
  void CountLoop() { ++loops_; }
  /// After a present: the first, or the first a second after the last line.
  /// `screenPixels` is the target's size, for the overdraw.
  void AfterPresent(const DrawStats& stats, double screenPixels, long copiesMade);

 private:
  bool on_ = false;
  uint64_t lastNs_ = 0;
  long loops_ = 0;
};

}  // namespace wm
