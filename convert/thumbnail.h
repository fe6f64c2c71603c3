// Thumbnails for file managers: the picture that stands for a file, fitted to a square and
// written as PNG.
#pragma once

#include <cstdint>
#include <string>

#include "image/dib.h"
#include "image/jpeg_file.h"
#include "settings/view_settings.h"

struct ThumbnailOptions {
  TViewSettings Settings;  // the palette choice of 8-bit members
  std::string ProgramDir;  // where "paldata1.dat" lies
  // Above 0: a JPEG picture may be decoded smaller, as long as it still covers a thumbnail of
  // this size (the library's scaled decoding).
  uint32_t ShrinkFor = 0;
  // Told of a JPEG picture's rows as they are decoded, when set.
  JpegReadObserver* JpegRows = nullptr;
};

// The picture that stands for `path` into `slot`: for a movie, cast or projector its largest
// bitmap member by area (the first of equal ones), for a Photo CD its Base/16 picture, for a
// still picture the picture (JPEG perhaps smaller: ShrinkFor). False when the file has no such
// picture or cannot be read.
bool ThumbnailSource(const std::string& path, const ThumbnailOptions& options, DibSlot& slot);

// Writes the picture of `in`, shrunk to at most `size` pixels on its longer side, to `out` as
// PNG. False, with nothing written, when `in` has no picture or `out` cannot be written.
bool WriteThumbnail(const std::string& in, uint32_t size, const std::string& out,
                    const ThumbnailOptions& options);
