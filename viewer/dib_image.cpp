/*
 * Copies pictures between packed DIBs and Qt images. On the way to Qt, depths up to 8 bits become
 * one index byte per pixel with a colour table, while deeper ones keep their pixel layout and are
 * copied row by row. On the way back there are just two layouts, 8-bit indexed and 24-bit, and the
 * result is a new block that the caller has to free.
 */
#include "viewer/dib_image.h"

#include <cstring>

namespace {

QRgb ToRgb(const RgbQuad& q) {
  return qRgb(q.red, q.green, q.blue);
}

// An indexed picture; indexes beyond the colour table show black rather than reading past it.
QImage IndexedImage(const TDib& dib) {
  const int w = dib.Width(), h = dib.Height(), bits = dib.BitsPerPixel();
  QList<QRgb> table = DibColorTable(dib);
  // Padding to 256 entries gives every possible index byte a colour, so the 8-bit rows can be
  // copied unchecked.
  table.resize(256, qRgb(0, 0, 0));
  QImage img(w, h, QImage::Format_Indexed8);
  if (img.isNull()) return img;
  img.setColorTable(table);
  const int per_byte = 8 / bits;
  const int mask = (1 << bits) - 1;
  for (int y = 0; y < h; ++y) {
    const uint8_t* src = dib.Row(y);
    uint8_t* dst = img.scanLine(y);
    if (bits == 8) {
      std::memcpy(dst, src, static_cast<size_t>(w));
      continue;
    }
    for (int x = 0; x < w; ++x) {
      // The leftmost pixel sits in the highest bits. At 4 bits, x = 3 reads byte 1 with shift 0,
      // the low half; at 1 bit, x = 0 reads byte 0 with shift 7.
      const int shift = (per_byte - 1 - x % per_byte) * bits;
      dst[x] = static_cast<uint8_t>((src[x / per_byte] >> shift) & mask);
    }
  }
  return img;
}

QImage DirectImage(const TDib& dib, QImage::Format format, size_t bytes_per_pixel) {
  const int w = dib.Width(), h = dib.Height();
  QImage img(w, h, format);
  if (img.isNull()) return img;
  // Rows are copied one at a time because the two sides may pad or order them differently.
  for (int y = 0; y < h; ++y)
    std::memcpy(img.scanLine(y), dib.Row(y), bytes_per_pixel * static_cast<size_t>(w));
  return img;
}

}  // namespace

QList<QRgb> DibColorTable(const TDib& dib) {
  QList<QRgb> table;
  // Deeper pictures get an empty table even if the DIB counts colours, as their pixels are not
  // indexes.
  const uint32_t n = dib.BitsPerPixel() <= 8 ? dib.NumColors() : 0;
  table.reserve(static_cast<qsizetype>(n));
  for (uint32_t i = 0; i < n; ++i) table.push_back(ToRgb(dib.Colors()[i]));
  return table;
}

QImage DibToImage(const TDib& dib) {
  if (!dib.IsOk() || dib.Width() <= 0 || dib.Height() <= 0) return {};
  switch (dib.BitsPerPixel()) {
    case 1:
    case 4:
    case 8:
      return IndexedImage(dib);
    case 16:
      return DirectImage(dib, QImage::Format_RGB555, 2);
    case 24:
      return DirectImage(dib, QImage::Format_BGR888, 3);
    case 32:
      return DirectImage(dib, QImage::Format_RGB32, 4);
    default:
      return {};
  }
}

LmHandle ImageToDibBlock(const QImage& image) {
  const bool indexed = image.format() == QImage::Format_Indexed8 && image.colorCount() <= 256;
  // `Format_BGR888` stores blue first, the byte order of a 24-bit DIB, so its rows need no
  // swapping.
  const QImage src = indexed ? image : image.convertToFormat(QImage::Format_BGR888);
  const uint32_t bits = indexed ? 8 : 24;
  LmHandle block =
      AllocDibBlock(bits, static_cast<uint32_t>(src.width()), static_cast<uint32_t>(src.height()));
  if (!block) return nullptr;
  TDib dib(block, false);
  if (!dib.IsOk()) {
    // The block is freed by hand here, as no caller ever sees it.
    lm_block_free(block);
    return nullptr;
  }
  if (indexed) {
    const QList<QRgb> table = src.colorTable();
    for (qsizetype i = 0; i < table.size(); ++i) {
      const QRgb c = table[i];
      dib.Colors()[i] = RgbQuad{static_cast<uint8_t>(qBlue(c)), static_cast<uint8_t>(qGreen(c)),
                                static_cast<uint8_t>(qRed(c)), 0};
    }
  }
  // Only pixel bytes are copied, without the row padding.
  const size_t row_bytes = static_cast<size_t>(src.width()) * (indexed ? 1 : 3);
  for (int y = 0; y < src.height(); ++y) std::memcpy(dib.Row(y), src.constScanLine(y), row_bytes);
  return block;
}
