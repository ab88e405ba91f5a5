#pragma once
// Durations on the monotonic clock: frame times and pacing never jump when
// the wall clock is set.
#include <cstdint>

namespace wm {

/// Seconds on a monotonic clock since an arbitrary start; only differences mean anything.
double MonotonicSeconds();
/// Nanoseconds on the same clock, for durations counted whole (the frame
/// report stamps with it; bench/monotonic_now.c reads the same clock).
uint64_t MonotonicNs();

}  // namespace wm
