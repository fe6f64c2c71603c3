/*
 * Writes small synthetic pictures as JPEG and checks the results by reading them back, scanning
 * the bytes for frame markers or comparing file sizes. Colour checks use tolerances because the
 * compression is lossy. The failure tests check the return value together with the recorded
 * message boxes and with what is left on disk. Each test works in its own temporary folder, and a
 * recorder must exist before the call whose boxes it is to catch.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "image/image_texts.h"
#include "image/jpeg_file.h"
#include "tests/codecs/codec_test_util.h"
#include "tests/fixtures/jpeg_fixture.h"
#include "tests/support/message_recorder.h"

namespace {

DibSlot Solid24(uint32_t w, uint32_t h, uint8_t b, uint8_t g, uint8_t r) {
  DibSlot slot;
  uint32_t stride = 0;
  uint8_t* top = AllocDib(slot, 24, w, h, nullptr, &stride);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      // The block is stored bottom-up, so moving down the picture means subtracting the stride
      // from the top row. Pixel x 2, y 1 lies at top - stride + 6.
      uint8_t* px = top - size_t{y} * stride + 3 * x;
      px[0] = b, px[1] = g, px[2] = r;
    }
  return slot;
}

// The scan covers compressed data too, yet finds no false frame marker there: the format follows a
// 0xFF data byte with 0x00. Writing the bound as i + 1 keeps an empty vector from wrapping below
// zero.
bool HasMarker(const std::vector<uint8_t>& bytes, uint8_t marker) {
  for (size_t i = 0; i + 1 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && bytes[i + 1] == marker) return true;
  return false;
}

TEST(WriteJpegFile, PureRedRoundTripsInBlueFirstOrder) {
  TempDir dir;
  const DibSlot red = Solid24(32, 24, 0, 0, 255);
  const std::string path = dir.file("red.jpg");
  MessageRecorder boxes;
  ASSERT_EQ(WriteJpegFile(TDib(red.get(), false), path, JpegWriteOptions{}), 1);
  DibSlot back;
  ASSERT_EQ(ReadJpegFile(path, back, kJpegConverter, 24), 1);
  const TDib dib(back.get(), false);
  ASSERT_EQ(dib.Width(), 32);
  ASSERT_EQ(dib.Height(), 24);
  for (int y = 0; y < 24; y += 5)
    for (int x = 0; x < 32; x += 5) {
      const uint8_t* px = Bgr(dib, x, y);
      // Swapped channels would put 255 here and fail at once, while the margin of 8 leaves room
      // for compression loss.
      EXPECT_LE(px[0], 8);
      EXPECT_LE(px[1], 8);
      EXPECT_GE(px[2], 247);
    }
  EXPECT_EQ(boxes.count(), 0u);
}

// Rows go top first: a picture whose top half is white and bottom half black stays so.
TEST(WriteJpegFile, KeepsRowOrder) {
  TempDir dir;
  DibSlot slot = Solid24(16, 32, 0, 0, 0);
  const TDib src(slot.get(), false);
  // One row is 16 pixels of 3 bytes, so 48 bytes. The edge at row 16 falls on a boundary of the 8
  // by 8 blocks, which keeps black and white from blurring into each other.
  for (int y = 0; y < 16; ++y) std::memset(src.Row(y), 255, 48);
  const std::string path = dir.file("half.jpg");
  ASSERT_EQ(WriteJpegFile(src, path, JpegWriteOptions{}), 1);
  DibSlot back;
  ASSERT_EQ(ReadJpegFile(path, back, kJpegConverter, 24), 1);
  const TDib dib(back.get(), false);
  EXPECT_GT(Bgr(dib, 8, 2)[1], 240);
  EXPECT_LT(Bgr(dib, 8, 29)[1], 15);
}

TEST(WriteJpegFile, ProgressiveAndQuality) {
  TempDir dir;
  const DibSlot photo = PhotoBlock(128, 96);
  const TDib src(photo.get(), false);
  // 0xC0 marks a baseline frame and 0xC2 a progressive one.
  struct Case {
    int quality, progressive;
    uint8_t sof;
  } cases[] = {{75, 0, 0xC0}, {75, 1, 0xC2}, {10, 0, 0xC0},
               {95, 0, 0xC0}, {0, 0, 0xC0},  {75, 2, 0xC0}};  // only 1 selects progressive
  std::vector<size_t> sizes;
  for (const Case& c : cases) {
    JpegWriteOptions s;
    s.quality = c.quality;
    s.progressive = c.progressive;
    // Each case overwrites the same file, so its bytes are read before the next write.
    const std::string path = dir.file("q.jpg");
    ASSERT_EQ(WriteJpegFile(src, path, s), 1);
    const std::vector<uint8_t> bytes = ReadAll(path);
    EXPECT_TRUE(HasMarker(bytes, c.sof)) << c.quality << " " << c.progressive;
    EXPECT_EQ(HasMarker(bytes, 0xC2), c.sof == 0xC2);
    sizes.push_back(bytes.size());
  }
  // The indexes follow the order of cases: 0 is quality 75, 2 is 10, 3 is 95 and 4 is 0, all of
  // them baseline, so only quality affects the size.
  EXPECT_LT(sizes[2], sizes[0]);
  EXPECT_LT(sizes[0], sizes[3]);
  EXPECT_LT(sizes[4], sizes[2]);  // quality 0 is taken as 1
}

TEST(WriteJpegFile, EightBitSourceIsExpandedToColour) {
  TempDir dir;
  DibSlot slot;
  uint8_t* start = nullptr;
  uint32_t stride = 0;
  uint8_t* top = AllocDib(slot, 8, 16, 16, &start, &stride);
  // The colour table starts right after the 40-byte header.
  auto* table = reinterpret_cast<RgbQuad*>(start + 40);
  table[0] = {255, 0, 0, 0};  // blue
  table[1] = {0, 255, 0, 0};  // green
  // Only the lower eight rows get index 1. The blue expected at row 2 relies on the upper rows
  // still holding index 0 from the allocation.
  for (uint32_t y = 8; y < 16; ++y) std::memset(top - y * stride, 1, 16);
  const std::string path = dir.file("eight.jpg");
  ASSERT_EQ(WriteJpegFile(TDib(slot.get(), false), path, JpegWriteOptions{}), 1);
  DibSlot back;
  ASSERT_EQ(ReadJpegFile(path, back, kJpegConverter, 24), 1);
  const TDib dib(back.get(), false);
  ASSERT_EQ(dib.BitsPerPixel(), 24);
  EXPECT_GT(Bgr(dib, 4, 2)[0], 230);
  EXPECT_LT(Bgr(dib, 4, 2)[1], 30);
  EXPECT_GT(Bgr(dib, 4, 13)[1], 230);
  EXPECT_LT(Bgr(dib, 4, 13)[0], 30);
}

TEST(WriteJpegFile, RefusesOtherDepthsAndUnopenablePaths) {
  TempDir dir;
  // A 4-bit block, built by hand: the writer takes 8 and 24 bits only.
  const DibHeaders h = BuildDibHeaders(4, 4, 4);
  // Room for the 40-byte header, 16 colour entries of 4 bytes (64 bytes) and the pixels.
  DibSlot four(lm_block_alloc(40 + 64 + h.header.biSizeImage));
  std::memcpy(lm_block_lock(four.get()), &h.header, 40);
  {
    // The inner scope ends this recorder before the loop below creates its own.
    MessageRecorder boxes;
    EXPECT_EQ(WriteJpegFile(TDib(four.get(), false), dir.file("f.jpg"), JpegWriteOptions{}), 0);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "True ColorのＢＭＰ or ２５６色のＢＭＰではありません！！ ");
    EXPECT_EQ(boxes.boxes()[0].caption, "エラー");
    EXPECT_FALSE(std::filesystem::exists(dir.file("f.jpg")));
  }
  // A FIFO with no reader must neither block the open nor be removed.
  const std::string fifo = dir.file("fifo.jpg");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const DibSlot red = Solid24(4, 4, 0, 0, 255);
  for (const std::string& bad : {dir.file("no/such/folder/x.jpg"), fifo}) {
    MessageRecorder boxes;
    EXPECT_EQ(WriteJpegFile(TDib(red.get(), false), bad, JpegWriteOptions{}), 0);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, "can't open " + bad + "\n");
    EXPECT_EQ(boxes.boxes()[0].caption, "Error!!");
  }
  // A writer that cleaned up after the failure by deleting its path, or put a regular file there,
  // would fail here.
  EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
}

TEST(WriteJpegFile, FailedExpansionKeepsExistingFile) {
  TempDir dir;
  DibSlot eight;
  ASSERT_NE(AllocDib(eight, 8, 64, 64), nullptr);
  const std::string path = dir.file("old.jpg");
  WriteAll(path, {1, 2, 3});
  MessageRecorder boxes;
  // The source block is allocated before the limit drops. Its 24-bit copy needs 64 * 64 * 3 =
  // 12288 bytes for pixels alone, so the expansion is what fails.
  const size_t old_limit = lm_block_set_limit(1000);
  EXPECT_EQ(WriteJpegFile(TDib(eight.get(), false), path, JpegWriteOptions{}), 0);
  // Restored before the ASSERT below, which returns from the test on failure and would leave the
  // low limit to later tests.
  lm_block_set_limit(old_limit);
  ASSERT_EQ(boxes.count(), 2u);  // the expansion's memory box, then the writer's
  EXPECT_EQ(boxes.boxes()[0].text, kMemoryErrorText);
  EXPECT_EQ(boxes.boxes()[1].text, "Error Make256ToTrueDib");
  EXPECT_EQ(boxes.boxes()[1].caption, "Info!!");
  EXPECT_EQ(ReadAll(path).size(), 3u);
}

// A library error while compressing fails with the writer's box and leaves no file; the
// process goes on.
TEST(WriteJpegFile, CompressionErrorsLeaveNoFile) {
  TempDir dir;
  // Wider than the library's 65500 limit: refused when compression starts.
  const DibSlot wide = Solid24(65535, 1, 9, 9, 9);
  const std::string path = dir.file("wide.jpg");
  MessageRecorder boxes;
  EXPECT_EQ(WriteJpegFile(TDib(wide.get(), false), path, JpegWriteOptions{}), 0);
  EXPECT_EQ(boxes.only_text(), FormatWithPath(kCantOpenFormat, path));
  // Checking the whole folder also catches a partial file left under another name.
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
