// Areas of a picture as the screen shows them, made straight from the picture's rows: the
// viewer paints what is visible at any zoom without a screen copy of the whole picture.
#pragma once

#include <QImage>
#include <QList>
#include <QPainter>
#include <QRect>
#include <QSize>
#include <cstdint>

#include "image/dib.h"

// The part `area` of the picture drawn at `shown` size (each shown pixel takes the picture's
// pixel under it), as a 32-bit image of that part's size; null when nothing of `area` lies
// within `shown` or the depth is not one of 1, 4, 8, 16, 24 and 32 bits. `table` colours the
// pictures of 8 or fewer bits; indexes beyond it show black.
QImage RenderDibArea(const TDib& dib, const QList<QRgb>& table, QSize shown, const QRect& area);

// Lays an area RenderDibArea made (`area` of the picture drawn at `shown`) over a checkerboard of
// 8-pixel squares through the picture's alpha plane (width x height, rows from the top), as
// image viewers show transparency.
void ShowOverChecks(QImage& image, const uint8_t* alpha, const TDib& dib, QSize shown,
                    const QRect& area);

// Whether RenderDibArea can show pictures of this depth.
bool RenderableDepth(int bits);

// A playing animation's screen: size.width() x size.height() pixels 0xAARRGGBB, rows from the
// top, alpha 0 or 255 and a transparent pixel all zero (so premultiplied as it stands).
struct ScreenPixels {
  const uint32_t* pixels;
  QSize size;
  bool transparent;  // shown over the checkerboard; otherwise every pixel is opaque
};

// Paints the part `area` of the screen drawn at `shown` size with its top left at `at`: at 1:1
// straight from the screen's rows, otherwise each shown pixel the one under it, as
// RenderDibArea takes them; transparent pixels over ShowOverChecks' checkerboard.
void PaintScreenArea(QPainter& p, const ScreenPixels& screen, QSize shown, const QRect& area,
                     QPoint at);
