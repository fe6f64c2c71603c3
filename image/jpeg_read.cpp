// ReadJpegFile: the library decodes straight into the bottom-up rows of the new block, in the
// library's blue-green-red order; four-component files are turned into 24-bit RGB here.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "image/jpeg_dc_decode.h"
#include "image/jpeg_file.h"
#include "image/jpeg_support.h"
#include "image/orientation.h"
#include "platform/message_box.h"
#include "platform/pixel_limit.h"
#include "platform/regular_file.h"

namespace {

constexpr int kRowsPerRead = 16;
constexpr size_t kMinLibraryMemory = size_t{16} << 20;

// Everything the decoder changes lives here, in the caller's frame, so that it is still
// valid after a longjmp out of the library.
struct ReadJob {
  std::FILE* file;
  DibSlot* slot;
  int mode;
  int screen_bits;
  LmHandle pending;  // allocated, not yet in the slot
  LmHandle stored;   // put into the slot by this read, locked until the end
  uint8_t* top_row;
  uint32_t stride;
  int orientation;  // of the EXIF block, 1 when none
  bool upright;
  JpegReadObserver* observer;
  bool rows_told;  // the observer follows the rows
  const JpegShrink* shrink;
};

bool ShowsMessages(const ReadJob& job) {
  return job.mode != kJpegSlideShow;
}

// A stream behind a 128-byte file header has its JFIF marker name at 134 (128 + 6).
// -1 when the file is too short to tell, else the offset where the stream starts.
long StreamStart(std::FILE* f) {
  char tag[4];
  if (std::fseek(f, 134, SEEK_SET) != 0 || std::fread(tag, 1, 4, f) != 4) return -1;
  return std::memcmp(tag, "JFIF", 4) == 0 || std::memcmp(tag, "FIFJ", 4) == 0 ? 128 : 0;
}

// Refuses progressive streams with absurd scan counts before they cost minutes.
void LimitScans(j_common_ptr cinfo) {
  auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
  if (d->input_scan_number > kJpegMaxScans) {
    cinfo->err->msg_code = JERR_NOTIMPL;
    cinfo->err->error_exit(cinfo);
  }
}

void ChooseOutput(jpeg_decompress_struct& cinfo, const ReadJob& job) {
  switch (cinfo.jpeg_color_space) {
    case JCS_GRAYSCALE:
      cinfo.out_color_space = JCS_GRAYSCALE;
      return;
    case JCS_CMYK:
    case JCS_YCCK:
      cinfo.out_color_space = JCS_CMYK;
      return;
    default:
      cinfo.out_color_space = JCS_EXT_BGR;  // the library refuses what it cannot convert
  }
  if (cinfo.jpeg_color_space == JCS_YCbCr && job.mode != kJpegConverter && job.screen_bits <= 8) {
    cinfo.quantize_colors = TRUE;
    cinfo.desired_number_of_colors = 256;
    cinfo.two_pass_quantize = TRUE;
    cinfo.dither_mode = JDITHER_FS;
    cinfo.buffered_image = FALSE;
    cinfo.colormap = nullptr;
  }
}

// Output bits of the block: quantised and grey output is one component, the rest 24 bits.
uint32_t BlockBits(const jpeg_decompress_struct& cinfo) {
  return cinfo.output_components == 1 ? 8 : 24;
}

// Allocates the block before the library's own large buffers, and leaves the library what
// remains of the free memory. False (after the memory box) when either does not fit.
bool AllocateBlock(jpeg_decompress_struct& cinfo, ReadJob& job) {
  const uint32_t bits = BlockBits(cinfo);
  const uint32_t w = cinfo.output_width, h = cinfo.output_height;
  if (w > 0 && h > 0 && w <= kMaxDibDimension && h <= kMaxDibDimension && lm_pixels_allowed(w, h)) {
    const DibHeaders headers = BuildDibHeaders(bits, w, h);
    const size_t table = bits == 8 ? 4 * 256 : 0;
    const size_t size = kDibHeaderSize + table + size_t{headers.stride} * h;
    const size_t known = AvailableMemoryBytes();
    const size_t available = known ? known : SIZE_MAX;  // unknown: the block limit decides
    if (size < available) job.pending = lm_block_alloc(size);
    if (job.pending) {
      auto* start = static_cast<uint8_t*>(lm_block_lock(job.pending));
      std::memcpy(start, &headers.header, sizeof headers.header);
      job.stride = headers.stride;
      job.top_row = start + kDibHeaderSize + table + size_t{headers.stride} * (h - 1);
      const size_t rest = available - size;
      const size_t library = std::clamp<size_t>(rest, kMinLibraryMemory, LONG_MAX);
      cinfo.mem->max_memory_to_use = static_cast<long>(library);
      return true;
    }
  }
  if (ShowsMessages(job)) lm_message_box(kMemoryErrorText, kMemoryErrorCaption, LM_MB_OK);
  return false;
}

void FillColorTable(const jpeg_decompress_struct& cinfo, const ReadJob& job) {
  if (cinfo.output_components != 1) return;
  auto* table = reinterpret_cast<RgbQuad*>(static_cast<uint8_t*>(lm_block_lock(job.pending)) +
                                           kDibHeaderSize);
  lm_block_unlock(job.pending);
  if (cinfo.quantize_colors) {
    for (int i = 0; i < cinfo.actual_number_of_colors && i < 256; ++i)
      table[i] = {cinfo.colormap[0][i], cinfo.colormap[1][i], cinfo.colormap[2][i], 0};
    return;
  }
  for (int i = 0; i < 256; ++i) {
    const auto v = static_cast<uint8_t>(i);
    table[i] = {v, v, v, 0};
  }
}

// The rows read so far, for an observer of the block's rows.
void TellRows(const jpeg_decompress_struct& cinfo, const ReadJob& job) {
  if (job.rows_told) job.observer->OnRows(cinfo.output_scanline);
}

void ReadDirect(jpeg_decompress_struct& cinfo, const ReadJob& job) {
  JSAMPROW rows[kRowsPerRead];
  while (cinfo.output_scanline < cinfo.output_height) {
    const JDIMENSION first = cinfo.output_scanline;
    const JDIMENSION n = std::min<JDIMENSION>(kRowsPerRead, cinfo.output_height - first);
    for (JDIMENSION i = 0; i < n; ++i) rows[i] = job.top_row - size_t{first + i} * job.stride;
    jpeg_read_scanlines(&cinfo, rows, n);
    TellRows(cinfo, job);
  }
}

// Four-component output to blue, green, red. Files with an Adobe marker store the inks
// inverted (255 is no ink), as the usual editors write them; others store them plainly.
void ReadFourComponents(jpeg_decompress_struct& cinfo, const ReadJob& job) {
  JSAMPARRAY buffer = cinfo.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                              cinfo.output_width * 4, kRowsPerRead);
  const unsigned flip = cinfo.saw_Adobe_marker ? 0 : 255;
  while (cinfo.output_scanline < cinfo.output_height) {
    const JDIMENSION first = cinfo.output_scanline;
    const JDIMENSION got = jpeg_read_scanlines(&cinfo, buffer, kRowsPerRead);
    for (JDIMENSION r = 0; r < got; ++r) {
      const JSAMPLE* in = buffer[r];
      uint8_t* out = job.top_row - size_t{first + r} * job.stride;
      for (JDIMENSION x = 0; x < cinfo.output_width; ++x, in += 4, out += 3) {
        const unsigned k = in[3] ^ flip;
        out[0] = static_cast<uint8_t>(((in[2] ^ flip) * k + 127) / 255);
        out[1] = static_cast<uint8_t>(((in[1] ^ flip) * k + 127) / 255);
        out[2] = static_cast<uint8_t>(((in[0] ^ flip) * k + 127) / 255);
      }
    }
    TellRows(cinfo, job);
  }
}

void TellDcRows(void* job, uint32_t rows) {
  const auto* j = static_cast<const ReadJob*>(job);
  if (j->rows_told) j->observer->OnRows(rows);
}

// The rows into the block: at 1/8 from the first coefficients when the stream allows it.
void ReadRows(jpeg_decompress_struct& cinfo, ReadJob& job, bool dc_only) {
  if (dc_only) {
    JpegDcDecode(cinfo, {job.top_row, -static_cast<intptr_t>(job.stride), TellDcRows, &job});
    return;
  }
  if (cinfo.output_components == 4)
    ReadFourComponents(cinfo, job);
  else
    ReadDirect(cinfo, job);
  jpeg_finish_decompress(&cinfo);
}

// The orientation of the first APP1 "Exif" marker.
int OrientationOf(const jpeg_decompress_struct& cinfo) {
  for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next) {
    if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && std::memcmp(m->data, "Exif", 4) == 0)
      return ExifOrientation(m->data, m->data_length);
  }
  return 1;
}

// The decode scale a shrinking read asks for; sizes are upright for the caller.
void ChooseScale(jpeg_decompress_struct& cinfo, const ReadJob& job) {
  if (!job.shrink || !job.shrink->wanted) return;
  const bool swapped = job.upright && job.orientation >= 5;
  const uint32_t w = cinfo.image_width, h = cinfo.image_height;
  uint32_t want_w = 0, want_h = 0;
  job.shrink->wanted(swapped ? h : w, swapped ? w : h, want_w, want_h);
  if (swapped) std::swap(want_w, want_h);
  cinfo.scale_num = 1;
  cinfo.scale_denom = JpegShrinkDenominator(w, h, want_w, want_h, job.shrink->margin);
}

// Orientations 5 to 8 swap the sides.
void TellSize(const jpeg_decompress_struct& cinfo, const ReadJob& job) {
  const bool swapped = job.upright && job.orientation >= 5;
  job.observer->OnSize(swapped ? cinfo.output_height : cinfo.output_width,
                       swapped ? cinfo.output_width : cinfo.output_height);
}

// The libjpeg calls. No local here has a destructor: the library's error routine longjmps
// back into this frame. 1 on success, 0 on failure.
int Decode(ReadJob* job) {
  jpeg_decompress_struct cinfo;
  JpegErrorManager err;
  cinfo.err = InitJpegErrorManager(err, true);
  jpeg_progress_mgr progress{};
  progress.progress_monitor = LimitScans;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    lm_block_free(job->pending);  // only when the error came before the slot took it
    job->pending = nullptr;
    return 0;
  }
  jpeg_create_decompress(&cinfo);
  cinfo.progress = &progress;
  JpegFileSource(&cinfo, job->file);
  jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
  jpeg_read_header(&cinfo, TRUE);
  job->orientation = OrientationOf(cinfo);
  ChooseOutput(cinfo, *job);
  ChooseScale(cinfo, *job);
  jpeg_calc_output_dimensions(&cinfo);
  if (job->observer) TellSize(cinfo, *job);
  if (!AllocateBlock(cinfo, *job)) {
    jpeg_destroy_decompress(&cinfo);
    return 0;
  }
  const bool dc_only = JpegDcFits(cinfo);
  if (!dc_only) jpeg_start_decompress(&cinfo);
  FillColorTable(cinfo, *job);
  job->slot->reset(job->pending);
  job->stored = job->pending;
  job->pending = nullptr;
  // A turned picture gets a block of its own at the end: its rows are not told.
  if (job->observer && !(job->upright && job->orientation > 1)) {
    job->rows_told = true;
    job->observer->OnBlock(job->stored);
  }
  ReadRows(cinfo, *job, dc_only);
  jpeg_destroy_decompress(&cinfo);
  return JpegDataEndedEarly(err) ? kReadDataEndsEarly : 1;
}

}  // namespace

uint32_t JpegShrinkDenominator(uint32_t width, uint32_t height, uint32_t want_w, uint32_t want_h,
                               uint32_t margin) {
  const uint64_t need_w = uint64_t{want_w} * margin, need_h = uint64_t{want_h} * margin;
  for (uint32_t d : {8u, 4u, 2u}) {
    if ((width + d - 1) / d >= need_w && (height + d - 1) / d >= need_h) return d;
  }
  return 1;
}

int ReadJpegFile(const std::string& path, DibSlot& slot, int mode, int screen_bits, bool upright,
                 JpegReadObserver* observer, const JpegShrink* shrink) {
  std::FILE* file = OpenRegularFileStream(path);
  if (!file) {
    if (mode != kJpegSlideShow) ShowJpegCantOpen(path);
    return 0;
  }
  const long start = StreamStart(file);
  if (start < 0 || std::fseek(file, start, SEEK_SET) != 0) {
    std::fclose(file);
    return 0;
  }
  ReadJob job{.file = file,
              .slot = &slot,
              .mode = mode,
              .screen_bits = screen_bits,
              .pending = nullptr,
              .stored = nullptr,
              .top_row = nullptr,
              .stride = 0,
              .orientation = 1,
              .upright = upright,
              .observer = observer,
              .rows_told = false,
              .shrink = shrink};
  const int ok = Decode(&job);
  lm_block_unlock(job.stored);
  std::fclose(file);
  // Turned once complete; without the memory for it the stored pixels are shown as they are.
  if ((ok == 1 || ok == kReadDataEndsEarly) && upright && job.orientation > 1)
    OrientDib(TDib(slot.get(), false), slot, job.orientation);
  return ok;
}
