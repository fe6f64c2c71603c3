// WriteJpegFile: rows go to the library top row first, in its blue-green-red input order.
// Any library error (a full disk included) ends in a failed result and the target unchanged.
#include <cstdio>
#include <memory>

#include "image/image_texts.h"
#include "image/jpeg_file.h"
#include "image/jpeg_support.h"
#include "image/pixel_ops.h"
#include "platform/atomic_write.h"
#include "platform/message_box.h"

namespace {

struct WriteJob {
  std::FILE* file;
  const TDib* pixels;  // 24 bits
  int quality;
  bool progressive;
};

// The libjpeg calls; no local has a destructor, since errors longjmp back here.
int Encode(const WriteJob* job) {
  jpeg_compress_struct cinfo;
  JpegErrorManager err;
  cinfo.err = InitJpegErrorManager(err, false);
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return 0;
  }
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, job->file);
  const TDib& src = *job->pixels;
  cinfo.image_width = static_cast<JDIMENSION>(src.Width());
  cinfo.image_height = static_cast<JDIMENSION>(src.Height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, job->quality, TRUE);
  if (job->progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = src.Row(static_cast<int>(cinfo.next_scanline));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return 1;
}

bool WritableDepth(const TDib& source) {
  return source.IsOk() && (source.BitsPerPixel() == 8 || source.BitsPerPixel() == 24) &&
         source.Width() > 0 && source.Height() > 0;
}

}  // namespace

int WriteJpegFile(const TDib& source, const std::string& path, const JpegWriteOptions& options) {
  if (!WritableDepth(source)) {
    lm_message_box(kJpegBitCountText, kJpegBitCountCaption, LM_MB_OK);
    return 0;
  }
  // Expanded before the file is opened, so that a failure leaves an existing file alone.
  DibSlot expanded;
  std::unique_ptr<TDib> expanded_view;
  const TDib* pixels = &source;
  if (source.BitsPerPixel() == 8) {
    if (!ExpandTo24(source, &expanded_view, expanded)) {
      lm_message_box(kJpegExpandText, kJpegExpandCaption, LM_MB_OK);
      return 0;
    }
    pixels = expanded_view.get();
  }
  // Written beside the target and renamed over it once complete: a failure, a full disk
  // included, leaves an existing file as it was. Either failure has the same box, since the
  // file could not be written.
  const AtomicWriteResult result = WriteFileAtomically(path, [&](std::FILE* file) {
    const WriteJob job{file, pixels, options.quality, options.progressive == 1};
    return Encode(&job) == 1;
  });
  if (result != AtomicWriteResult::kOk) {
    ShowJpegCantOpen(path);
    return 0;
  }
  return 1;
}
