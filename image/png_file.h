// PNG reading into a PackedDib and writing from one, on libspng.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "image/dib.h"

// 1 on success, 0 on failure. Palette pictures and grey pictures of 8 bits or fewer become
// 8-bit blocks with their colour table; other grey pictures 8-bit blocks with a grey table,
// colour pictures 24-bit blocks. 16-bit samples are reduced to 8 and transparency is composited
// over white. The slot takes the block only once the picture is complete, so a corrupt file
// leaves it as it was. Unless quiet, a failure shows "can't open <path>" (or the memory box);
// without `cant_open_box` only the memory box shows, for a caller that words the rest itself.
int ReadPngFile(const std::string& path, DibSlot& slot, bool quiet, bool cant_open_box = true);
// The same reader over bytes in memory; always quiet. Without `checksums` the chunks' CRCs
// are not checked, so that a fuzzer's changes reach the decoder.
int ReadPngMemory(const uint8_t* data, size_t size, DibSlot& slot, bool checksums = true);

// How a PNG is written. By default each row gets the filter that suits it and deflate its
// `level` (0 to 9, -1 the library's default); `fast` files, cache files written often, take one
// filter for every row and code only runs, a few times quicker for a few per cent more bytes.
// A replaced file reaches the disk before the rename unless `sync_replaced` is off.
struct PngWriteOptions {
  int level = -1;
  bool fast = false;
  bool sync_replaced = true;
};

// Writes 1-, 4- and 8-bit blocks as palette PNG with their colour table and 24-bit blocks as
// RGB; with an `alpha` plane (width x height bytes, rows from the top) that does not hold one
// value throughout, a 24-bit block is written as RGBA. Written whole or not at all: a failed
// write leaves the old file, if any, and nothing beside it. False when it cannot.
bool WritePngFile(const TDib& source, const std::string& path, const uint8_t* alpha = nullptr,
                  const PngWriteOptions& options = {});

// A 24-bit picture handed over row by row from the top, each row in a block's blue-green-red
// order. It may wait for a row to be made; a null row gives the write up.
using PngRowSource = std::function<const uint8_t*(uint32_t y)>;

// Writes the `width` x `height` picture of `rows` as RGB, as WritePngFile writes a 24-bit
// block: whole or not at all. False when it cannot or `rows` gave it up.
bool WritePngRows(uint32_t width, uint32_t height, const PngRowSource& rows,
                  const std::string& path, const PngWriteOptions& options = {});

// True when the plane of `count` bytes holds more than one value.
bool AlphaVaries(const uint8_t* alpha, size_t count);
