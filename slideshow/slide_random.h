// The slide show's one pseudo-random generator: non-negative 31-bit values for the order, the
// position, the random effect and the dissolve's blocks. Seedable, so that tests replay a show.
#pragma once

#include <cstdint>

class SlideRandom {
 public:
  explicit SlideRandom(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed) { state_ = seed ^ 0x9E3779B97F4A7C15ull; }
  // 0 .. 2^31 - 1. The high bits of a 64-bit linear congruential step: unlike the low bits of
  // a 31-bit one, they stay random under the small moduli the show takes (mod 8, mod n).
  int32_t Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int32_t>(state_ >> 33);
  }
  // The show's start: draws and discards (tick mod 65536) div 77 values.
  void Start(uint32_t tick_ms) {
    for (uint32_t i = (tick_ms % 65536u) / 77u; i > 0; --i) Next();
  }

 private:
  uint64_t state_ = 0;
};
