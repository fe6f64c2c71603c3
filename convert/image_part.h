// The two pixel operations of the batch converter: cutting a true-colour picture down to its
// image part (the rectangle inside a border of background pixels) and resizing by a percentage.
#pragma once

#include <cstdint>
#include <string>

#include "image/dib.h"
#include "image/resample.h"

struct TViewSettings;

// Columns left..right and rows top..bottom, inclusive; row 0 is the top of the picture.
struct ImagePart {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// True when (blue, green, red) lies inside the six border bounds of the settings (low 8 bits).
bool BackgroundPixel(const TViewSettings& settings, uint8_t blue, uint8_t green, uint8_t red);

// The image part of a 24-bit picture; the whole picture when it is background everywhere.
ImagePart FindImagePart(const TDib& image, const TViewSettings& settings);

// Writes the part of a 24-bit picture to `out` with its extension replaced by ".bmp" (format 0)
// or ".jpg" (format 1). 1 when written or when the failed write was reported; 0 when the new
// image could not be made. `written` (may be null) tells whether the file was written.
int WriteImagePart(const std::string& out, const TDib& image, const ImagePart& part,
                   const TViewSettings& settings, int format, bool* written = nullptr);

// Size of a picture resized by `rate` percent; 0 in a direction that vanishes.
struct ResizedSize {
  uint32_t width = 0;
  uint32_t height = 0;
};
ResizedSize ResizedDimensions(int rate, uint32_t width, uint32_t height);

// Resize a 24-bit picture by rate >= 100 (Enlarge) or rate < 100 (Reduce) into a new 24-bit
// block in `out`. 1 on success; 0 after a message when the new block cannot be made (also when
// the result would have no pixels, or the source is not 24-bit). The source is never changed.
int EnlargeImage(int rate, const TDib& source, DibSlot& out);
int ReduceImage(int rate, const TDib& source, DibSlot& out);

// How a resize computes its pixels: the accumulators above (the stored default), or a filter.
enum ResizeFilterChoice { kResizeByRate = 0, kResizeArea = 1, kResizeLanczos = 2 };
inline constexpr int kResizeFilterCount = 3;

// Resample a 24-bit picture to `size` with `filter` into a new 24-bit block in `out`, on up to
// `threads` threads; messages and result as EnlargeImage and ReduceImage.
int FilterImage(ResampleFilter filter, ResizedSize size, const TDib& source, DibSlot& out,
                unsigned threads);
