// Reading BMP/DIB files (from a path or from memory) into packed DIB blocks, and writing blocks
// as BMP files. Shows no message boxes: callers report failures in their own words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "image/packed_dib.h"

// Why a read failed. kOk only on success.
enum class BmpStatus {
  kOk,
  kCannotOpen,   // no such file, not a regular file, read error
  kNotBitmap,    // no "BM" or too short for the headers
  kUnsupported,  // header size, planes, bit count or compression not handled
  kTruncated,    // the file ends before its colour table or rows
  kTooLarge,     // dimensions over 65535 or decoded size out of proportion to the file
  kNoMemory,     // the block could not be allocated
  kBadData,      // run-length data that runs outside the picture
};

// Reads 1/4/8/24-bit files as they are; 16/32-bit files (plain or with bit masks) become 24-bit
// blocks, run-length 8/4-bit files uncompressed 8/4-bit blocks, top-down files bottom-up ones.
// The block's biClrUsed is its actual entry count. Handle convention: every check against the
// file's size is made before the block is allocated, so only a failure while filling (a read
// error, bad run-length data) leaves the new, partly filled block in the slot.
BmpStatus ReadBmp(const std::string& path, DibSlot& slot);
BmpStatus ReadBmp(const uint8_t* data, size_t size, DibSlot& slot);

// Same reader with the reader modules' result: 1 on success, 0 on failure.
int ReadBmpFile(const std::string& path, DibSlot& slot);

// Writes the 14-byte file header and the block unchanged. The file is written beside its final
// name and renamed over it, so a failed write leaves no half file; false when it cannot.
bool WriteBmpFile(LmHandle block, const std::string& path);
