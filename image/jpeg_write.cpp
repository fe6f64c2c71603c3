// WriteJpegFile: rows go to the library top row first, in its blue-green-red input order.
// Any library error (a full disk included) ends in a removed file and a failed result.
#include <cstdio>
#include <memory>

#include "image/image_texts.h"
#include "image/jpeg_file.h"
#include "image/jpeg_support.h"
#include "image/pixel_ops.h"
#include "platform/message_box.h"
#include "platform/regular_file.h"
#include "settings/view_settings.h"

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

int WriteJpegFile(const TDib& source, const std::string& path, const TViewSettings& settings) {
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
  std::FILE* file = CreateRegularFileStream(path);
  if (!file) {
    ShowJpegCantOpen(path);
    return 0;
  }
  const WriteJob job{file, pixels, settings.JpegQuality, settings.ProgressiveJpeg == 1};
  int ok = Encode(&job);
  if (std::fclose(file) != 0) ok = 0;
  if (!ok) std::remove(path.c_str());
  return ok;
}
