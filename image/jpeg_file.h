// JPEG reading into a PackedDib and writing from one, on libjpeg-turbo's 6.2 interface.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "image/dib.h"

// Reading modes of the callers.
enum JpegReadMode { kJpegViewer = 0, kJpegSlideShow = 1, kJpegConverter = 2 };

// Told by a read what it learns before the pixels are in.
class JpegReadObserver {
 public:
  virtual ~JpegReadObserver() = default;
  // The picture's size as the read will return it (turned when it turns), once its header is
  // read; a read that fails before that does not call it.
  virtual void OnSize(uint32_t width, uint32_t height) = 0;
  // The block the rows are read into, in the slot by now with its header and colour table
  // written, when those rows are what the read returns (no turn follows). It lives as long
  // as the slot holds it.
  virtual void OnBlock(LmHandle /*block*/) {}
  // After OnBlock: `rows` rows from the top are in the block, never written again by the read.
  virtual void OnRows(uint32_t /*rows*/) {}
};

// A read for a smaller picture: told the upright size of the whole picture, `wanted` gives the
// size the caller will make of it. The library then decodes at the largest of 1/8, 1/4 and 1/2
// that still gives `margin` times that size or more in both directions (else whole).
struct JpegShrink {
  std::function<void(uint32_t width, uint32_t height, uint32_t& want_w, uint32_t& want_h)> wanted;
  uint32_t margin = 1;
};

// The denominator (1, 2, 4 or 8) of the decode scale for a picture of `width` x `height`.
uint32_t JpegShrinkDenominator(uint32_t width, uint32_t height, uint32_t want_w, uint32_t want_h,
                               uint32_t margin);

// 1 on success, kReadDataEndsEarly when the stream ended before the picture's last row (the
// library made up the rest), 0 on failure (slot by the handle convention). `screen_bits` is the
// screen's bits per pixel: at 8 or less a colour file is quantised to 256 colours except in
// kJpegConverter. When `upright`, a picture whose EXIF orientation is 2 to 8 is turned or mirrored
// as the tag names; otherwise the stored pixels are kept. With `shrink` the picture may come out
// smaller.
int ReadJpegFile(const std::string& path, DibSlot& slot, int mode, int screen_bits,
                 bool upright = true, JpegReadObserver* observer = nullptr,
                 const JpegShrink* shrink = nullptr);

// What a JPEG is written with: quality 0..100, and progressive when `progressive` is 1.
struct JpegWriteOptions {
  int32_t quality = 75;
  int32_t progressive = 0;
};

// 1 on success, 0 on failure.
int WriteJpegFile(const TDib& source, const std::string& path, const JpegWriteOptions& options);
