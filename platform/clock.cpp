#include "platform/clock.h"

#include <chrono>

namespace wm {

double MonotonicSeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace wm
