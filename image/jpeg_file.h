// JPEG reading into a PackedDib and writing from one, on libjpeg-turbo's 6.2 interface.
#pragma once

#include <cstdint>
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

// 1 on success, 0 on failure (slot by the handle convention). `screen_bits` is the screen's bits
// per pixel: at 8 or less a colour file is quantised to 256 colours except in kJpegConverter.
// When `upright`, a picture whose EXIF orientation is 2 to 8 is turned or mirrored as the tag
// names; otherwise the stored pixels are kept.
int ReadJpegFile(const std::string& path, DibSlot& slot, int mode, int screen_bits,
                 bool upright = true, JpegReadObserver* observer = nullptr);

// What a JPEG is written with: quality 0..100, and progressive when `progressive` is 1.
struct JpegWriteOptions {
  int32_t quality = 75;
  int32_t progressive = 0;
};

// 1 on success, 0 on failure.
int WriteJpegFile(const TDib& source, const std::string& path, const JpegWriteOptions& options);
