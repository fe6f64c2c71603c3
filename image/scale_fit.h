// Shrinking a picture to fit a square: each output pixel the average of the source area it
// covers (a box filter with fractional edges), for thumbnails.
#pragma once

#include <cstdint>

#include "image/dib.h"

// The size that fits `size` x `size` keeping the proportions; pictures that already fit keep
// their size (nothing is enlarged).
void FitSize(uint32_t width, uint32_t height, uint32_t size, uint32_t& out_w, uint32_t& out_h);

// The picture of `source` (8 or 24 bits) scaled to FitSize as a 24-bit block in `slot`. False
// (the slot untouched) for another depth, or after the memory box when memory is short.
bool ScaleToFit(const TDib& source, uint32_t size, DibSlot& slot, unsigned threads = 1);
