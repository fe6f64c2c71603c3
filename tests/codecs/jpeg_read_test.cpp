#include <gtest/gtest.h>

#include <set>

#include "image/image_texts.h"
#include "image/jpeg_file.h"
#include "tests/codecs/codec_test_util.h"
#include "tests/fixtures/jpeg_fixture.h"
#include "tests/support/message_recorder.h"

namespace {

std::vector<uint8_t> SolidRgb(uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b) {
  std::vector<uint8_t> px;
  for (uint32_t i = 0; i < w * h; ++i) px.insert(px.end(), {r, g, b});
  return px;
}

std::string WriteTemp(const TempDir& dir, const std::string& name,
                      const std::vector<uint8_t>& bytes) {
  const std::string path = dir.file(name);
  WriteAll(path, bytes);
  return path;
}

// Libjpeg's reference pictures: the integer DCT of the baseline and the progressive stream both
// give exactly the reference PPM; the arithmetic-coded copy gives the same pixels as its twin.
TEST(ReadJpegFile, ReferencePixelsExactly) {
  LUMORA_REQUIRE_TESTDATA();
  const Ppm ref = ReadPpm(RealFile("jpeg/ijg/testimg.ppm"));
  ASSERT_EQ(ref.width, 227u);
  for (const char* name : {"jpeg/ijg/testorig.jpg", "jpeg/ijg/testprog.jpg"}) {
    MessageRecorder boxes;
    DibSlot slot;
    ASSERT_EQ(ReadJpegFile(RealFile(name), slot, kJpegConverter, 24), 1) << name;
    const TDib dib(slot.get(), false);
    ASSERT_EQ(dib.BitsPerPixel(), 24);
    ASSERT_EQ(dib.Width(), 227);
    ASSERT_EQ(dib.Height(), 149);
    size_t wrong = 0;
    for (int y = 0; y < 149; ++y)
      for (int x = 0; x < 227; ++x) {
        const uint8_t* want = &ref.rgb[(size_t(y) * 227 + x) * 3];
        const uint8_t* got = Bgr(dib, x, y);
        wrong += got[2] != want[0] || got[1] != want[1] || got[0] != want[2];
      }
    EXPECT_EQ(wrong, 0u) << name;
    EXPECT_EQ(boxes.count(), 0u);
  }
  DibSlot ari, huff;
  ASSERT_EQ(ReadJpegFile(RealFile("jpeg/libjpeg-turbo/testimgari.jpg"), ari, kJpegConverter, 24),
            1);
  ASSERT_EQ(ReadJpegFile(RealFile("jpeg/libjpeg-turbo/testimgint.jpg"), huff, kJpegConverter, 24),
            1);
  const TDib a(ari.get(), false), h(huff.get(), false);
  ASSERT_EQ(a.BlockSize(), h.BlockSize());
  EXPECT_EQ(std::memcmp(a.Bits(), h.Bits(), a.Stride() * 149), 0);
}

TEST(ReadJpegFile, StreamBehind128ByteHeader) {
  TempDir dir;
  JpegFixture f;
  f.samples = SolidRgb(16, 16, 0, 0, 255);
  const std::vector<uint8_t> stream = EncodeJpeg(f);
  ASSERT_EQ(std::string(stream.begin() + 6, stream.begin() + 10), "JFIF");
  // The header put in front of a copy: GCC 12 reports false overflows or bounds for a copy into
  // a sized vector (-O3) or an append to the header (-O2, fortified), GCC bug 107852.
  std::vector<uint8_t> behind = stream;
  behind.insert(behind.begin(), 128, 0x55);
  std::vector<uint8_t> fifj = behind;
  std::memcpy(&fifj[134], "FIFJ", 4);  // an APP0 of another name: still a stream at 128
  for (const auto& bytes : {stream, behind, fifj}) {
    MessageRecorder boxes;
    DibSlot slot;
    ASSERT_EQ(ReadJpegFile(WriteTemp(dir, "h.jpg", bytes), slot, kJpegViewer, 24), 1);
    const TDib dib(slot.get(), false);
    EXPECT_EQ(dib.Width(), 16);
    EXPECT_GT(Bgr(dib, 5, 5)[0], 240);
    EXPECT_EQ(boxes.count(), 0u);
  }
}

TEST(ReadJpegFile, GreyBecomesEightBitsWithRamp) {
  TempDir dir;
  JpegFixture f;
  f.space = JpegFixtureSpace::kGrey;
  for (uint32_t i = 0; i < 256; ++i) f.samples.push_back(static_cast<uint8_t>(i));
  const std::string path = WriteTemp(dir, "g.jpg", EncodeJpeg(f));
  for (int mode : {kJpegViewer, kJpegSlideShow, kJpegConverter}) {
    DibSlot slot;
    ASSERT_EQ(ReadJpegFile(path, slot, mode, 24), 1);
    const TDib dib(slot.get(), false);
    ASSERT_EQ(dib.BitsPerPixel(), 8);
    ASSERT_EQ(dib.NumColors(), 256u);
    for (int i = 0; i < 256; ++i) {
      const RgbQuad c = dib.Colors()[i];
      ASSERT_TRUE(c.blue == i && c.green == i && c.red == i && c.reserved == 0) << i;
    }
    EXPECT_NEAR(dib.Row(15)[15], 255, 6);
    EXPECT_NEAR(dib.Row(0)[0], 0, 6);
  }
}

// On a palette screen the viewer and the slide show get the library's 256 colours; the batch
// converter always gets 24 bits, and so does everyone on a true-colour screen.
TEST(ReadJpegFile, QuantisedOnlyForPaletteScreensOutsideConverter) {
  TempDir dir;
  JpegFixture f;
  f.width = 96, f.height = 64;
  f.samples = PhotoRgb(f.width, f.height);
  const std::string path = WriteTemp(dir, "photo.jpg", EncodeJpeg(f));
  struct Case {
    int mode, screen_bits, want_bits;
  } cases[] = {{kJpegViewer, 8, 8},
               {kJpegSlideShow, 4, 8},
               {kJpegConverter, 8, 24},
               {kJpegViewer, 16, 24},
               {kJpegSlideShow, 24, 24}};
  for (const Case& c : cases) {
    DibSlot slot;
    ASSERT_EQ(ReadJpegFile(path, slot, c.mode, c.screen_bits), 1);
    const TDib dib(slot.get(), false);
    ASSERT_EQ(dib.BitsPerPixel(), c.want_bits) << c.mode << " " << c.screen_bits;
    if (c.want_bits != 8) continue;
    std::set<uint8_t> used;
    for (int y = 0; y < dib.Height(); ++y)
      for (int x = 0; x < dib.Width(); ++x) used.insert(dib.Row(y)[x]);
    const RgbQuad* table = dib.Colors();
    // Entries beyond the library's colour count stay black.
    const uint8_t top = *used.rbegin();
    for (int i = top + 1; i < 256; ++i)
      EXPECT_TRUE(table[i].red == 0 && table[i].green == 0 && table[i].blue == 0) << i;
    EXPECT_GT(used.size(), 32u);
  }
}

// The colour map follows the blue-first pixel order: a blue picture gets a blue entry.
TEST(ReadJpegFile, QuantisedColourMapIsBlueFirst) {
  TempDir dir;
  JpegFixture f;
  f.samples = SolidRgb(16, 16, 0, 0, 255);
  DibSlot slot;
  ASSERT_EQ(ReadJpegFile(WriteTemp(dir, "b.jpg", EncodeJpeg(f)), slot, kJpegViewer, 8), 1);
  const TDib dib(slot.get(), false);
  ASSERT_EQ(dib.BitsPerPixel(), 8);
  const RgbQuad c = dib.Colors()[dib.Row(8)[8]];
  EXPECT_GT(c.blue, 230);
  EXPECT_LT(c.red, 25);
}

// Four-component files become 24-bit RGB; the Adobe convention stores inverted inks.
TEST(ReadJpegFile, CmykAndYcckBecomeRgb) {
  TempDir dir;
  struct Case {
    JpegFixtureSpace space;
    uint8_t c, m, y, k;  // as stored (inverted: 255 is no ink)
    uint8_t b, g, r;
  } cases[] = {
      {JpegFixtureSpace::kCmyk, 255, 0, 0, 255, 0, 0, 255},          // magenta + yellow: red
      {JpegFixtureSpace::kYcck, 0, 0, 255, 255, 255, 0, 0},          // cyan + magenta: blue
      {JpegFixtureSpace::kCmyk, 255, 255, 255, 128, 128, 128, 128},  // half black
  };
  for (const Case& c : cases) {
    JpegFixture f;
    f.space = c.space;
    for (int i = 0; i < 256; ++i) f.samples.insert(f.samples.end(), {c.c, c.m, c.y, c.k});
    MessageRecorder boxes;
    DibSlot slot;
    ASSERT_EQ(ReadJpegFile(WriteTemp(dir, "k.jpg", EncodeJpeg(f)), slot, kJpegViewer, 8), 1);
    const TDib dib(slot.get(), false);
    ASSERT_EQ(dib.BitsPerPixel(), 24);
    const uint8_t* px = Bgr(dib, 7, 7);
    EXPECT_NEAR(px[0], c.b, 8);
    EXPECT_NEAR(px[1], c.g, 8);
    EXPECT_NEAR(px[2], c.r, 8);
    EXPECT_EQ(boxes.count(), 0u);
  }
}

// Cut streams decode to their full size without a box, and the result says that the data
// ended early; a stream that lacks only its end marker is whole.
TEST(ReadJpegFile, TruncatedStreamsDecodeSilently) {
  LUMORA_REQUIRE_TESTDATA();
  for (const char* name : {"jpeg/wuffs/peacock.default.truncated.jpeg",
                           "jpeg/wuffs/peacock.progressive.truncated.jpeg"}) {
    MessageRecorder boxes;
    DibSlot slot;
    EXPECT_EQ(ReadJpegFile(RealFile(name), slot, kJpegViewer, 24), kReadDataEndsEarly) << name;
    DibSlot full;
    ASSERT_EQ(ReadJpegFile(RealFile("jpeg/wuffs/peacock.default.jpeg"), full, kJpegViewer, 24), 1);
    EXPECT_EQ(TDib(slot.get(), false).Width(), TDib(full.get(), false).Width());
    EXPECT_EQ(TDib(slot.get(), false).Height(), TDib(full.get(), false).Height());
    EXPECT_EQ(boxes.count(), 0u);
  }
  TempDir dir;
  JpegFixture f;
  f.width = f.height = 64;
  f.samples = PhotoRgb(64, 64);
  std::vector<uint8_t> bytes = EncodeJpeg(f);
  MessageRecorder boxes;
  DibSlot whole;
  bytes.resize(bytes.size() - 2);
  EXPECT_EQ(ReadJpegFile(WriteTemp(dir, "no-end.jpg", bytes), whole, kJpegViewer, 24), 1);
  bytes.resize(bytes.size() / 2);
  DibSlot slot;
  EXPECT_EQ(ReadJpegFile(WriteTemp(dir, "cut.jpg", bytes), slot, kJpegViewer, 24),
            kReadDataEndsEarly);
  EXPECT_EQ(TDib(slot.get(), false).Height(), 64);
  EXPECT_EQ(boxes.count(), 0u);
}

// Library errors: the box shows in every mode, the slot keeps its block when nothing was
// allocated yet.
TEST(ReadJpegFile, LibraryErrorsShowBoxAndKeepSlot) {
  TempDir dir;
  const std::string text_file =
      WriteTemp(dir, "notes.jpg", std::vector<uint8_t>(300, static_cast<uint8_t>('x')));
  std::vector<std::string> paths = {text_file};
  if (!TestDataDir().empty()) {
    paths.push_back(RealFile("jpeg/libjpeg-turbo/testorig12.jpg"));
    paths.push_back(RealFile("jpeg/libjpeg-turbo/monkey12.jpg"));
  }
  for (const std::string& path : paths)
    for (int mode : {kJpegViewer, kJpegSlideShow, kJpegConverter}) {
      DibSlot slot = SentinelSlot();
      const LmHandle before = slot.get();
      MessageRecorder boxes;
      EXPECT_EQ(ReadJpegFile(path, slot, mode, 8), 0) << path;
      EXPECT_EQ(slot.get(), before);
      ASSERT_EQ(boxes.count(), 1u) << path << " mode " << mode;
      EXPECT_EQ(boxes.boxes()[0].text, kJpegLibraryErrorText);
      EXPECT_EQ(boxes.boxes()[0].caption, "エラー発生！！");
      EXPECT_EQ(boxes.boxes()[0].text, "ＪＰＥＧファイルを読み込み中にエラーが発生しました");
    }
}

// Corrupt real files must end in a result, never a crash; broken data after the header
// leaves the new, partly filled block.
TEST(ReadJpegFile, CorruptFilesEndCleanly) {
  LUMORA_REQUIRE_TESTDATA();
  for (const char* name : {"jpeg/wuffs/artificial-jpeg/hippopotamus-bad-comment-length.jpeg",
                           "jpeg/wuffs/artificial-jpeg/hippopotamus-sof-dht-swap.jpeg",
                           "jpeg/wuffs/peacock.s-very-weird.jpeg"}) {
    MessageRecorder boxes;
    DibSlot slot = SentinelSlot();
    const int result = ReadJpegFile(RealFile(name), slot, kJpegViewer, 8);
    EXPECT_TRUE(result == 0 || result == 1) << name;
    if (result == 1) {
      EXPECT_TRUE(TDib(slot.get(), false).IsOk());
    } else {
      EXPECT_EQ(boxes.only_text(), kJpegLibraryErrorText);
    }
  }
}

TEST(ReadJpegFile, ErrorAfterAllocationLeavesPartialBlock) {
  TempDir dir;
  JpegFixture f;
  f.width = f.height = 64;
  f.samples = SolidRgb(64, 64, 200, 10, 10);
  std::vector<uint8_t> bytes = EncodeJpeg(f);
  // Overwrite the middle of the entropy-coded data with a marker the decoder must refuse.
  const size_t sos = [&] {
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
      if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA) return i;
    return size_t{0};
  }();
  ASSERT_GT(sos, 0u);
  const size_t at = (sos + bytes.size()) / 2;
  bytes[at] = 0xFF, bytes[at + 1] = 0xC0;  // a second frame header inside the scan
  DibSlot slot = SentinelSlot();
  const LmHandle before = slot.get();
  MessageRecorder boxes;
  const int result = ReadJpegFile(WriteTemp(dir, "broken.jpg", bytes), slot, kJpegViewer, 24);
  ASSERT_EQ(result, 0);
  {
    EXPECT_NE(slot.get(), before);
    const TDib dib(slot.get(), false);
    ASSERT_TRUE(dib.IsOk());
    EXPECT_EQ(dib.Width(), 64);
    EXPECT_GT(Bgr(dib, 0, 0)[2], 150);  // the first rows were decoded
  }
}

// A stream of hundreds of scans costs a pass over the picture each; beyond 500 it is refused as
// a library error, while an ordinary progressive stream reads.
TEST(ReadJpegFile, ScanFloodIsRefused) {
  TempDir dir;
  JpegFixture f;
  f.space = JpegFixtureSpace::kGrey;
  f.samples.assign(256, 77);
  f.every_scan = true;
  MessageRecorder boxes;
  DibSlot slot = SentinelSlot();
  const LmHandle before = slot.get();
  EXPECT_EQ(ReadJpegFile(WriteTemp(dir, "scans.jpg", EncodeJpeg(f)), slot, kJpegSlideShow, 24), 0);
  EXPECT_EQ(slot.get(), before);
  EXPECT_EQ(boxes.only_text(), kJpegLibraryErrorText);
}

TEST(ReadJpegFile, OpenFailuresAndShortFiles) {
  TempDir dir;
  const std::string missing = dir.file("none.jpg");
  for (int mode : {kJpegViewer, kJpegSlideShow, kJpegConverter}) {
    MessageRecorder boxes;
    DibSlot slot = SentinelSlot();
    const LmHandle before = slot.get();
    EXPECT_EQ(ReadJpegFile(missing, slot, mode, 24), 0);
    EXPECT_EQ(slot.get(), before);
    if (mode == kJpegSlideShow) {
      EXPECT_EQ(boxes.count(), 0u);
    } else {
      ASSERT_EQ(boxes.count(), 1u);
      EXPECT_EQ(boxes.boxes()[0].text, "can't open " + missing + "\n");
      EXPECT_EQ(boxes.boxes()[0].caption, "Error!!");
    }
  }
  // Too short to hold the header test's bytes: a failure without any box.
  MessageRecorder boxes;
  DibSlot slot;
  EXPECT_EQ(ReadJpegFile(WriteTemp(dir, "tiny.jpg", {0xFF, 0xD8, 0xFF}), slot, kJpegViewer, 24), 0);
  EXPECT_EQ(boxes.count(), 0u);
  EXPECT_FALSE(slot);
}

// Patches the frame header of a small stream to claim another size.
std::vector<uint8_t> ClaimSize(std::vector<uint8_t> bytes, uint16_t w, uint16_t h) {
  for (size_t i = 0; i + 8 < bytes.size(); ++i)
    if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
      bytes[i + 5] = static_cast<uint8_t>(h >> 8), bytes[i + 6] = static_cast<uint8_t>(h);
      bytes[i + 7] = static_cast<uint8_t>(w >> 8), bytes[i + 8] = static_cast<uint8_t>(w);
      break;
    }
  return bytes;
}

// Memory: a header claiming 65500 x 65500 (12.8 GB of pixels) fails at once with the memory box
// (none in the slide show) and the slot untouched; so does any block beyond the limit.
TEST(ReadJpegFile, HugeClaimsFailCleanly) {
  TempDir dir;
  for (bool progressive : {false, true}) {
    JpegFixture f;
    f.samples = SolidRgb(16, 16, 1, 2, 3);
    f.progressive = progressive;
    const std::string path = WriteTemp(dir, "huge.jpg", ClaimSize(EncodeJpeg(f), 65500, 65500));
    for (int mode : {kJpegViewer, kJpegSlideShow, kJpegConverter}) {
      MessageRecorder boxes;
      DibSlot slot = SentinelSlot();
      const LmHandle before = slot.get();
      EXPECT_EQ(ReadJpegFile(path, slot, mode, 24), 0);
      EXPECT_EQ(slot.get(), before);
      if (mode == kJpegSlideShow) {
        EXPECT_EQ(boxes.count(), 0u);
      } else {
        EXPECT_EQ(boxes.only_text(), kMemoryErrorText);
      }
    }
  }
  JpegFixture f;
  f.width = f.height = 64;
  const std::string path = WriteTemp(dir, "small.jpg", EncodeJpeg(f));
  DibSlot slot = SentinelSlot();
  const LmHandle before = slot.get();
  MessageRecorder boxes;
  const size_t old_limit = lm_block_set_limit(1000);
  EXPECT_EQ(ReadJpegFile(path, slot, kJpegViewer, 24), 0);
  lm_block_set_limit(old_limit);
  EXPECT_EQ(slot.get(), before);
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "メモリが確保出来ません!!");
  EXPECT_EQ(boxes.boxes()[0].caption, "Error!!");
}

}  // namespace
