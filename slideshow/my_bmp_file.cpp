#include "slideshow/my_bmp_file.h"

#include <array>

#include "slideshow/slide_load.h"

namespace {

// Colours of the table; indexes beyond it show black rather than reading past it.
std::array<QRgb, 256> ColourLookup(const TDib& dib) {
  std::array<QRgb, 256> lut;
  lut.fill(qRgb(0, 0, 0));
  const uint32_t n = std::min<uint32_t>(dib.NumColors(), 256);
  for (uint32_t i = 0; i < n; ++i) {
    const RgbQuad& q = dib.Colors()[i];
    lut[i] = qRgb(q.red, q.green, q.blue);
  }
  return lut;
}

void IndexedRows(const TDib& dib, QImage& out) {
  const std::array<QRgb, 256> lut = ColourLookup(dib);
  const int bits = dib.BitsPerPixel(), per_byte = 8 / bits, mask = (1 << bits) - 1;
  for (int y = 0; y < out.height(); ++y) {
    const uint8_t* src = dib.Row(y);
    QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x) {
      const int shift = (per_byte - 1 - x % per_byte) * bits;
      dst[x] = lut[(src[x / per_byte] >> shift) & mask];
    }
  }
}

void TrueColourRows(const TDib& dib, QImage& out) {
  for (int y = 0; y < out.height(); ++y) {
    const uint8_t* src = dib.Row(y);
    QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x, src += 3) dst[x] = qRgb(src[2], src[1], src[0]);
  }
}

}  // namespace

QImage SlideScreenPicture(const TDib& dib) {
  if (!dib.IsOk() || dib.Width() <= 0 || dib.Height() <= 0) return {};
  const int bits = dib.BitsPerPixel();
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return {};
  QImage out(dib.Width(), dib.Height(), QImage::Format_RGB32);
  if (out.isNull()) return out;
  if (bits == 24)
    TrueColourRows(dib, out);
  else
    IndexedRows(dib, out);
  return out;
}

MyBMPFile::MyBMPFile(const std::string& path, QWidget* window, const TViewSettings& options,
                     int screen_bits, bool gif_bound)
    : path_(path), window_(window), options_(options) {
  block_ = LoadSlidePicture(path, {options.PcdSize, screen_bits, gif_bound});
  if (!block_) return;
  dib_ = std::make_unique<TDib>(block_.get(), false);
  picture_ = SlideScreenPicture(*dib_);
}

void MyBMPFile::RealizeImagePalette(bool) {}
