#include "slideshow/slide_canvas.h"

#include <algorithm>

SlideCanvas::SlideCanvas(QSize size) : image_(size, QImage::Format_RGB32) {
  image_.fill(Qt::black);
  bits_ = image_.bits();
  stride_ = image_.bytesPerLine();
}

QRect SlideCanvas::Fill(QRect area) {
  area &= image_.rect();
  const QRgb black = qRgb(0, 0, 0);
  for (int y = area.top(); y <= area.bottom(); ++y) {
    QRgb* row = Row(y) + area.left();
    std::fill(row, row + area.width(), black);
  }
  return area;
}

QRect SlideCanvas::Copy(const SlideCopy& c, const SlidePicture& picture) {
  const QPoint offset(c.dst_x - c.src_x, c.dst_y - c.src_y);
  const QRect dst =
      (QRect(c.src_x, c.src_y, c.width, c.height) & picture.Rect()).translated(offset) &
      image_.rect();
  if (dst.isEmpty()) return {};
  const QRect src = dst.translated(-offset);
  for (int y = 0; y < dst.height(); ++y)
    picture.ReadRow(src.x(), src.y() + y, dst.width(), Row(dst.y() + y) + dst.x());
  return dst;
}

QRegion SlideCanvas::Apply(const EffectTick& tick, const SlidePicture& picture) {
  QRegion changed;
  if (tick.blacken) {
    const SlideRect& b = tick.black;
    QRegion black(QRect(b.left, b.top, b.right - b.left, b.bottom - b.top) & image_.rect());
    // A picture drawn whole at once covers its part of the old one anyway.
    if (tick.copies.size() == 1) {
      const SlideCopy& c = tick.copies.front();
      black -= QRect(c.dst_x, c.dst_y, c.width, c.height);
    }
    for (const QRect& r : black) Fill(r);
    changed = black;
  }
  // The strips themselves while they are few: painting only them spares most of the picture.
  // Beyond that (the dissolve's thousands of blocks) one bounding rectangle costs less than
  // the region would take to build.
  constexpr size_t kMaxRegionRects = 256;
  QRect copied;
  if (tick.copies.size() <= kMaxRegionRects) {
    QRegion strips;
    for (const SlideCopy& c : tick.copies) strips += Copy(c, picture);
    return changed.united(strips);
  }
  for (const SlideCopy& c : tick.copies) copied |= Copy(c, picture);
  return changed.united(copied);
}
