// Small 24-bit and 8-bit pictures built in code, and reading their pixels back, for the
// converter's tests.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "image/dib.h"

using Bgr = std::array<uint8_t, 3>;

// A 24-bit picture whose pixel (x, y), y from the top, is colour(x, y).
DibSlot MakePicture(int width, int height, const std::function<Bgr(int, int)>& colour);
// An 8-bit picture with a grey ramp table whose pixel is index(x, y).
DibSlot MakeIndexed(int width, int height, const std::function<uint8_t(int, int)>& index);

inline Bgr PixelAt(const TDib& dib, int x, int y) {
  const uint8_t* p = dib.Row(y) + 3 * x;
  return {p[0], p[1], p[2]};
}

// Reads a BMP file written by the converter; null when it cannot.
std::unique_ptr<TDib> ReadPicture(const std::string& path);
