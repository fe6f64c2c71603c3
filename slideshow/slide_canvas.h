// The show's screen as the effects leave it: black, with the parts of pictures copied onto it.
// The window paints from it, so a tick costs its copies and one repaint of what changed.
#pragma once

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QSize>

#include "slideshow/slide_effects.h"
#include "slideshow/slide_picture.h"

class SlideCanvas {
 public:
  explicit SlideCanvas(QSize size);
  // Blackens and copies what `tick` says from `picture`, clipped to the screen. Returns the
  // area that changed.
  QRegion Apply(const EffectTick& tick, const SlidePicture& picture);
  const QImage& Image() const { return image_; }

 private:
  QRgb* Row(int y) { return reinterpret_cast<QRgb*>(bits_ + y * stride_); }
  QRect Fill(QRect area);
  QRect Copy(const SlideCopy& c, const SlidePicture& picture);

  QImage image_;
  // Taken once: QImage::scanLine checks for sharing at every call, which the thousands of rows
  // a tick copies would pay each time. The image is never shared.
  uchar* bits_ = nullptr;
  qsizetype stride_ = 0;
};
