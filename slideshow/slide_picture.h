// A picture of the slide show as the canvas copies from it: a view over the rows of its packed
// DIB (8 or 24 bits, so no copy of the pixels is made at load) with its colours for 8 bits.
#pragma once

#include <QImage>
#include <array>
#include <cstdint>
#include <vector>

class TDib;

class SlidePicture {
 public:
  SlidePicture() = default;
  // A view over `dib`, which must outlive it; 1 and 4-bit pictures are widened to 8 bits here.
  // Empty for other depths.
  explicit SlidePicture(const TDib& dib);
  // Moving keeps the rows where they are; a copy would point into the original's.
  SlidePicture(SlidePicture&&) noexcept = default;
  SlidePicture& operator=(SlidePicture&&) noexcept = default;
  SlidePicture(const SlidePicture&) = delete;
  SlidePicture& operator=(const SlidePicture&) = delete;

  bool IsNull() const { return width_ <= 0; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  QRect Rect() const { return {0, 0, width_, height_}; }
  // `count` pixels of row y from column x, as 32-bit screen colours.
  void ReadRow(int x, int y, int count, QRgb* out) const;
  // The whole picture as a screen image (tests and tools).
  QImage ToImage() const;

 private:
  const uint8_t* Row(int y) const { return top_ + static_cast<ptrdiff_t>(y) * step_; }

  int width_ = 0, height_ = 0;
  int bits_ = 0;  // 8 or 24
  const uint8_t* top_ = nullptr;
  ptrdiff_t step_ = 0;  // from one picture row to the next below (negative: bottom-up)
  std::array<QRgb, 256> colours_{};
  std::vector<uint8_t> widened_;  // 1 and 4-bit pictures at 8 bits, top row first
};
