// One picture of the slide show: read from its file, then prepared once as a screen picture
// from which every tick of its effect copies. Also holds the dissolve's block map.
#pragma once

#include <QImage>
#include <memory>
#include <string>

#include "image/dib.h"
#include "settings/view_settings.h"
#include "slideshow/slide_effects.h"

class QWidget;

class MyBMPFile {
 public:
  // Reads `path` (the readers in their silent modes) for a screen of `screen_bits`.
  MyBMPFile(const std::string& path, QWidget* window, const TViewSettings& options, int screen_bits,
            bool gif_bound);
  MyBMPFile(const MyBMPFile&) = delete;
  MyBMPFile& operator=(const MyBMPFile&) = delete;

  // False when the file could not be read or prepared.
  bool HasImage() const { return !picture_.isNull(); }
  int Width() const { return picture_.width(); }
  int Height() const { return picture_.height(); }
  const std::string& Path() const { return path_; }
  // The picture in the screen's own format (32-bit), made once at load.
  const QImage& Picture() const { return picture_; }
  const TDib* Dib() const { return dib_.get(); }
  DissolveState& Dissolve() { return dissolve_; }

  // Our screens are true colour and a palette screen's picture was reduced at load, so there
  // is no palette to realise: the call stays for the effects' sake and does nothing.
  void RealizeImagePalette(bool invalidate);

 private:
  std::string path_;
  QWidget* window_;
  TViewSettings options_;
  DibSlot block_;
  std::unique_ptr<TDib> dib_;
  QImage picture_;
  DissolveState dissolve_;
};

// The screen picture (32-bit, opaque) of a 1, 4, 8 or 24-bit block; null for other depths.
QImage SlideScreenPicture(const TDib& dib);
