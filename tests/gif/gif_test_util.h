// Helpers of the GIF tests: call the library on bytes or files and read back its block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/packed_dib.h"

struct GifPicture {
  int result = -1;
  bool has_block = false;
  BitmapInfoHeader header{};
  size_t block_size = 0;
  std::vector<RgbQuad> table;   // the 256 entries of the block
  std::vector<uint8_t> pixels;  // width * height indexes, picture order (top row first)
  bool padding_zero = true;     // the bytes that pad rows to four are all zero
};

// Calls LoadGIFFile directly with the caller's slot, keeping the slot's ownership right.
int CallLoadGif(const std::string& path, DibSlot& slot, int quiet);
// Reads a block of the library back.
GifPicture ReadGifBlock(LmHandle block);
// Writes the bytes to a temporary file and decodes them into a fresh slot.
GifPicture DecodeGifBytes(const std::vector<uint8_t>& file, int quiet = 1);
GifPicture DecodeGifFile(const std::string& path, int quiet = 1);
