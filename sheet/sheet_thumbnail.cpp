/*
 * Turns one sheet item into a small picture, or into the reason why there is none. Make mutes the
 * boxes, lets Decode fill a temporary block and scales that into the caller's slot. For a movie
 * member Decode first calls HoldMovie, which reopens file_ and list_ when the item's movie is not
 * the one held, so items grouped by movie cost the fewest opens.
 */
#include "sheet/sheet_thumbnail.h"

#include "image/scale_fit.h"
#include "movie/cast_bitmap.h"
#include "movie/movie_search.h"
#include "platform/message_box.h"
#include "sheet/sheet_texts.h"

namespace {

constexpr CastSizeFilter kEveryMember = {0, 0};

// Mutes the thread's boxes for one item: a damaged member fails its cell, not the sheet.
class QuietThread {
 public:
  QuietThread() { lm_mute_boxes_on_this_thread(1); }
  ~QuietThread() { lm_mute_boxes_on_this_thread(0); }
  QuietThread(const QuietThread&) = delete;
  QuietThread& operator=(const QuietThread&) = delete;
};

}  // namespace

// The start is compared as well as the path, since one file can hold movies at different offsets.
// have_movie_ drops before the open, so after a failure the half-filled list never counts as held
// and the next item tries again.
bool SheetThumbnailer::HoldMovie(const SheetItem& item) {
  if (have_movie_ && movie_path_ == item.path && movie_start_ == item.movie_start) return true;
  have_movie_ = false;
  movie_path_ = item.path;
  if (OpenCastListAt(item.path, item.movie_start, file_, list_, true, kEveryMember) != mvOk)
    return false;
  movie_start_ = item.movie_start;
  have_movie_ = true;
  return true;
}

SheetFailure SheetThumbnailer::Decode(const SheetItem& item, uint32_t size, DibSlot& slot) {
  if (!item.member) {
    options_.ShrinkFor = size;  // a photo is decoded no larger than its cell needs
    if (!ThumbnailSource(item.path, options_, slot) || !slot) return SheetFailure::kNotPicture;
    return SheetFailure::kNone;
  }
  // A file still open after the failure was reached but could not be listed, hence damaged.
  if (!HoldMovie(item)) return file_.is_open() ? SheetFailure::kDamaged : SheetFailure::kOpen;
  if (item.index >= list_.count()) return SheetFailure::kDamaged;
  const int r = DecodeCastBitmap(item.index, slot, list_, file_, options_.Settings.UseDirPalette,
                                 options_.ProgramDir);
  if (r == mvNoMemory) return SheetFailure::kMemory;
  return r == mvOk && slot ? SheetFailure::kNone : SheetFailure::kDamaged;
}

SheetFailure SheetThumbnailer::Make(const SheetItem& item, uint32_t size, DibSlot& slot,
                                    uint32_t& width, uint32_t& height) {
  QuietThread quiet;
  DibSlot picture;
  if (const SheetFailure f = Decode(item, size, picture); f != SheetFailure::kNone) return f;
  const TDib view(picture.get(), false);
  if (!view.IsOk()) return SheetFailure::kDamaged;
  width = static_cast<uint32_t>(view.Width());
  // A negative DIB height marks top-down rows: -480 is reported as 480.
  height = static_cast<uint32_t>(view.Height() < 0 ? -view.Height() : view.Height());
  // 8 and 24 bits only: members always decode to those, pictures of other depths fail.
  if (view.BitsPerPixel() != 8 && view.BitsPerPixel() != 24) return SheetFailure::kNotPicture;
  return ScaleToFit(view, size, slot) ? SheetFailure::kNone : SheetFailure::kMemory;
}

const char* SheetFailureText(SheetFailure failure) {
  switch (failure) {
    case SheetFailure::kNone:
      return "";
    case SheetFailure::kOpen:
      return sheet_text::kCannotOpen;
    case SheetFailure::kNotPicture:
      return sheet_text::kNotPicture;
    case SheetFailure::kMemory:
      return sheet_text::kNoMemory;
    // Leaves the switch so that a value outside the enum also gets a text.
    case SheetFailure::kDamaged:
      break;
  }
  return sheet_text::kDamaged;
}
