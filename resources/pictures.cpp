/*
 * Paints the toolbar bitmaps with QPainter and renders the program icon from the SVG in the Qt
 * resources. ResourceBitmap() looks the id up in a table of drawing functions, runs the match on a
 * transparent canvas, then reduces the result to the 16-colour palette while keeping the
 * background transparent. The drawing functions use fixed pixel coordinates on the 20 x 20 canvas,
 * so a change of kToolbarBitmapSize would not scale them. ProgramIcon() needs the resource file to
 * be registered first.
 */
#include "resources/pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace {

// The 16 colours of the standard palette the buttons were drawn for.
const QList<QRgb>& Vga16() {
  // Opaque entries only: transparency cannot pass through this palette and is restored after the
  // conversion.
  static const QList<QRgb> colors = {0xff000000, 0xff800000, 0xff008000, 0xff808000,
                                     0xff000080, 0xff800080, 0xff008080, 0xffc0c0c0,
                                     0xff808080, 0xffff0000, 0xff00ff00, 0xffffff00,
                                     0xff0000ff, 0xffff00ff, 0xff00ffff, 0xffffffff};
  return colors;
}

void DrawOpen(QPainter& p) {
  p.setPen(Qt::black);
  p.setBrush(QColor(0xffff00));
  p.drawPolygon(QPolygon({{1, 6}, {7, 6}, {9, 8}, {18, 8}, {18, 17}, {1, 17}}));
  p.setBrush(QColor(0x808000));
  p.drawPolygon(QPolygon({{4, 11}, {19, 11}, {16, 17}, {1, 17}}));
  p.setPen(QColor(0x0000ff));
  p.drawLine(12, 2, 16, 2);
  p.drawLine(16, 2, 16, 6);
  p.drawLine(14, 4, 16, 6);
  p.drawLine(18, 4, 16, 6);
}

void DrawSave(QPainter& p) {
  p.setPen(Qt::black);
  p.setBrush(QColor(0x000080));
  // With a one-pixel pen drawRect covers one pixel more than its size, here 2 to 17 both ways;
  // fillRect covers exactly its size.
  p.drawRect(2, 2, 15, 15);
  p.setBrush(Qt::white);
  p.drawRect(5, 2, 9, 6);
  p.setBrush(QColor(0xc0c0c0));
  p.drawRect(5, 11, 9, 6);
  p.fillRect(11, 12, 2, 4, Qt::black);
}

void DrawPrint(QPainter& p) {
  p.setPen(Qt::black);
  p.setBrush(Qt::white);
  p.drawRect(5, 1, 9, 7);
  p.setBrush(QColor(0xc0c0c0));
  p.drawRect(1, 8, 17, 7);
  p.setBrush(Qt::white);
  p.drawRect(4, 13, 11, 5);
  p.fillRect(14, 10, 2, 2, QColor(0x00ff00));
  p.drawLine(7, 15, 12, 15);
}

void DrawConvert(QPainter& p) {
  p.setPen(Qt::black);
  p.setBrush(QColor(0x00ffff));
  p.drawRect(1, 1, 8, 8);
  p.setBrush(QColor(0xff00ff));
  p.drawRect(10, 10, 8, 8);
  // Two red arrows: one runs right and down towards the magenta square, the other left and up
  // towards the cyan one.
  p.setPen(QColor(0xff0000));
  p.drawLine(11, 3, 16, 3);
  p.drawLine(16, 3, 16, 7);
  p.drawLine(14, 5, 16, 7);
  p.drawLine(18, 5, 16, 7);
  p.drawLine(8, 16, 3, 16);
  p.drawLine(3, 16, 3, 12);
  p.drawLine(1, 14, 3, 12);
  p.drawLine(5, 14, 3, 12);
}

void DrawSlideShow(QPainter& p) {
  p.setPen(Qt::black);
  p.setBrush(QColor(0x808080));
  p.drawRect(1, 3, 17, 13);
  p.setBrush(QColor(0x0000ff));
  p.drawRect(3, 5, 13, 9);
  p.setBrush(QColor(0x00ff00));
  p.drawPolygon(QPolygon({{3, 14}, {8, 8}, {12, 12}, {14, 10}, {16, 14}}));
  p.fillRect(13, 6, 2, 2, QColor(0xffff00));
  p.setPen(Qt::black);
  // The legs end on row 19, the last of the canvas.
  p.drawLine(6, 16, 3, 19);
  p.drawLine(13, 16, 16, 19);
}

void DrawHelp(QPainter& p) {
  p.setPen(Qt::black);
  p.setBrush(QColor(0x008080));
  p.drawRect(3, 1, 13, 17);
  p.setBrush(Qt::white);
  p.drawRect(5, 3, 9, 13);
  QFont f;
  f.setPixelSize(12);
  f.setBold(true);
  p.setFont(f);
  p.setPen(QColor(0x000080));
  p.drawText(QRect(5, 3, 10, 13), Qt::AlignCenter, "?");
}

// Four thumbnails in a grid.
void DrawSheet(QPainter& p) {
  p.setPen(Qt::black);
  const QColor fills[] = {QColor(0x0000ff), QColor(0x00ff00), QColor(0xff0000), QColor(0xffff00)};
  for (int i = 0; i < 4; ++i) {
    p.setBrush(fills[i]);
    // Column is i % 2 and row i / 2, so i = 3 starts at 11, 11.
    p.drawRect(2 + (i % 2) * 9, 2 + (i / 2) * 9, 6, 6);
  }
}

using Drawer = void (*)(QPainter&);
struct BitmapDrawer {
  int id;
  Drawer draw;
};
constexpr BitmapDrawer kBitmaps[] = {{101, DrawHelp},  {102, DrawOpen},    {103, DrawSave},
                                     {105, DrawPrint}, {108, DrawConvert}, {109, DrawSlideShow},
                                     {110, DrawSheet}};

}  // namespace

QImage ResourceBitmap(int id) {
  for (const auto& b : kBitmaps) {
    if (b.id != id) continue;
    QImage art(kToolbarBitmapSize, kToolbarBitmapSize, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels until it is filled.
    art.fill(Qt::transparent);
    {
      // The inner block ends the painter before the image is converted.
      QPainter p(&art);
      b.draw(p);
    }
    // Transparent pixels keep the button face; the rest is held to the 16 colours.
    QImage out = art.convertToFormat(QImage::Format_Indexed8, Vga16(), Qt::ThresholdDither);
    // Back to ARGB32, because setPixel() on an indexed image takes a palette index, not a colour.
    QImage result = out.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < art.height(); ++y)
      for (int x = 0; x < art.width(); ++x)
        if (qAlpha(art.pixel(x, y)) < 128) result.setPixel(x, y, 0);
    return result;
  }
  return {};
}

QIcon ProgramIcon() {
  // The picture of the installed icons (resources/icons/lumora32.svg), at the sizes a window
  // manager or the About box asks for.
  QSvgRenderer svg(QStringLiteral(":/icons/lumora32.svg"));
  QIcon icon;
  for (int s : {16, 32, 48, 64, 128, 256}) {
    QImage img(s, s, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    svg.render(&p);
    // Painting must end before the image is turned into a pixmap, and before `img` goes out of
    // scope ahead of it.
    p.end();
    icon.addPixmap(QPixmap::fromImage(img));
  }
  return icon;
}
