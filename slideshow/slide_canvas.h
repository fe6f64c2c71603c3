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
  QRect Fill(QRect area);
  QRect Copy(const SlideCopy& c, const SlidePicture& picture);

  QImage image_;
};
