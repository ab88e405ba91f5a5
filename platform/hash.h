#pragma once
// The project's one hash: 64-bit FNV-1a over bytes, and a word-wise mix for
// digests of many numbers (what a frame draws). Neither is for security.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace wm {

inline constexpr uint64_t kFnvOffset = 14695981039346656037ull;
inline constexpr uint64_t kFnvPrime = 1099511628211ull;

/// FNV-1a of `bytes`, continuing from `h` (a former result, or a seed).
constexpr uint64_t Fnv1a(std::string_view bytes, uint64_t h = kFnvOffset) {
  for (unsigned char c : bytes) h = (h ^ c) * kFnvPrime;
  return h;
}

/// One more byte into an FNV-1a hash.
constexpr uint64_t Fnv1aByte(uint64_t h, uint8_t byte) { return (h ^ byte) * kFnvPrime; }

/// A digest fed word by word. The seed is the one these digests always had;
/// they are kept only in memory, so nothing outside depends on it.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Word(uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h *= kFnvPrime;
  }
  void F(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Word(bits);
  }
  void Ptr(const void* p) { Word(reinterpret_cast<uintptr_t>(p)); }
  void Bytes(std::string_view s) {
    Word(Fnv1a(s, 1469598103934665603ull));
    Word(s.size());
  }
};

}  // namespace wm
