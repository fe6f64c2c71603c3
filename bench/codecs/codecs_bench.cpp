// In-process speed of the JPEG reader (converter mode, and quantising to 256 colours), the
// JPEG writer at quality 75 and the Photo CD reader, each beside the bare library doing the
// same work, so that the ratio shows what our layer costs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <jpeglib.h>

#include "image/jpeg_file.h"
#include "image/pcd_file.h"
#include "tests/fixtures/file_bytes.h"
#include "tests/fixtures/jpeg_fixture.h"
#include "tests/fixtures/pcd_fixture.h"

namespace {

// Each benchmark repeats one codec operation on a file in the temporary folder and reports pixels
// per second. Decoding to 24 bits and encoding at quality 75 each have a twin that makes the
// libjpeg calls directly. The JPEG reading benchmarks share one generated photograph, while the
// writing ones build their source before the timed loop and delete their output after it. Opening,
// reading and writing files happens inside the loops on both sides of a pair, so the ratio within
// a pair says more than a single time.
constexpr uint32_t kWidth = 4000, kHeight = 3000;

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

// The photograph at quality 75 with the library's defaults, as cjpeg writes it.
const std::string& PhotoJpeg() {
  // A function-local static: the first caller generates and encodes the picture, and later calls
  // only return its path.
  static const std::string path = [] {
    JpegFixture f;
    f.width = kWidth, f.height = kHeight, f.quality = 75;
    f.samples = PhotoRgb(kWidth, kHeight);
    const std::string p = TempPath("lumora-bench-photo.jpg");
    WriteFileBytes(p, EncodeJpeg(f));
    return p;
  }();
  return path;
}

void BM_ReadJpegConverter(benchmark::State& state) {
  for (auto _ : state) {
    // A new slot each pass, so no block is carried over from the previous iteration;
    // BM_LibraryDecode likewise makes a new vector each time.
    DibSlot slot;
    if (ReadJpegFile(PhotoJpeg(), slot, kJpegConverter, 24) != 1) state.SkipWithError("read");
    benchmark::DoNotOptimize(slot.get());
  }
  // Each iteration counts 12,000,000 pixels. The product starts from the 64-bit iteration count,
  // so it does not wrap at 32 bits.
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_ReadJpegConverter)->Unit(benchmark::kMillisecond);

// The library alone: decode to RGB rows in one buffer, as djpeg does before writing them.
void BM_LibraryDecode(benchmark::State& state) {
  for (auto _ : state) {
    std::FILE* f = std::fopen(PhotoJpeg().c_str(), "rb");
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr err;
    // The error handler must be set before jpeg_create_decompress, which may already report
    // through it. The standard one exits the process on a fatal error, so the calls below need no
    // checks.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // output_width is settled by jpeg_start_decompress. Here a row is 4000 * 3 = 12,000 bytes and
    // the whole buffer 36,000,000.
    const size_t row = size_t{cinfo.output_width} * 3;
    std::vector<uint8_t> pixels(row * cinfo.output_height);
    // jpeg_read_scanlines advances output_scanline itself. All rows must be read before
    // jpeg_finish_decompress.
    while (cinfo.output_scanline < cinfo.output_height) {
      JSAMPROW r = pixels.data() + row * cinfo.output_scanline;
      jpeg_read_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    benchmark::DoNotOptimize(pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_LibraryDecode)->Unit(benchmark::kMillisecond);

void BM_ReadJpegQuantised(benchmark::State& state) {
  for (auto _ : state) {
    DibSlot slot;
    if (ReadJpegFile(PhotoJpeg(), slot, kJpegViewer, 8) != 1) state.SkipWithError("read");
    benchmark::DoNotOptimize(slot.get());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_ReadJpegQuantised)->Unit(benchmark::kMillisecond);

void BM_WriteJpegQ75(benchmark::State& state) {
  // The source is made before the loop, so that only the writing is timed.
  const DibSlot photo = PhotoBlock(kWidth, kHeight);
  const TDib dib(photo.get(), false);
  const std::string out = TempPath("lumora-bench-out.jpg");
  for (auto _ : state)
    if (WriteJpegFile(dib, out, JpegWriteOptions{}) != 1) state.SkipWithError("write");
  std::remove(out.c_str());
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_WriteJpegQ75)->Unit(benchmark::kMillisecond);

// The library alone: RGB rows from one buffer to a file at quality 75.
void BM_LibraryEncodeQ75(benchmark::State& state) {
  const std::vector<uint8_t> rgb = PhotoRgb(kWidth, kHeight);
  const std::string out = TempPath("lumora-bench-lib.jpg");
  for (auto _ : state) {
    std::FILE* f = std::fopen(out.c_str(), "wb");
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    // Size, components and colour space come before jpeg_set_defaults, which chooses the file's
    // colour space from them; the quality comes after it, because the defaults reset the
    // quantisation tables.
    cinfo.image_width = kWidth, cinfo.image_height = kHeight;
    cinfo.input_components = 3, cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 75, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
      // JSAMPROW is not const, though the encoder only reads the row. The last row, 2999, starts
      // at byte 35,988,000.
      JSAMPROW r = const_cast<uint8_t*>(rgb.data()) + size_t{kWidth} * 3 * cinfo.next_scanline;
      jpeg_write_scanlines(&cinfo, &r, 1);
    }
    // This writes out what is still buffered, so it must come before fclose.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(f);
  }
  std::remove(out.c_str());
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_LibraryEncodeQ75)->Unit(benchmark::kMillisecond);

void BM_ReadPcdBase(benchmark::State& state) {
  PcdFixture f;
  f.packs[0] = PatternPcdPlanes(0);
  const std::string path = TempPath("lumora-bench.pcd");
  WriteFileBytes(path, MakePcd(f));
  for (auto _ : state) {
    DibSlot slot;
    if (ReadPcdFile(path, slot, 0, 1) != 1) state.SkipWithError("read");
    benchmark::DoNotOptimize(slot.get());
  }
  std::remove(path.c_str());
  // A Photo CD base image is 768 x 512, which makes 393,216 pixels per iteration.
  state.SetItemsProcessed(state.iterations() * 768 * 512);
}
BENCHMARK(BM_ReadPcdBase)->Unit(benchmark::kMillisecond);

}  // namespace
