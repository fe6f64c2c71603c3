#include <gtest/gtest.h>

#include "image/image_texts.h"
#include "image/pcd_file.h"
#include "platform/message_box.h"
#include "tests/codecs/codec_test_util.h"
#include "tests/fixtures/pcd_fixture.h"
#include "tests/support/message_recorder.h"

namespace {

std::string WritePcd(const TempDir& dir, const PcdFixture& f, const std::string& name = "p.pcd") {
  const std::string path = dir.file(name);
  WriteAll(path, MakePcd(f));
  return path;
}

PcdFixture Uniform(uint8_t y, uint8_t c1, uint8_t c2) {
  PcdFixture f;
  for (int i = 0; i < 3; ++i) f.packs[i] = UniformPcdPlanes(i, y, c1, c2);
  return f;
}

TEST(ReadPcdFile, ConvertsTheWorkedPixel) {
  TempDir dir;
  const std::string path = WritePcd(dir, Uniform(128, 156, 156));
  MessageRecorder boxes;
  DibSlot slot;
  ASSERT_EQ(ReadPcdFile(path, slot, 2, 0), 1);
  const TDib dib(slot.get(), false);
  ASSERT_EQ(dib.BitsPerPixel(), 24);
  for (auto [x, y] : {std::pair{0, 0}, {191, 127}, {100, 57}, {191, 0}}) {
    const uint8_t* px = Bgr(dib, x, y);
    EXPECT_EQ(px[2], 208);
    EXPECT_EQ(px[1], 156);
    EXPECT_EQ(px[0], 174);
  }
  EXPECT_EQ(boxes.count(), 0u);
}

// Clamping at both ends, negative sums included.
TEST(ReadPcdFile, ClampsToTheChannelRange) {
  TempDir dir;
  struct Case {
    uint8_t y, c1, c2, b, g, r;
  } cases[] = {{0, 0, 0, 0, 194, 0}, {255, 255, 255, 255, 194, 255}, {0, 255, 255, 220, 0, 215}};
  for (const Case& c : cases) {
    DibSlot slot;
    ASSERT_EQ(ReadPcdFile(WritePcd(dir, Uniform(c.y, c.c1, c.c2)), slot, 2, 0), 1);
    const uint8_t* px = Bgr(TDib(slot.get(), false), 10, 10);
    EXPECT_EQ(px[0], c.b) << int(c.y);
    EXPECT_EQ(px[1], c.g) << int(c.y);
    EXPECT_EQ(px[2], c.r) << int(c.y);
  }
}

TEST(ReadPcdFile, SizesAndOrientations) {
  TempDir dir;
  struct Case {
    int size;
    uint8_t orientation;
    int width, height;
  } cases[] = {{0, 0, 768, 512},   {1, 0, 384, 256}, {2, 0, 192, 128}, {7, 0, 768, 512},
               {-1, 0, 768, 512},  {2, 1, 128, 192}, {2, 2, 192, 128}, {2, 3, 128, 192},
               {1, 0xFD, 256, 384}};  // only the low two bits count
  for (const Case& c : cases) {
    PcdFixture f = Uniform(90, 130, 140);
    const int index = c.size == 1 || c.size == 2 ? c.size : 0;
    f.orientation[index] = c.orientation;
    DibSlot slot;
    ASSERT_EQ(ReadPcdFile(WritePcd(dir, f), slot, c.size, 0), 1) << c.size;
    const TDib dib(slot.get(), false);
    EXPECT_EQ(dib.Width(), c.width) << c.size << " " << int(c.orientation);
    EXPECT_EQ(dib.Height(), c.height) << c.size << " " << int(c.orientation);
  }
}

// Orientation 1 turns the stored picture a quarter counter-clockwise: its top-right corner
// comes to the top left; 3 turns it clockwise, its bottom-left corner to the top left.
TEST(ReadPcdFile, RotatesUpright) {
  TempDir dir;
  PcdFixture f = Uniform(16, 156, 156);
  std::vector<uint8_t>& y = f.packs[2].y;
  y[191] = 255;            // top right
  y[127 * 192 + 0] = 200;  // bottom left
  struct Case {
    uint8_t orientation;
    int x, y;  // where the bright top-right pixel ends
  } cases[] = {{0, 191, 0}, {1, 0, 0}, {2, 0, 127}, {3, 127, 191}};
  for (const Case& c : cases) {
    f.orientation[2] = c.orientation;
    DibSlot slot;
    ASSERT_EQ(ReadPcdFile(WritePcd(dir, f), slot, 2, 0), 1);
    const TDib dib(slot.get(), false);
    EXPECT_GT(Bgr(dib, c.x, c.y)[1], 200) << int(c.orientation);
  }
}

// Chroma of a group's lower row is its own sample, the upper row the mean with the group
// above; odd columns take the mean of their neighbours, the last pair repeats.
TEST(ReadPcdFile, InterpolatesChroma) {
  TempDir dir;
  PcdFixture f = Uniform(128, 0, 0);
  PcdPlanes& p = f.packs[2];
  for (int k = 0; k < 64; ++k)
    for (int i = 0; i < 96; ++i) p.c1[k * 96 + i] = static_cast<uint8_t>(60 + 2 * i + 4 * (k % 8));
  DibSlot slot;
  ASSERT_EQ(ReadPcdFile(WritePcd(dir, f), slot, 2, 0), 1);
  const TDib dib(slot.get(), false);
  // With Y 128 and C2 0, blue is clamp((178048 + 2271 C1 - 353784) >> 8) >> 2.
  auto blue = [](int c1) { return std::clamp((178048 + 2271 * c1 - 353784) >> 8, 0, 1023) >> 2; };
  struct Case {
    int x, y, c1;
  } cases[] = {
      {0, 0, 60},     // group 0: the previous row is the row itself
      {1, 1, 61},     // lower row, odd column: mean of 60 and 62
      {4, 3, 64},     // group 1 lower row, column 2 sample: 60 + 4 + 4
      {4, 2, 62},     // group 1 upper row: (64 + 60 + 1) / 2
      {5, 2, 63},     // (62 + 60 + 66 + 64 + 2) / 4
      {191, 1, 250},  // last pair: the last sample
      {190, 3, 254},  // group 1, last pair
      {190, 2, 252},  // upper row of the last pair: (250 + 254 + 1) / 2
  };
  for (const Case& c : cases) EXPECT_EQ(Bgr(dib, c.x, c.y)[0], blue(c.c1)) << c.x << "," << c.y;
}

TEST(ReadPcdFile, RefusalsByQuietFlag) {
  TempDir dir;
  PcdFixture bad = Uniform(1, 2, 3);
  bad.signature = false;
  const std::string not_pcd = WritePcd(dir, bad, "bad.pcd");
  // A converter's byte after the signature in a file too short for the three packs.
  PcdFixture stray = Uniform(1, 2, 3);
  stray.after_signature = 6;
  stray.truncate_at = 0x30000 + 768 * 512 * 3 / 2 - 1;
  const std::string short_stray = WritePcd(dir, stray, "stray.pcd");
  const std::string missing = dir.file("gone.pcd");
  struct Case {
    std::string path;
    int code;
    std::string text;
  } cases[] = {
      {missing, 100, "can't open " + missing + "\n"},
      {not_pcd, 102, not_pcd + " は、ＰＣＤ画像ファイルではありません!!"},
      {short_stray, 102, short_stray + " は、ＰＣＤ画像ファイルではありません!!"},
  };
  for (const Case& c : cases)
    for (int quiet : {0, 1}) {
      MessageRecorder boxes;
      DibSlot slot = SentinelSlot();
      const LmHandle before = slot.get();
      EXPECT_EQ(ReadPcdFile(c.path, slot, 0, quiet), quiet ? 0 : c.code);
      EXPECT_EQ(slot.get(), before);
      if (quiet) {
        EXPECT_EQ(boxes.count(), 0u);
        continue;
      }
      ASSERT_EQ(boxes.count(), 1u);
      EXPECT_EQ(boxes.boxes()[0].text, c.text);
      EXPECT_EQ(boxes.boxes()[0].caption, "Error!!");
      EXPECT_EQ(boxes.boxes()[0].flags, unsigned{LM_MB_OK | LM_MB_ICONWARNING});
    }
}

TEST(ReadPcdFile, MemoryFailureKeepsSlot) {
  TempDir dir;
  const std::string path = WritePcd(dir, Uniform(1, 2, 3));
  for (int quiet : {0, 1}) {
    DibSlot slot = SentinelSlot();
    const LmHandle before = slot.get();
    MessageRecorder boxes;
    const size_t old_limit = lm_block_set_limit(10000);
    EXPECT_EQ(ReadPcdFile(path, slot, 2, quiet), quiet ? 0 : 101);
    lm_block_set_limit(old_limit);
    EXPECT_EQ(slot.get(), before);
    EXPECT_EQ(boxes.only_text(), quiet ? "" : "メモリが確保出来ません!!");
  }
}

// A short read inside the pack shows its box in both modes and leaves the block read so far.
TEST(ReadPcdFile, TruncatedFilesReport103) {
  TempDir dir;
  struct Case {
    size_t cut;
    uint8_t orientation;
    int width;
  } cases[] = {
      {0x2000 + 192 * 3 * 10 + 50, 0, 192},  // inside the luma
      {0x2000 + 192 * 3 * 64 - 10, 0, 192},  // inside the last C2 row
      {0x2000 + 192 * 3 * 10, 1, 128},       // rotated all the same, still a failure
      {3590, 0, 0},                          // before the orientation block: nothing allocated
  };
  for (const Case& c : cases)
    for (int quiet : {0, 1}) {
      PcdFixture f = Uniform(200, 128, 128);
      f.orientation[2] = c.orientation;
      f.truncate_at = c.cut;
      MessageRecorder boxes;
      DibSlot slot = SentinelSlot();
      const LmHandle before = slot.get();
      EXPECT_EQ(ReadPcdFile(WritePcd(dir, f), slot, 2, quiet), 103) << c.cut;
      ASSERT_EQ(boxes.count(), 1u);
      EXPECT_EQ(boxes.boxes()[0].text, "ファイルリードエラー!!");
      EXPECT_EQ(boxes.boxes()[0].caption, "Error!!");
      if (c.width == 0) {
        EXPECT_EQ(slot.get(), before);
        continue;
      }
      const TDib dib(slot.get(), false);
      ASSERT_TRUE(dib.IsOk());
      EXPECT_EQ(dib.Width(), c.width);
      if (c.orientation != 0) continue;
      EXPECT_EQ(Bgr(dib, 3, 0)[0], 200);  // luma read, never converted
      if (c.cut < 0x2000 + 192 * 3 * 11) {
        EXPECT_EQ(Bgr(dib, 3, 0)[1], 0);    // no chroma pass ran
        EXPECT_EQ(Bgr(dib, 60, 20)[0], 0);  // past the cut: still zero
        EXPECT_EQ(Bgr(dib, 3, 21)[0], 0);
      } else {
        EXPECT_EQ(Bgr(dib, 3, 0)[1], 128);  // the first chroma, stored raw
      }
    }
}

// The real file, written by a converter, carries 0x06 after "PCD_IPI" and holds all three
// packs: it reads as a landscape picture at all three sizes, and the sizes agree with each
// other (a misplaced pack or plane would not).
TEST(ReadPcdFile, RealFileAtThreeSizes) {
  LUMORA_REQUIRE_TESTDATA();
  const std::string path = RealFile("pcd/pillow/hopper.pcd");
  DibSlot slots[3];
  for (int size = 0; size < 3; ++size) {
    MessageRecorder boxes;
    ASSERT_EQ(ReadPcdFile(path, slots[size], size, 1), 1);
    const TDib dib(slots[size].get(), false);
    EXPECT_EQ(dib.Width(), int(kPcdWidths[size]));
    EXPECT_EQ(dib.Height(), int(kPcdHeights[size]));
    EXPECT_EQ(boxes.count(), 0u);
  }
  const TDib base(slots[0].get(), false), small(slots[2].get(), false);
  double total = 0;
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 192; ++x)
      for (int ch = 0; ch < 3; ++ch) {
        int sum = 0;
        for (int dy = 0; dy < 4; ++dy)
          for (int dx = 0; dx < 4; ++dx) sum += Bgr(base, 4 * x + dx, 4 * y + dy)[ch];
        total += std::abs(sum / 16 - Bgr(small, x, y)[ch]);
      }
  EXPECT_LT(total / (128 * 192 * 3), 12.0);
}

}  // namespace
