#pragma once
// The one shared pseudo-random generator. It is our own (xoshiro128**), so a
// seed gives the same sequence on every compiler and standard library.
#include <array>
#include <cstdint>

namespace wm {

class Random {
 public:
  Random() { Seed(0); }
  /// Restarts the sequence from an integer seed (the board uses the patient seed).
  void Seed(int32_t seed);
  /// Integer in [a, b): includes a, excludes b. Returns a when b <= a.
  int32_t Range(int32_t a, int32_t b);
  /// Float in [a, b]: both ends included. Works with a > b as well.
  float Range(float a, float b);
  /// The raw 32-bit output.
  uint32_t Next();

  using State = std::array<uint32_t, 4>;
  State state() const { return s_; }
  void setState(const State& s) { s_ = s; }

 private:
  State s_{};
};

}  // namespace wm
