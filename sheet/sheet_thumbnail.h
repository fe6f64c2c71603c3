// Thumbnails of the sheet's cells: one item's picture shrunk to fit a square, read without a
// message box (a damaged item gives a reason for its cell instead). No Qt.
#pragma once

#include <cstdint>
#include <string>

#include "convert/thumbnail.h"
#include "image/dib.h"
#include "movie/cast_list.h"
#include "movie/movie_file.h"
#include "sheet/sheet_items.h"

// Why a cell has no thumbnail.
enum class SheetFailure { kNone, kOpen, kNotPicture, kDamaged, kMemory };

// One thread's reader: keeps the movie last read open with its list, so that the cells of one
// movie read its tables once. Not shared between threads.
class SheetThumbnailer {
 public:
  explicit SheetThumbnailer(ThumbnailOptions options) : options_(std::move(options)) {}

  // The item's picture fitted to `size` x `size` as a 24-bit block in `slot`, its size as
  // decoded in `width`/`height` (a photo's may be reduced). kNone on success.
  SheetFailure Make(const SheetItem& item, uint32_t size, DibSlot& slot, uint32_t& width,
                    uint32_t& height);

 private:
  SheetFailure Decode(const SheetItem& item, uint32_t size, DibSlot& slot);
  bool HoldMovie(const SheetItem& item);

  ThumbnailOptions options_;
  MovieFile file_;
  CastBitmapList list_;
  std::string movie_path_;
  uint64_t movie_start_ = 0;
  bool have_movie_ = false;
};

// The short reason shown for a failed cell.
const char* SheetFailureText(SheetFailure failure);
