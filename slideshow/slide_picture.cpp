/*
 * Gives pictures of 1, 4, 8 and 24 bits one form to read rows from. The constructor sets top_,
 * step_ and the colours, and ReadRow turns a stretch of one row into screen colours; ToImage calls
 * it for each row. ReadRow checks no range, so x, y and count must stay inside Rect().
 */
#include "slideshow/slide_picture.h"

#include <algorithm>

#include "image/dib.h"

SlidePicture::SlidePicture(const TDib& dib) {
  const int bits = dib.BitsPerPixel();
  if (!dib.IsOk() || dib.Width() <= 0 || dib.Height() <= 0) return;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return;
  width_ = dib.Width();
  height_ = dib.Height();
  // Indexes beyond the table show black rather than reading past it.
  colours_.fill(qRgb(0, 0, 0));
  const uint32_t n = std::min<uint32_t>(bits <= 8 ? dib.NumColors() : 0, 256);
  for (uint32_t i = 0; i < n; ++i) {
    const RgbQuad& q = dib.Colors()[i];
    colours_[i] = qRgb(q.red, q.green, q.blue);
  }
  bits_ = bits == 24 ? 24 : 8;
  if (bits >= 8) {
    top_ = dib.Row(0);
    // Rows lie bottom-up in memory, so the next row below is one stride back.
    step_ = -static_cast<ptrdiff_t>(dib.Stride());
    return;
  }
  widened_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
  const int per_byte = 8 / bits, mask = (1 << bits) - 1;
  for (int y = 0; y < height_; ++y) {
    const uint8_t* src = dib.Row(y);
    uint8_t* dst = widened_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
    // The leftmost pixel is in the highest bits: at 4 bits, x = 3 reads the low half of byte 1.
    for (int x = 0; x < width_; ++x)
      dst[x] = static_cast<uint8_t>((src[x / per_byte] >> ((per_byte - 1 - x % per_byte) * bits)) &
                                    mask);
  }
  top_ = widened_.data();
  step_ = width_;
}

void SlidePicture::ReadRow(int x, int y, int count, QRgb* out) const {
  const uint8_t* src = Row(y);
  if (bits_ == 8) {
    src += x;
    for (int i = 0; i < count; ++i) out[i] = colours_[src[i]];
    return;
  }
  src += static_cast<ptrdiff_t>(x) * 3;
  // 24-bit DIB pixels are stored blue, green, red.
  for (int i = 0; i < count; ++i, src += 3) out[i] = qRgb(src[2], src[1], src[0]);
}

QImage SlidePicture::ToImage() const {
  if (IsNull()) return {};
  QImage image(width_, height_, QImage::Format_RGB32);
  for (int y = 0; y < height_; ++y)
    ReadRow(0, y, width_, reinterpret_cast<QRgb*>(image.scanLine(y)));
  return image;
}
