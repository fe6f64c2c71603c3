#include "slideshow/slide_load.h"

#include "image/bmp_file.h"
#include "image/dib.h"
#include "image/file_kind.h"
#include "image/gif_library.h"
#include "image/jpeg_file.h"
#include "image/pcd_file.h"
#include "image/pixel_ops.h"
#include "image/png_file.h"
#include "platform/message_box.h"
#include "slideshow/slide_texts.h"

namespace {

// A palette screen shows true colour (or an unknown bit count) reduced to 8 bits.
bool NeedsReduction(const TDib& dib, int screen_bits) {
  const int bits = dib.BitsPerPixel();
  const uint32_t colours = dib.Info().biClrUsed;
  return screen_bits <= 8 && (bits == 24 || bits == 0) && (colours == 0 || colours > 256);
}

// The block when it is a valid picture, reduced when the screen asks; else empty. `loud`
// reports a block that is no valid picture.
DibSlot Prepare(DibSlot slot, const std::string& path, int screen_bits, bool loud) {
  const TDib dib(slot.get(), false);
  if (!dib.IsOk()) {
    if (loud) lm_message_box(kSlideCantWrapText, path.c_str(), LM_MB_OK);
    return {};
  }
  if (!NeedsReduction(dib, screen_bits)) return slot;
  DibSlot reduced;
  if (ReduceTo256(dib, reduced) != 1) return {};
  return Prepare(std::move(reduced), path, screen_bits, loud);
}

DibSlot Read(const std::string& path, FileKind kind, const SlideLoadOptions& o) {
  DibSlot slot;
  int ok = 0;
  switch (kind) {
    case FileKind::kBmp:
      ok = ReadBmp(path, slot) == BmpStatus::kOk ? 1 : 0;
      break;
    case FileKind::kJpeg:
      // The reader quantises for a palette screen itself.
      ok = ReadJpegFile(path, slot, kJpegSlideShow, o.screen_bits);
      break;
    case FileKind::kPcd:
      ok = ReadPcdFile(path, slot, o.pcd_size, 1);
      break;
    case FileKind::kGif:
      if (o.gif_bound) ok = LoadGifFile(path, slot, 1);
      break;
    case FileKind::kPng:
      ok = ReadPngFile(path, slot, true);
      break;
    default:  // movies and anything else: no picture of the show
      break;
  }
  // 1 alone means success, or a picture whose data ends early, shown as decoded: the
  // readers' other codes name the box they showed.
  if (ok != 1 && ok != kReadDataEndsEarly) slot.reset();
  return slot;
}

}  // namespace

DibSlot LoadSlidePicture(const std::string& path, const SlideLoadOptions& options) {
  const FileKind kind = FileKindOf(path);
  DibSlot slot = Read(path, kind, options);
  if (!slot) return {};
  const bool loud = kind == FileKind::kPcd || kind == FileKind::kGif;
  return Prepare(std::move(slot), path, options.screen_bits, loud);
}
