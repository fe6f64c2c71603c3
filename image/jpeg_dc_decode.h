// The 1/8 picture of a sequential Huffman-coded JPEG taken from each block's first
// coefficients alone, a tenth quicker than the library's scaled decoding: the rest of every
// luma block is passed over with a table that skips several codes at once. Its pixels are the
// library's own at 1/8 (the same rounding, colour conversion and 2 x 2 chroma of 4:2:0).
#pragma once

#include <cstdint>

#include "image/jpeg_support.h"

// Whether the stream whose header `cinfo` has read (up to its scan) can be decoded here at the
// output size it is set to: 1/8, one scan of every component, 8-bit grey, or YCbCr of 4:4:4 or
// 4:2:0, with valid tables. Others go to the library.
bool JpegDcFits(const jpeg_decompress_struct& cinfo);

// Where the rows go: the top row, the step down to the next (negative for a bottom-up block),
// and after each band of rows the count written so far.
struct JpegDcRows {
  uint8_t* top_row;
  intptr_t step;
  void (*rows_done)(void* context, uint32_t rows);
  void* context;
};

// Decodes the scan into `rows` (3 bytes a pixel in blue-green-red, or 1 for grey). A stream
// that ends early, or a bad code, is told the library's way (its warnings) and decoded as the
// library does: zeros for the missing bits. Uses only the library's image pool.
void JpegDcDecode(jpeg_decompress_struct& cinfo, const JpegDcRows& rows);
