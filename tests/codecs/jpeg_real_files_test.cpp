// Every real JPEG file of the shared test set against the bare library: where the library
// decodes a file, the reader gives the same pixels in blue-green-red order, bottom-up; where
// the library refuses it, the reader fails with its box. The committed fuzz seeds must read or
// fail cleanly too.
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>

#include <jpeglib.h>

#include "image/image_texts.h"
#include "image/jpeg_file.h"
#include "image/pcd_file.h"
#include "tests/codecs/codec_test_util.h"
#include "tests/support/message_recorder.h"

namespace {

// The library holds only a pointer to pub, and BareExit casts that pointer back to the whole
// struct. This works because pub is the first member, so keep it first.
struct BareError {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// The library expects error_exit never to return, and its default ends the process. The jump lands
// in BareDecode's setjmp with value 1, so one refused file becomes a result and the loop over
// files goes on.
[[noreturn]] void BareExit(j_common_ptr cinfo) {
  std::longjmp(reinterpret_cast<BareError*>(cinfo->err)->jump, 1);
}

void Quiet(j_common_ptr) {}

// A decode that fails late may already have set the sizes and some samples, so ok must be checked
// before the other fields are used.
struct Bare {
  bool ok = false;
  uint32_t width = 0, height = 0;
  int components = 0;
  std::vector<uint8_t> samples;
};

// The library alone, RGB or grey output, rows from the top. No destructors in the frame.
bool BareDecode(std::FILE* f, Bare* out) {
  jpeg_decompress_struct cinfo;
  BareError err;
  cinfo.err = jpeg_std_error(&err.pub);
  // Both overrides must follow jpeg_std_error, which fills the whole manager with defaults.
  err.pub.error_exit = BareExit;
  err.pub.output_message = Quiet;
  // The jump target is set before the first library call that can report an error. The direct call
  // gives 0 and goes on; an error comes back here with 1.
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_stdio_src(&cinfo, f);
  jpeg_read_header(&cinfo, TRUE);
  jpeg_start_decompress(&cinfo);
  // The output sizes are settled by jpeg_start_decompress, so they can't be read earlier.
  out->width = cinfo.output_width, out->height = cinfo.output_height;
  out->components = cinfo.output_components;
  const size_t row = size_t{out->width} * static_cast<size_t>(out->components);
  out->samples.resize(row * out->height);
  while (cinfo.output_scanline < cinfo.output_height) {
    // Rows are packed without padding, and jpeg_read_scanlines advances output_scanline itself.
    // With 10 RGB pixels a row is 30 bytes, so scanline 2 is written at offset 60.
    JSAMPROW r = out->samples.data() + row * cinfo.output_scanline;
    jpeg_read_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return true;
}

Bare BareDecodeFile(const std::string& path) {
  Bare bare;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return bare;
  bare.ok = BareDecode(f, &bare);
  std::fclose(f);
  return bare;
}

// The extension is matched as a case-sensitive prefix, so ".jp" takes both .jpg and .jpeg. A
// missing folder yields an empty list instead of an exception, which is why callers check that
// files were found.
std::vector<std::string> FilesBelow(const std::filesystem::path& dir, const std::string& ext) {
  std::vector<std::string> files;
  std::error_code ec;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension().string().rfind(ext, 0) == 0)
      files.push_back(e.path().string());
  // Directory order is unspecified; sorting keeps runs and their failure output in the same order.
  std::sort(files.begin(), files.end());
  return files;
}

// Counts grey samples, or whole colour pixels: a pixel with three wrong channels adds one. The
// sizes must already be known to match, since only the bare picture's bounds are used.
size_t DifferingSamples(const TDib& dib, const Bare& bare) {
  size_t wrong = 0;
  for (uint32_t y = 0; y < bare.height; ++y) {
    const uint8_t* want = bare.samples.data() + size_t{y} * bare.width * bare.components;
    const uint8_t* got = dib.Row(static_cast<int>(y));
    for (uint32_t x = 0; x < bare.width; ++x) {
      if (bare.components == 1) {
        wrong += got[x] != want[x];
        continue;
      }
      const uint8_t* w = want + 3 * x;
      const uint8_t* g = got + 3 * x;
      wrong += g[0] != w[2] || g[1] != w[1] || g[2] != w[0];
    }
  }
  return wrong;
}

TEST(RealJpegFiles, MatchTheBareLibrary) {
  LUMORA_REQUIRE_TESTDATA();
  const std::vector<std::string> files = FilesBelow(TestDataDir() / "images" / "jpeg", ".jp");
  ASSERT_GE(files.size(), 20u);
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    const Bare bare = BareDecodeFile(path);
    MessageRecorder boxes;
    DibSlot slot;
    const int result = ReadJpegFile(path, slot, kJpegConverter, 24);
    if (!bare.ok) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(boxes.only_text(), kJpegLibraryErrorText);
      continue;
    }
    // Cut files are decoded as the library completes them, and said to be cut.
    const bool cut = path.find(".truncated.") != std::string::npos;
    ASSERT_EQ(result, cut ? kReadDataEndsEarly : 1);
    EXPECT_EQ(boxes.count(), 0u);
    const TDib dib(slot.get(), false);
    ASSERT_TRUE(dib.IsOk());
    ASSERT_EQ(dib.Width(), int(bare.width));
    ASSERT_EQ(dib.Height(), int(bare.height));
    // One-component files are expected to stay at 8 bits although 24 is passed to the reader.
    EXPECT_EQ(dib.BitsPerPixel(), bare.components == 1 ? 8 : 24);
    EXPECT_EQ(DifferingSamples(dib, bare), 0u);
  }
}

TEST(FuzzSeeds, ReadOrFailCleanly) {
  const std::filesystem::path root = std::filesystem::path(LUMORA_SOURCE_DIR) / "fuzz" / "codecs";
  const std::vector<std::string> jpegs = FilesBelow(root / "corpus_jpeg", ".jpg");
  const std::vector<std::string> pcds = FilesBelow(root / "corpus_pcd", ".pcd");
  EXPECT_FALSE(jpegs.empty());
  EXPECT_FALSE(pcds.empty());
  MessageRecorder boxes;
  for (const std::string& path : jpegs)
    for (int mode : {kJpegViewer, kJpegConverter}) {
      DibSlot slot;
      const bool cut = path.find("truncated") != std::string::npos;
      EXPECT_EQ(ReadJpegFile(path, slot, mode, 8), cut ? kReadDataEndsEarly : 1) << path;
    }
  for (const std::string& path : pcds)
    for (int size = 0; size < 3; ++size) {
      DibSlot slot;
      const int result = ReadPcdFile(path, slot, size, 0);
      EXPECT_TRUE(result == 1 || result == 103) << path << " " << size;
      // Code 103 can come with or without a block, depending on where the file ends, so the block
      // is checked only when there is one.
      if (slot) {
        EXPECT_TRUE(TDib(slot.get(), false).IsOk());
      }
    }
}

}  // namespace
