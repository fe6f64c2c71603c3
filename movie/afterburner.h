// Afterburner-compressed movies and casts (.dcr, .cct, .cxt): a RIFX or XFIR file of form type
// "FGDM" or "FGDC" whose resources are zlib streams. Reading one lays its resources out as the
// uncompressed movie they came from, in memory, so that the movie reader lists and decodes it as
// any other movie.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "movie/movie_file.h"

// True when the 12 bytes at a movie's start are an Afterburner header.
bool IsAfterburnerHeader(const uint8_t header[12]);

struct ExpandedMovie {
  std::shared_ptr<const std::vector<uint8_t>> image;  // an uncompressed movie, positions from 0
  uint64_t end = 0;                                   // where the compressed movie ends in file
};

// Hard bounds of an expansion; a movie that needs more is refused.
inline constexpr uint64_t kMaxExpandedBytes = uint64_t{1} << 30;
inline constexpr uint32_t kMaxResourceId = 1u << 20;

// Reads the Afterburner movie at `start`. False for a damaged one (a number too long, a size
// past the file or its table, a stream that inflates to another length than it states).
bool ExpandAfterburner(MovieFile& file, uint64_t start, ExpandedMovie& out);
