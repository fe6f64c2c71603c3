#include "convert/thumbnail.h"

#include "convert/streamed_thumbnail.h"
#include "image/bmp_file.h"
#include "image/file_kind.h"
#include "image/gif_library.h"
#include "image/jpeg_file.h"
#include "image/pcd_file.h"
#include "image/png_file.h"
#include "image/scale_fit.h"
#include "movie/cast_bitmap.h"
#include "movie/cast_list.h"
#include "movie/movie_search.h"

namespace {

constexpr CastSizeFilter kEveryMember = {0, 0};
constexpr int kPcdBase16 = 2;

// The largest member seen so far: its movie's start and its index in that movie's list.
struct Largest {
  uint64_t area = 0;
  uint64_t movie_start = 0;
  size_t index = 0;
};

void Consider(const CastBitmapList& list, Largest& best) {
  for (size_t i = 0; i < list.count(); ++i) {
    const uint64_t area = uint64_t{list[i].Width} * list[i].Height;
    if (area > best.area) best = {area, list.movie_start(), i};
  }
}

// Every movie of the file (one for a movie or cast, each one appended to a projector), then
// the largest member decoded from its movie's list read again.
bool LargestMember(const std::string& path, bool projector, const ThumbnailOptions& o,
                   DibSlot& slot) {
  MovieFile file;
  CastBitmapList list;
  Largest best;
  if (projector) {
    uint64_t from = 0;
    if (!file.Open(path)) return false;
    while (NextProjectorMovie(path, file, from, list, kEveryMember) == mvOk) Consider(list, best);
  } else if (OpenCastList(path, file, list, true, kEveryMember) == mvOk) {
    Consider(list, best);
  }
  if (best.area == 0 || !file.Seek(best.movie_start) ||
      ReadCastList(path, file, list, true, kEveryMember) != mvOk || best.index >= list.count())
    return false;
  return DecodeCastBitmap(best.index, slot, list, file, o.Settings.UseDirPalette, o.ProgramDir) ==
         mvOk;
}

// A JPEG read at the smallest scale that still covers the thumbnail.
int ReadJpegFor(const std::string& path, uint32_t size, JpegReadObserver* rows, DibSlot& slot) {
  if (size == 0) return ReadJpegFile(path, slot, kJpegSlideShow, 24, true, rows);
  JpegShrink shrink;
  shrink.wanted = [size](uint32_t w, uint32_t h, uint32_t& want_w, uint32_t& want_h) {
    FitSize(w, h, size, want_w, want_h);
  };
  return ReadJpegFile(path, slot, kJpegSlideShow, 24, true, rows, &shrink);
}

}  // namespace

bool ThumbnailSource(const std::string& path, const ThumbnailOptions& options, DibSlot& slot) {
  switch (FileKindOf(path)) {
    case FileKind::kMovie:
      return LargestMember(path, false, options, slot);
    case FileKind::kProjector:
      return LargestMember(path, true, options, slot);
    case FileKind::kPcd:
      return ReadPcdFile(path, slot, kPcdBase16, 1) == 1;
    case FileKind::kJpeg:
      return ReadJpegFor(path, options.ShrinkFor, options.JpegRows, slot) == 1;
    case FileKind::kBmp:
      return ReadBmpFile(path, slot) == 1;
    case FileKind::kGif:
      return GifLibraryLoaded && LoadGifFile(path, slot, 1) == 1;
    case FileKind::kPng:
      return ReadPngFile(path, slot, true) == 1;
    case FileKind::kNone:
      break;
  }
  return false;
}

// A JPEG's rows are shrunk and written while it is decoded; other pictures once read whole.
bool WriteThumbnail(const std::string& in, uint32_t size, const std::string& out,
                    const ThumbnailOptions& options) {
  // A thumbnail is small and made often; its file is a cache that a crash may cost.
  const PngWriteOptions png{.fast = true, .sync_replaced = false};
  DibSlot source;
  StreamedThumbnail streamed(size, out, png);  // ends before the source block goes
  ThumbnailOptions shrinking = options;
  shrinking.ShrinkFor = size;
  shrinking.JpegRows = &streamed;
  const bool read = ThumbnailSource(in, shrinking, source) && source;
  if (streamed.Started()) return streamed.Finish(read);
  if (!read) return false;
  const TDib picture(source.get(), false);
  DibSlot small;
  if (!picture.IsOk() || !ScaleToFit(picture, size, small)) return false;
  return WritePngFile(TDib(small.get(), false), out, nullptr, png);
}
