// JPEG pictures decoded smaller by the library for thumbnails and filtered reductions: the
// scale chosen, and results of the same size and nearly the same pixels as a whole decode.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "convert/engine.h"
#include "convert/image_part.h"
#include "convert/output_file.h"
#include "convert/thumbnail.h"
#include "image/jpeg_file.h"
#include "image/png_file.h"
#include "image/resample.h"
#include "image/scale_fit.h"
#include "tests/convert/picture.h"
#include "tests/fixtures/jpeg_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/test_files.h"

namespace {

TEST(JpegShrinkDenominator, LargestScaleThatStillCoversTheWantedSize) {
  struct Case {
    uint32_t w, h, want_w, want_h, margin, denominator;
  } cases[] = {
      {4000, 3000, 1000, 750, 1, 4}, {4000, 3000, 1000, 750, 2, 2}, {6000, 4000, 256, 171, 1, 8},
      {1001, 1001, 126, 126, 1, 8},  // the library rounds up: 1001 / 8 gives 126
      {1000, 1000, 126, 126, 1, 4},  {100, 100, 60, 60, 1, 1},      {100, 40, 10, 30, 1, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(JpegShrinkDenominator(c.w, c.h, c.want_w, c.want_h, c.margin), c.denominator)
        << c.w << "x" << c.h << " for " << c.want_w << "x" << c.want_h << " margin " << c.margin;
}

// Largest and mean difference over every byte of two pictures of the same size.
struct Difference {
  int worst = 0;
  double mean = 0;
};
Difference Compare(const TDib& a, const TDib& b) {
  Difference d;
  long total = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < 3 * a.Width(); ++x) {
      const int v = std::abs(a.Row(y)[x] - b.Row(y)[x]);
      d.worst = std::max(d.worst, v);
      total += v;
    }
  d.mean = double(total) / (3.0 * a.Width() * a.Height());
  return d;
}

// A smooth 1200 x 800 picture of colour waves and a soft disc; orientation 6 stores it turned,
// so that it reads 800 x 1200. (Detail finer than the decode scale differs legitimately: the
// library averages whole 8 x 8 blocks, the filters fractions of them.)
std::string PutPhoto(const TempDir& dir, int orientation) {
  JpegFixture f;
  f.width = 1200, f.height = 800, f.quality = 92;
  for (uint32_t y = 0; y < f.height; ++y)
    for (uint32_t x = 0; x < f.width; ++x) {
      const double r = std::hypot(x - 500.0, y - 350.0);
      const double disc = 80 / (1 + std::exp((r - 200) / 6));
      f.samples.push_back(uint8_t(120 + 80 * std::sin(x / 70.0) + disc / 2));
      f.samples.push_back(uint8_t(130 + 80 * std::cos(y / 55.0) - disc / 2));
      f.samples.push_back(uint8_t(110 + 60 * std::sin((x + y) / 90.0) + disc));
    }
  std::vector<uint8_t> jpeg = EncodeJpeg(f);
  if (orientation != 1) jpeg = WithApp1(jpeg, ExifPayload(orientation));
  const std::string path = dir.file("photo" + std::to_string(orientation) + ".jpg");
  WriteAll(path, jpeg);
  return path;
}

TEST(ShrinkOnLoad, ThumbnailHasTheSizeAndNearlyThePixelsOfAWholeDecode) {
  TempDir dir;
  for (int orientation : {1, 6}) {
    const std::string path = PutPhoto(dir, orientation);
    ThumbnailOptions whole, shrunk;
    shrunk.ShrinkFor = 128;
    DibSlot big, small;
    ASSERT_TRUE(ThumbnailSource(path, whole, big));
    ASSERT_TRUE(ThumbnailSource(path, shrunk, small));
    const TDib read_small(small.get(), false);
    EXPECT_EQ(read_small.Width(), orientation == 1 ? 150 : 100);  // decoded at 1/8
    DibSlot a, b;
    ASSERT_TRUE(ScaleToFit(TDib(big.get(), false), 128, a));
    ASSERT_TRUE(ScaleToFit(read_small, 128, b));
    const TDib ta(a.get(), false), tb(b.get(), false);
    ASSERT_EQ(ta.Width(), tb.Width());
    ASSERT_EQ(ta.Height(), tb.Height());
    EXPECT_EQ(ta.Width(), orientation == 1 ? 128 : 85);
    const Difference d = Compare(ta, tb);
    EXPECT_LE(d.mean, 1.0) << orientation;
    EXPECT_LE(d.worst, 4) << orientation;
  }
}

// The written thumbnail is the area shrink of the decoded picture to the byte, whether it was
// made while the decode ran (upright) or after it (turned); a JPEG whose data ends early gives
// no file and leaves nothing in the folder.
TEST(ShrinkOnLoad, WrittenThumbnailIsTheShrunkDecodeAndNoneForAPartialFile) {
  TempDir dir;
  for (int orientation : {1, 6}) {
    SCOPED_TRACE(orientation);
    const std::string path = PutPhoto(dir, orientation);
    ThumbnailOptions shrunk;
    shrunk.ShrinkFor = 128;
    DibSlot read, expected, written;
    ASSERT_TRUE(ThumbnailSource(path, shrunk, read));
    ASSERT_TRUE(ScaleToFit(TDib(read.get(), false), 128, expected));
    ASSERT_TRUE(WriteThumbnail(path, 128, dir.file("t.png"), {}));
    ASSERT_EQ(ReadPngFile(dir.file("t.png"), written, true), 1);
    const TDib want(expected.get(), false), got(written.get(), false);
    ASSERT_EQ(got.Width(), want.Width());
    ASSERT_EQ(got.Height(), want.Height());
    EXPECT_EQ(Compare(got, want).worst, 0);
  }
  std::vector<uint8_t> bytes = ReadAll(dir.file("photo1.jpg"));
  bytes.resize(bytes.size() / 2);
  const std::filesystem::path part = std::filesystem::path(dir.file("part")) / "part.jpg";
  std::filesystem::create_directory(part.parent_path());
  WriteAll(part.string(), bytes);
  EXPECT_FALSE(WriteThumbnail(part.string(), 128, (part.parent_path() / "p.png").string(), {}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(part.parent_path()), {}), 1);
}

// The engine's filtered reduction of a JPEG against the same filter over the whole decode.
TEST(ShrinkOnLoad, FilteredReductionKeepsTheSizeOfTheWholePicture) {
  TempDir dir;
  const std::string path = PutPhoto(dir, 6);
  DibSlot whole;
  ASSERT_EQ(ReadJpegFile(path, whole, kJpegConverter, 24), 1);
  MessageRecorder boxes;
  struct Case {
    int filter, rate;
  } cases[] = {{kResizeArea, 25}, {kResizeLanczos, 25}, {kResizeLanczos, 30}, {kResizeArea, 12}};
  for (const Case& c : cases) {
    ConversionOptions o;
    o.OutputFormat = kOutputBmp;
    o.ResizeOn = 1, o.ResizeRate = c.rate, o.ResizeFilter = c.filter;
    ConversionEngine(o, {}).ConvertFile(path, dir.file("out.jpg"), "out.jpg", 0, 1);
    const auto got = ReadPicture(dir.file("out.bmp"));
    ASSERT_TRUE(got && got->IsOk());
    const ResizedSize size = ResizedDimensions(c.rate, 800, 1200);
    ASSERT_EQ(got->Width(), int(size.width)) << c.rate;
    ASSERT_EQ(got->Height(), int(size.height)) << c.rate;
    DibSlot reference;
    const auto filter = c.filter == kResizeArea ? ResampleFilter::kArea : ResampleFilter::kLanczos;
    ASSERT_TRUE(ResampleDib(TDib(whole.get(), false), size.width, size.height, filter, reference));
    const Difference d = Compare(TDib(reference.get(), false), *got);
    EXPECT_LE(d.mean, 1.0) << c.filter << " " << c.rate;
    EXPECT_LE(d.worst, 4) << c.filter << " " << c.rate;
  }
  EXPECT_EQ(boxes.count(), 0u);
}

}  // namespace
