// Shared helpers of the movie tests: writing generated movies, reading decoded pictures back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/packed_dib.h"
#include "movie/cast_bitmap.h"
#include "movie/cast_list.h"
#include "movie/movie_search.h"
#include "tests/fixtures/movie_fixture.h"
#include "tests/support/test_files.h"

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

inline Rgb RgbOf(const RgbQuad& q) {
  return {q.red, q.green, q.blue};
}

// A decoded block, read back pixel by pixel (y from the top).
class Picture {
 public:
  // Only the header is copied; colours and pixels are read in place, so the block must outlive the
  // Picture.
  explicit Picture(LmHandle block) : start_(static_cast<const uint8_t*>(lm_block_lock(block))) {
    std::memcpy(&info_, start_, sizeof info_);
  }
  const BitmapInfoHeader& info() const { return info_; }
  int width() const { return info_.biWidth; }
  int height() const { return info_.biHeight; }
  int bits() const { return info_.biBitCount; }
  const RgbQuad* colours() const { return reinterpret_cast<const RgbQuad*>(start_ + 40); }
  // Rows are stored bottom up: with height 5, y 0 lies four strides in and y 4 comes first. An
  // 8-bit block has 256 colours of 4 bytes, 1024 in all, between the 40-byte header and the
  // pixels.
  const uint8_t* row(int y) const {
    const uint32_t stride = DibStride(info_.biBitCount, info_.biWidth);
    return start_ + 40 + (bits() == 8 ? 1024 : 0) + size_t{stride} * (height() - 1 - y);
  }
  uint8_t index(int x, int y) const { return row(y)[x]; }
  // Whatever is not 8-bit is read as 24-bit, three bytes per pixel in blue, green, red order.
  Rgb at(int x, int y) const {
    if (bits() == 8) return RgbOf(colours()[index(x, y)]);
    const uint8_t* p = row(y) + 3 * x;
    return {p[2], p[1], p[0]};
  }

 private:
  const uint8_t* start_;
  BitmapInfoHeader info_;
};

// A generated movie written to a temporary folder, opened and listed.
struct OpenedMovie {
  // Must stay ahead of path, which is initialised from it; being first, it is also destroyed after
  // file.
  TempDir dir;
  std::string path;
  MovieFile file;
  CastBitmapList list;
  int result = -1;

  explicit OpenedMovie(const std::vector<uint8_t>& bytes, CastSizeFilter filter = {0, 0},
                       bool quiet = false)
      : path(dir.file("movie.dir")) {
    WriteAll(path, bytes);
    result = OpenCastList(path, file, list, quiet, filter);
  }
  explicit OpenedMovie(const movie_fixture::MovieLayout& desc, CastSizeFilter filter = {0, 0})
      : OpenedMovie(movie_fixture::BuildMovie(desc), filter) {}
};
