#pragma once
// The few places where the web build's standard library (Emscripten 3.1.6
// ships libc++ 13) lacks what g++ 12's has. Code includes this instead of
// <coroutine>, and writes floating-point numbers through ShortestDecimal
// instead of std::to_chars; the toolchain_gaps test keeps it that way.
#include <string>

#if __has_include(<coroutine>)
#include <coroutine>
#else
// libc++ 13 has coroutines only under std::experimental; the compiler finds
// them through std as well.
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

namespace wm {

/// The shortest decimal that reads back as exactly `v` ("0.0213", not
/// "0.021299999207258224"), as std::to_chars writes it where the library has it.
std::string ShortestDecimal(float v);
std::string ShortestDecimal(double v);

}  // namespace wm
