// The 1/8 read from the blocks' first coefficients against the library's own 1/8 decode: the
// same bytes for every layout, sampling and size (those it takes and those it leaves to the
// library), and a stream that ends early, or lacks only its end marker, told as the library
// tells it.
#include <gtest/gtest.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>

#include "image/jpeg_file.h"
#include "tests/codecs/codec_test_util.h"
#include "tests/fixtures/jpeg_fixture.h"

namespace {

// Rows from the top, blue-green-red or grey, and the read's result.
struct Eighth {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;
  int result = 0;
};

struct Refusal {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
};

// The library reading from memory at 1/8 (its memory source ends the way our file source does);
// result 0 when it refuses the stream.
Eighth LibraryEighth(const std::vector<uint8_t>& jpeg) {
  jpeg_decompress_struct c;
  Refusal err;
  c.err = jpeg_std_error(&err.pub);
  err.pub.emit_message = [](j_common_ptr, int) {};
  err.pub.error_exit = [](j_common_ptr ci) {
    std::longjmp(reinterpret_cast<Refusal*>(ci->err)->jump, 1);
  };
  Eighth e;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&c);
    return {};
  }
  jpeg_create_decompress(&c);
  jpeg_mem_src(&c, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&c, TRUE);
  c.scale_num = 1, c.scale_denom = 8;
  if (c.num_components == 3) c.out_color_space = JCS_EXT_BGR;
  jpeg_start_decompress(&c);
  e.width = c.output_width, e.height = c.output_height, e.result = 1;
  const size_t row = size_t{c.output_width} * size_t(c.output_components);
  e.pixels.resize(row * c.output_height);
  while (c.output_scanline < c.output_height) {
    JSAMPROW r = e.pixels.data() + row * c.output_scanline;
    jpeg_read_scanlines(&c, &r, 1);
  }
  jpeg_finish_decompress(&c);
  jpeg_destroy_decompress(&c);
  return e;
}

Eighth OurEighth(const TempDir& dir, const std::vector<uint8_t>& jpeg) {
  const std::string path = dir.file("eighth.jpg");
  WriteAll(path, jpeg);
  JpegShrink shrink;
  shrink.wanted = [](uint32_t, uint32_t, uint32_t& w, uint32_t& h) { w = h = 1; };
  DibSlot slot;
  Eighth e;
  e.result = ReadJpegFile(path, slot, kJpegConverter, 24, false, nullptr, &shrink);
  if (!slot) return e;
  const TDib dib(slot.get(), false);
  e.width = uint32_t(dib.Width()), e.height = uint32_t(dib.Height());
  const size_t row = size_t{e.width} * size_t(dib.BitsPerPixel() / 8);
  for (int y = 0; y < dib.Height(); ++y)
    e.pixels.insert(e.pixels.end(), dib.Row(y), dib.Row(y) + row);
  return e;
}

JpegFixture Photo(uint32_t w, uint32_t h, JpegFixtureSpace space = JpegFixtureSpace::kRgb) {
  JpegFixture f;
  f.width = w, f.height = h, f.space = space;
  const std::vector<uint8_t> rgb = PhotoRgb(w, h);
  if (space == JpegFixtureSpace::kRgb) {
    f.samples = rgb;
  } else {
    for (size_t i = 1; i < rgb.size(); i += 3) f.samples.push_back(rgb[i]);
  }
  return f;
}

TEST(JpegDcDecode, EighthIsTheLibrarysToTheByte) {
  struct Case {
    const char* name;
    JpegFixture f;
  };
  std::vector<Case> cases = {
      {"4:2:0, sizes off the MCU grid", Photo(1001, 777)},
      {"4:4:4", Photo(203, 117)},
      {"grey", Photo(150, 97, JpegFixtureSpace::kGrey)},
      {"4:2:0 with a restart each row", Photo(640, 480)},
      {"4:2:2, left to the library", Photo(320, 200)},
      {"progressive, left to the library", Photo(320, 200)},
      {"quality 100", Photo(400, 300)},
      {"quality 10", Photo(400, 300)},
      {"one pixel", Photo(1, 1)},
  };
  cases[1].f.h_samp = cases[1].f.v_samp = 1;
  cases[3].f.restart_rows = 1;
  cases[4].f.v_samp = 1;
  cases[5].f.progressive = true;
  cases[6].f.quality = 100;
  cases[7].f.quality = 10;
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> jpeg = EncodeJpeg(c.f);
    const Eighth want = LibraryEighth(jpeg), got = OurEighth(dir, jpeg);
    EXPECT_EQ(got.result, 1);
    EXPECT_EQ(got.width, want.width);
    EXPECT_EQ(got.height, want.height);
    EXPECT_TRUE(got.pixels == want.pixels);
  }
}

TEST(JpegDcDecode, StreamsCutShortAreToldAsTheLibraryTellsThem) {
  TempDir dir;
  JpegFixture f = Photo(640, 480);
  const std::vector<uint8_t> plain = EncodeJpeg(f);
  f.restart_rows = 2;
  const std::vector<uint8_t> restarts = EncodeJpeg(f);
  struct Case {
    const char* name;
    const std::vector<uint8_t>* jpeg;
    size_t cut;  // bytes taken off the end
    int result;
  } cases[] = {
      {"without its end marker", &plain, 2, 1},
      {"cut in the middle", &plain, plain.size() / 2, kReadDataEndsEarly},
      {"cut in a restart interval", &restarts, restarts.size() / 3, kReadDataEndsEarly},
      {"cut after a restart marker", &restarts, 0, kReadDataEndsEarly},
  };
  // Just behind the last restart marker but one.
  size_t last = 0;
  for (size_t i = 0; i + 1 < restarts.size(); ++i)
    if (restarts[i] == 0xFF && restarts[i + 1] >= 0xD0 && restarts[i + 1] <= 0xD7) last = i + 2;
  cases[3].cut = restarts.size() - last;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> cut(c.jpeg->begin(), c.jpeg->end() - long(c.cut));
    const Eighth want = LibraryEighth(cut), got = OurEighth(dir, cut);
    EXPECT_EQ(got.result, c.result);
    EXPECT_TRUE(got.pixels == want.pixels);
  }
}

// Streams of other encoders: other tables, restart markers, odd samplings, cut files.
TEST(JpegDcDecode, RealFilesGiveTheLibrarysEighth) {
  LUMORA_REQUIRE_TESTDATA();
  TempDir dir;
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(RealFile("jpeg"))) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".jpg" && ext != ".jpeg") continue;
    SCOPED_TRACE(entry.path().string());
    const std::vector<uint8_t> jpeg = ReadAll(entry.path().string());
    const Eighth want = LibraryEighth(jpeg), got = OurEighth(dir, jpeg);
    ++files;
    if (want.result == 0) continue;  // the library's refusals are the reader's own affair
    EXPECT_NE(got.result, 0);
    EXPECT_EQ(got.width, want.width);
    EXPECT_TRUE(got.pixels == want.pixels);
  }
  EXPECT_GT(files, 10);
}

}  // namespace
