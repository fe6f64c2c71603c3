/*
 * Loads a slide's block, then builds the TDib and the SlidePicture over it; a failed load leaves
 * both views at their defaults.
 */
#include "slideshow/my_bmp_file.h"

#include "slideshow/slide_load.h"

MyBMPFile::MyBMPFile(const std::string& path, QWidget* /*window*/, const TViewSettings& options,
                     int screen_bits, bool gif_bound)
    : path_(path), options_(options) {
  block_ = LoadSlidePicture(path, {options.PcdSize, screen_bits, gif_bound});
  if (!block_) return;
  dib_ = std::make_unique<TDib>(block_.get(), false);
  picture_ = SlidePicture(*dib_);
}

void MyBMPFile::RealizeImagePalette(bool) {}
