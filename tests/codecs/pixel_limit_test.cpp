// The pixel limit: a picture of more pixels than the limit is refused before anything is
// allocated for it, with the reader's memory box (or the quiet failure); one at the limit reads.
#include "platform/pixel_limit.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "image/bmp_file.h"
#include "image/image_texts.h"
#include "image/jpeg_file.h"
#include "image/pcd_file.h"
#include "image/png_file.h"
#include "tests/codecs/codec_test_util.h"
#include "tests/fixtures/bmp_fixture.h"
#include "tests/fixtures/jpeg_fixture.h"
#include "tests/fixtures/pcd_fixture.h"
#include "tests/support/message_recorder.h"

namespace {

class PixelLimit : public ::testing::Test {
 protected:
  void TearDown() override { lm_set_max_pixels(0); }
};

TEST_F(PixelLimit, DefaultOpensACameraFileOf150Megapixels) {
  EXPECT_EQ(lm_max_pixels(), LM_DEFAULT_MAX_PIXELS);
  EXPECT_TRUE(lm_pixels_allowed(15000, 10000));
  EXPECT_FALSE(lm_pixels_allowed(30000, 30000));
  EXPECT_FALSE(lm_pixels_allowed(UINT64_C(1) << 40, UINT64_C(1) << 40));  // no overflow
}

TEST_F(PixelLimit, EveryReaderRefusesMoreAndReadsExactly) {
  TempDir dir;
  BmpFixture bmp;
  bmp.bits = 24;
  bmp.width = 40;
  bmp.height = 30;
  WriteAll(dir.file("p.bmp"), MakeBmp(bmp));
  {
    DibSlot source;
    ASSERT_EQ(ReadBmp(dir.file("p.bmp"), source), BmpStatus::kOk);
    ASSERT_TRUE(WritePngFile(TDib(source.get(), false), dir.file("p.png")));
  }
  JpegFixture jpeg;
  jpeg.width = 40;
  jpeg.height = 30;
  jpeg.samples = PhotoRgb(40, 30);
  WriteAll(dir.file("p.jpg"), EncodeJpeg(jpeg));
  PcdFixture pcd;
  pcd.packs[2] = PatternPcdPlanes(2);
  WriteAll(dir.file("p.pcd"), MakePcd(pcd));
  struct Case {
    const char* name;
    uint64_t pixels;
    std::function<bool(const std::string&, DibSlot&)> read;  // true: read
    const char* box;  // the memory box of a refusal, nullptr when the reader shows none
  } cases[] = {
      {"p.bmp", 40 * 30,
       [](const std::string& p, DibSlot& s) { return ReadBmp(p, s) == BmpStatus::kOk; }, nullptr},
      {"p.jpg", 40 * 30,
       [](const std::string& p, DibSlot& s) { return ReadJpegFile(p, s, kJpegViewer, 24) == 1; },
       kMemoryErrorText},
      {"p.png", 40 * 30,
       [](const std::string& p, DibSlot& s) { return ReadPngFile(p, s, false) == 1; },
       kMemoryErrorText},
      {"p.pcd", 192 * 128,
       [](const std::string& p, DibSlot& s) { return ReadPcdFile(p, s, 2, 0) == 1; },
       kMemoryErrorText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const uint64_t limit : {c.pixels, c.pixels - 1}) {
      lm_set_max_pixels(limit);
      MessageRecorder boxes;
      DibSlot slot = SentinelSlot();
      const LmHandle before = slot.get();
      const bool read = c.read(dir.file(c.name), slot);
      EXPECT_EQ(read, limit == c.pixels) << limit;
      if (read) continue;
      EXPECT_EQ(slot.get(), before);
      EXPECT_EQ(boxes.only_text(), c.box ? c.box : "");
    }
  }
}

// Pictures the program makes (rotations, crops, expansions) are held to it as well.
TEST_F(PixelLimit, MadePicturesAreHeldToIt) {
  lm_set_max_pixels(99);
  MessageRecorder boxes;
  DibSlot slot;
  EXPECT_EQ(AllocDib(slot, 24, 10, 10, nullptr, nullptr), nullptr);
  EXPECT_EQ(boxes.only_text(), kMemoryErrorText);
  EXPECT_NE(AllocDib(slot, 24, 9, 11, nullptr, nullptr), nullptr);
}

}  // namespace
