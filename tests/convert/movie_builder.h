// Director movies and projectors built in code for the converter's tests: big-endian "RIFX"
// movies with 8-bit uncompressed bitmap members, placed at any offset of a file.
#pragma once

#include <cstdint>
#include <vector>

struct TestMember {
  uint16_t width;
  uint16_t height;
  uint8_t first_index;  // pixel (x, y) holds first_index + x + y
};

// The bytes of one movie whose positions count from `base`, the movie's place in its file.
std::vector<uint8_t> BuildMovie(const std::vector<TestMember>& members, uint32_t base = 0);

// A projector: a stub, then each movie, with `between` bytes after every movie but the last.
std::vector<uint8_t> BuildProjector(const std::vector<std::vector<TestMember>>& movies,
                                    const std::vector<uint8_t>& between);
