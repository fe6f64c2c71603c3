// Widening of a colour channel of fewer than eight bits to 0..255, the one rule for every
// reader of packed pixels (16-bit BMP bit fields, 16-bit movie members).
#pragma once

#include <array>
#include <cstdint>

// Scales to the nearest level, so the top value is white (31 of 5 bits gives 255, not 248) and
// each level matches the reference renderings of bit-field files. bits: 1..8; v < 2^bits.
constexpr uint8_t ExpandChannel(uint32_t v, unsigned bits) {
  const uint32_t top = (1u << bits) - 1;
  return static_cast<uint8_t>((v * 255 + top / 2) / top);
}

// The levels of one channel width as a lookup table (entries past 2^bits are 0).
constexpr std::array<uint8_t, 256> ChannelTable(unsigned bits) {
  std::array<uint8_t, 256> t{};
  for (uint32_t v = 0; v < (1u << bits); ++v) t[v] = ExpandChannel(v, bits);
  return t;
}
