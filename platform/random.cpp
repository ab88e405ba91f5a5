#include "platform/random.h"

namespace wm {
namespace {
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
uint32_t SplitMix32(uint32_t& z) {
  z += 0x9E3779B9u;
  uint32_t r = z;
  r = (r ^ (r >> 16)) * 0x85EBCA6Bu;
  r = (r ^ (r >> 13)) * 0xC2B2AE35u;
  return r ^ (r >> 16);
}
}  // namespace

void Random::Seed(int32_t seed) {
  uint32_t z = static_cast<uint32_t>(seed);
  for (auto& word : s_) word = SplitMix32(z);
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t Random::Next() {
  const uint32_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint32_t t = s_[1] << 9;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 11);
  return result;
}

int32_t Random::Range(int32_t a, int32_t b) {
  if (b <= a) return a;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  // Multiply-shift maps the 32-bit output onto the span without a division;
  // the tiny bias is far below anything a player could notice.
  const uint64_t scaled = (static_cast<uint64_t>(Next()) * span) >> 32;
  return static_cast<int32_t>(a + static_cast<int64_t>(scaled));
}

float Random::Range(float a, float b) {
  // 24 bits give every float step in [0, 1] and include 1.0 exactly.
  const float unit = static_cast<float>(Next() >> 8) / static_cast<float>((1u << 24) - 1);
  return a + (b - a) * unit;
}

}  // namespace wm
