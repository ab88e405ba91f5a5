#include "platform/std_compat.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace wm {
namespace {

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
// No floating-point std::to_chars: the fewest significant digits that read
// back as the same value. "%.*g" rounds correctly, so the first precision
// that round-trips gives the digits to_chars would.
template <typename T>
std::string Shortest(T v) {
  char buf[64];
  for (int digits = 1; digits <= std::numeric_limits<T>::max_digits10; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(v));
    const double back = std::strtod(buf, nullptr);
    if (static_cast<T>(back) == v) break;
  }
  return buf;
}
#else
template <typename T>
std::string Shortest(T v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}
#endif

}  // namespace

std::string ShortestDecimal(float v) { return Shortest(v); }
std::string ShortestDecimal(double v) { return Shortest(v); }

}  // namespace wm
