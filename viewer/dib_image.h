// Conversions between the packed DIB record and Qt images, made once per picture (never at a
// paint): the screen picture of a TDib, and a new packed DIB block from a clipboard image.
#pragma once

#include <QImage>
#include <QList>

#include "image/dib.h"

// The picture of `dib` (1, 4, 8, 16, 24 or 32 bits); a null image for other layouts.
QImage DibToImage(const TDib& dib);
// The colour table of `dib` as Qt colours (empty for true colour).
QList<QRgb> DibColorTable(const TDib& dib);
// A new packed DIB block: 8 bits for an indexed image, else 24 bits. Null after the memory box.
LmHandle ImageToDibBlock(const QImage& image);
