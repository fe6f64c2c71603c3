/*
 * Draws the visible part of a picture at any zoom without scaling the whole of it. The source can
 * be a packed DIB of any supported depth or a ready 32-bit screen copy, and both use the same
 * nearest-pixel mapping: source = position * picture size / shown size, rounded down. Transparency
 * is shown over a checkerboard anchored at the picture's top left, so the squares stay in place
 * when parts are painted separately. For a DIB with alpha, the area is rendered first and then
 * mixed with the checks, using the same `shown` and `area`.
 */
#include "viewer/dib_render.h"

#include <array>
#include <vector>

namespace {

constexpr QRgb kOpaque = 0xff000000u;

// Five-bit channels widened by repeating their top bits (31 becomes 255).
constexpr uint32_t Widen5(uint32_t c) {
  return (c << 3) | (c >> 2);
}

// One output row from the picture's row `src`; `xs` holds the source column of each output
// pixel (in bytes for the depths of whole bytes).
void RenderRow(int bits, const uint8_t* src, const std::vector<uint32_t>& xs,
               const std::array<QRgb, 256>& lut, QRgb* dst) {
  const size_t n = xs.size();
  switch (bits) {
    case 32:
    case 24:
      for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = src + xs[i];
        dst[i] = kOpaque | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
      }
      return;
    case 16:
      for (size_t i = 0; i < n; ++i) {
        // Low byte first, then five bits each of red, green and blue; the top bit is ignored.
        const uint32_t v = src[xs[i]] | uint32_t{src[xs[i] + 1]} << 8;
        dst[i] =
            kOpaque | Widen5((v >> 10) & 31) << 16 | Widen5((v >> 5) & 31) << 8 | Widen5(v & 31);
      }
      return;
    case 8:
      for (size_t i = 0; i < n; ++i) dst[i] = lut[src[xs[i]]];
      return;
    case 4:
      // Even columns are in the high half of the byte, odd ones in the low half.
      for (size_t i = 0; i < n; ++i) dst[i] = lut[(src[xs[i] / 2] >> (xs[i] & 1 ? 0 : 4)) & 15];
      return;
    case 1:
      // Column 10, for example, is byte 1, shifted right by 5.
      for (size_t i = 0; i < n; ++i) dst[i] = lut[(src[xs[i] / 8] >> (7 - xs[i] % 8)) & 1];
      return;
    default:
      return;
  }
}

}  // namespace

bool RenderableDepth(int bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// `table` is the DIB's colour table, passed in so that it need not be rebuilt at each paint. The
// result covers only the part of `area` inside the picture, so it can be smaller than `area`.
QImage RenderDibArea(const TDib& dib, const QList<QRgb>& table, QSize shown, const QRect& area) {
  if (!dib.IsOk() || dib.Width() <= 0 || dib.Height() <= 0 || !RenderableDepth(dib.BitsPerPixel()))
    return {};
  const QRect part = area.intersected(QRect(QPoint(0, 0), shown));
  if (part.isEmpty()) return {};
  QImage out(part.size(), QImage::Format_RGB32);
  if (out.isNull()) return out;
  const int64_t w = dib.Width(), h = dib.Height(), bits = dib.BitsPerPixel();
  const uint32_t bytes = bits >= 8 ? static_cast<uint32_t>(bits / 8) : 1;
  const uint32_t unit = bits >= 8 ? bytes : 0;  // columns in bytes, or in pixels below 8 bits
  std::vector<uint32_t> xs(static_cast<size_t>(part.width()));
  for (size_t i = 0; i < xs.size(); ++i) {
    // A picture 100 wide shown at 50 takes column 20 for output column 10, which is byte 60 at 24
    // bits. The 64-bit product cannot overflow, and the result stays below `w`.
    const auto x = static_cast<uint32_t>((part.x() + static_cast<int64_t>(i)) * w / shown.width());
    xs[i] = unit ? x * unit : x;
  }
  std::array<QRgb, 256> lut;
  // Indexes beyond the table come out black.
  lut.fill(kOpaque);
  for (qsizetype i = 0; i < table.size() && i < 256; ++i) lut[static_cast<size_t>(i)] = table[i];
  // At 1:1 a 24-bit row is read straight through.
  const bool straight = bits == 24 && shown.width() == w;
  for (int j = 0; j < part.height(); ++j) {
    const auto y = static_cast<int>((part.y() + static_cast<int64_t>(j)) * h / shown.height());
    if (straight) {
      const uint8_t* p = dib.Row(y) + static_cast<size_t>(part.x()) * 3;
      auto* dst = reinterpret_cast<QRgb*>(out.scanLine(j));
      for (int i = 0; i < part.width(); ++i, p += 3)
        dst[i] = kOpaque | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
      continue;
    }
    RenderRow(static_cast<int>(bits), dib.Row(y), xs, lut,
              reinterpret_cast<QRgb*>(out.scanLine(j)));
  }
  return out;
}

namespace {

// The screen's part `part` (of its picture drawn at `shown`) as an image: a view of the
// screen's rows at 1:1, a sampled copy otherwise.
QImage ScreenPart(const ScreenPixels& screen, QSize shown, const QRect& part) {
  const QImage::Format format =
      screen.transparent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
  const int64_t w = screen.size.width(), h = screen.size.height();
  if (shown == screen.size) {
    // This image only refers to the screen's pixels, with the full picture width as its stride, so
    // the pixels must outlive it.
    const uint32_t* first = screen.pixels + part.y() * w + part.x();
    return QImage(reinterpret_cast<const uchar*>(first), part.width(), part.height(),
                  static_cast<qsizetype>(w * 4), format);
  }
  QImage out(part.size(), format);
  if (out.isNull()) return out;
  std::vector<uint32_t> xs(static_cast<size_t>(part.width()));
  for (size_t i = 0; i < xs.size(); ++i)
    xs[i] = static_cast<uint32_t>((part.x() + static_cast<int64_t>(i)) * w / shown.width());
  for (int j = 0; j < part.height(); ++j) {
    const int64_t y = (part.y() + static_cast<int64_t>(j)) * h / shown.height();
    const uint32_t* src = screen.pixels + y * w;
    auto* dst = reinterpret_cast<uint32_t*>(out.scanLine(j));
    for (size_t i = 0; i < xs.size(); ++i) dst[i] = src[xs[i]];
  }
  return out;
}

}  // namespace

void PaintScreenArea(QPainter& p, const ScreenPixels& screen, QSize shown, const QRect& area,
                     QPoint at) {
  const QRect part = area.intersected(QRect(QPoint(0, 0), shown));
  if (part.isEmpty() || screen.size.isEmpty()) return;
  const QImage image = ScreenPart(screen, shown, part);
  // If clipping cut off the area's left or top, the target moves by the same amount.
  const QPoint to = at + (part.topLeft() - area.topLeft());
  if (screen.transparent) {
    // Squares of 8 pixels from the picture's top left, as ShowOverChecks lays them.
    uint32_t tile[16 * 16];
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) tile[y * 16 + x] = (x / 8 + y / 8) % 2 ? 0xFFCCCCCCu : ~0u;
    QBrush checks(QImage(reinterpret_cast<const uchar*>(tile), 16, 16, 64, QImage::Format_RGB32));
    // Puts the pattern's origin where the picture's own top left falls, not at the painted part.
    checks.setTransform(QTransform::fromTranslate(to.x() - part.x(), to.y() - part.y()));
    p.fillRect(QRect(to, part.size()), checks);
  }
  p.drawImage(to, image);
}

// `alpha` holds one byte per DIB pixel, in rows of the DIB's width without padding. An image whose
// size does not match the clipped area is left unchanged.
void ShowOverChecks(QImage& image, const uint8_t* alpha, const TDib& dib, QSize shown,
                    const QRect& area) {
  const QRect part = area.intersected(QRect(QPoint(0, 0), shown));
  if (image.isNull() || part.size() != image.size()) return;
  const int64_t w = dib.Width(), h = dib.Height();
  for (int j = 0; j < part.height(); ++j) {
    const int sy = part.y() + j;
    const uint8_t* row = alpha + static_cast<size_t>(sy * h / shown.height()) * size_t(w);
    auto* out = reinterpret_cast<QRgb*>(image.scanLine(j));
    for (int i = 0; i < part.width(); ++i) {
      const int sx = part.x() + i;
      const unsigned a = row[sx * w / shown.width()];
      const unsigned check = ((sx / 8 + sy / 8) % 2) ? 0xCC : 0xFF;
      // Adding 127 rounds to nearest: colour 200 at alpha 128 over white gives 58112 / 255 = 227.
      // Alpha 255 keeps the colour exactly, and 0 gives the check.
      const auto mix = [&](unsigned c) { return (c * a + check * (255 - a) + 127) / 255; };
      out[i] = qRgb(int(mix(unsigned(qRed(out[i])))), int(mix(unsigned(qGreen(out[i])))),
                    int(mix(unsigned(qBlue(out[i])))));
    }
  }
}
