// Reading one picture of the show by its extension through the readers' silent modes, reduced
// to 8 bits for a palette screen. No Qt: the window prepares the screen picture from it.
#pragma once

#include <string>

#include "image/packed_dib.h"

struct SlideLoadOptions {
  int pcd_size = 1;      // "PCD SIZE"
  int screen_bits = 24;  // bits per pixel of the screen
  bool gif_bound = false;
};

// The picture's block, or an empty slot when the file cannot be read or is of no kind the
// show takes. Only a Photo CD or GIF block that is no valid picture shows a box (caption: the
// path); the caller reports every other failure.
DibSlot LoadSlidePicture(const std::string& path, const SlideLoadOptions& options);
