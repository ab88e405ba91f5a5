#pragma once
// Durations on the monotonic clock: frame times and pacing never jump when
// the wall clock is set.
namespace wm {

/// Seconds on a monotonic clock since an arbitrary start; only differences mean anything.
double MonotonicSeconds();

}  // namespace wm
