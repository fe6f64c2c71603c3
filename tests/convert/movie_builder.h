// Movies and projectors for the converter's tests, made with the shared movie fixture: 8-bit
// members with stored rows whose pixels are easy to check, movies placed at any offset.
#pragma once

#include <cstdint>
#include <vector>

struct TestMember {
  uint16_t width;
  uint16_t height;
  uint8_t first_index;  // pixel (x, y) holds first_index + x + y
};

// The bytes of one big-endian movie whose positions count from `base`.
std::vector<uint8_t> BuildMovie(const std::vector<TestMember>& members, uint32_t base = 0);

// A projector: a 64-byte stub, then each movie, with `between` after every movie but the last.
std::vector<uint8_t> BuildProjector(const std::vector<std::vector<TestMember>>& movies,
                                    const std::vector<uint8_t>& between);
