/*
 * Reads the steady clock as fractional seconds or whole nanoseconds.
 */
#include "platform/clock.h"

#include <chrono>

namespace wm {

double MonotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

uint64_t MonotonicNs() {
  // The cast fixes the unit at nanoseconds, whatever the clock's own tick.
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

}  // namespace wm
