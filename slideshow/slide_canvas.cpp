#include "slideshow/slide_canvas.h"

#include <algorithm>
#include <cstring>

SlideCanvas::SlideCanvas(QSize size) : image_(size, QImage::Format_RGB32) {
  image_.fill(Qt::black);
}

QRect SlideCanvas::Fill(QRect area) {
  area &= image_.rect();
  const QRgb black = qRgb(0, 0, 0);
  for (int y = area.top(); y <= area.bottom(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image_.scanLine(y)) + area.left();
    std::fill(row, row + area.width(), black);
  }
  return area;
}

QRect SlideCanvas::Copy(const SlideCopy& c, const QImage& picture) {
  const QPoint offset(c.dst_x - c.src_x, c.dst_y - c.src_y);
  const QRect dst =
      (QRect(c.src_x, c.src_y, c.width, c.height) & picture.rect()).translated(offset) &
      image_.rect();
  if (dst.isEmpty()) return {};
  const QRect src = dst.translated(-offset);
  const size_t bytes = static_cast<size_t>(dst.width()) * sizeof(QRgb);
  for (int y = 0; y < dst.height(); ++y)
    std::memcpy(reinterpret_cast<QRgb*>(image_.scanLine(dst.y() + y)) + dst.x(),
                reinterpret_cast<const QRgb*>(picture.constScanLine(src.y() + y)) + src.x(), bytes);
  return dst;
}

QRegion SlideCanvas::Apply(const EffectTick& tick, const QImage& picture) {
  QRegion changed;
  if (tick.blacken) {
    const SlideRect& b = tick.black;
    changed = Fill(QRect(b.left, b.top, b.right - b.left, b.bottom - b.top));
  }
  // One bounding rectangle for the copies: a region of hundreds of strips costs more to build
  // than the few extra pixels it saves.
  QRect copied;
  for (const SlideCopy& c : tick.copies) copied |= Copy(c, picture);
  return changed.united(copied);
}
