// One picture of the slide show: read from its file into its block, viewed once as the
// picture every tick of its effect copies from. Also holds the dissolve's block map.
#pragma once

#include <memory>
#include <string>

#include "image/dib.h"
#include "settings/view_settings.h"
#include "slideshow/slide_effects.h"
#include "slideshow/slide_picture.h"

class QWidget;

class MyBMPFile {
 public:
  // Reads `path` (the readers in their silent modes) for a screen of `screen_bits`.
  MyBMPFile(const std::string& path, QWidget* window, const TViewSettings& options, int screen_bits,
            bool gif_bound);
  MyBMPFile(const MyBMPFile&) = delete;
  MyBMPFile& operator=(const MyBMPFile&) = delete;

  // False when the file could not be read or prepared.
  bool HasImage() const { return !picture_.IsNull(); }
  int Width() const { return picture_.Width(); }
  int Height() const { return picture_.Height(); }
  const std::string& Path() const { return path_; }
  // What the effects copy from, made once at load over the block (no second copy of it).
  const SlidePicture& Picture() const { return picture_; }
  const TDib* Dib() const { return dib_.get(); }
  DissolveState& Dissolve() { return dissolve_; }

  // Our screens are true colour and a palette screen's picture was reduced at load, so there
  // is no palette to realise: the call stays for the effects' sake and does nothing.
  void RealizeImagePalette(bool invalidate);

 private:
  std::string path_;
  TViewSettings options_;
  DibSlot block_;
  std::unique_ptr<TDib> dib_;
  SlidePicture picture_;
  DissolveState dissolve_;
};
