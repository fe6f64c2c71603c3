// The animation the playing benchmarks use: 1024 x 768, 100 frames of 50 ms, a dithered
// shaded scene whose bright blob moves a little each frame, written as encoders write them.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fixtures/file_bytes.h"
#include "tests/fixtures/gif_fixture.h"

namespace gif_scene {

constexpr unsigned kWidth = 1024, kHeight = 768, kFrames = 100;
constexpr uint8_t kTransparent = 255;

// kWhole: every frame covers the screen, the pixels that stay the same transparent (an
// optimising encoder's output of a steady dither). kRects: each frame only the 300 x 300
// rectangle around what moved. kAllNew: every frame covers the screen and its dither changes
// everywhere, so that nearly every pixel is new (the dearest case).
enum Kind { kWhole, kRects, kAllNew };

inline uint32_t Hash(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7feb352dU;
  v ^= v >> 15;
  v *= 0x846ca68bU;
  return v ^ (v >> 16);
}

inline std::vector<uint8_t> Scene(unsigned t, bool new_dither) {
  std::vector<uint8_t> px(size_t{kWidth} * kHeight);
  std::vector<double> columns(kWidth), rows(kHeight);
  for (unsigned x = 0; x < kWidth; x++) columns[x] = std::sin(x / 97.0);
  for (unsigned y = 0; y < kHeight; y++) rows[y] = std::cos(y / 71.0);
  const double bx = 200 + 6.0 * t, by = 300 + 2.0 * t;
  for (unsigned y = 0; y < kHeight; y++) {
    for (unsigned x = 0; x < kWidth; x++) {
      const double dx = x - bx, dy = y - by, d2 = dx * dx + dy * dy;
      double v = 90 + 50 * columns[x] * rows[y];
      if (d2 < 120 * 120) v += 100 - std::sqrt(d2) / 2;
      const uint32_t cell = y * kWidth + x + (new_dither ? t * kWidth * kHeight : 0);
      px[size_t{y} * kWidth + x] = static_cast<uint8_t>(static_cast<int>(v) + (Hash(cell) & 3));
    }
  }
  return px;
}

inline const char* Name(Kind kind) {
  return kind == kWhole ? "whole" : kind == kRects ? "rects" : "allnew";
}

inline std::string WriteAnimation(const std::filesystem::path& dir, Kind kind) {
  std::vector<uint8_t> previous;
  GifWriter writer(kWidth, kHeight);
  writer.GlobalTable(GifTestPalette(256)).Loop(0);
  for (unsigned t = 0; t < kFrames; t++) {
    const std::vector<uint8_t> current = Scene(t, kind == kAllNew);
    GifImage image;
    image.width = kWidth;
    image.height = kHeight;
    image.pixels = current;
    if (t > 0 && kind == kWhole) {
      for (size_t i = 0; i < current.size(); i++)
        if (current[i] == previous[i]) image.pixels[i] = kTransparent;
    } else if (t > 0 && kind == kRects) {
      image.left = static_cast<uint16_t>(60 + 6 * t);
      image.top = static_cast<uint16_t>(160 + 2 * t);
      image.width = image.height = 300;
      image.pixels.clear();
      for (unsigned y = 0; y < 300; y++)
        for (unsigned x = 0; x < 300; x++)
          image.pixels.push_back(current[size_t{image.top + y} * kWidth + image.left + x]);
    }
    writer.Control(1, 5, kind == kWhole ? kTransparent : -1).Image(image);
    previous = current;
  }
  const std::string path = (dir / (std::string(Name(kind)) + ".gif")).string();
  WriteFileBytes(path, writer.Bytes());
  return path;
}

}  // namespace gif_scene
