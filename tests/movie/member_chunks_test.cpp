// The chunks a bitmap member has besides its bitmap: the alpha mask ("ALFA") and the media chunk
// ("ediM") it was imported from, in plain and compressed movies alike.
#include <gtest/gtest.h>

#include "image/jpeg_file.h"
#include "image/png_file.h"
#include "tests/fixtures/afterburner_fixture.h"
#include "tests/fixtures/jpeg_fixture.h"
#include "tests/movie/movie_test_util.h"
#include "tests/support/message_recorder.h"

using movie_fixture::BitmapLayout;
using movie_fixture::MovieLayout;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes BlockBytes(const DibSlot& s) {
  const auto* p = static_cast<const uint8_t*>(lm_block_lock(s.get()));
  Bytes b(p, p + lm_block_size(s.get()));
  lm_block_unlock(s.get());
  return b;
}

// An odd width, so that the mask's row padding counts; values that run and values that vary.
BitmapLayout Masked(int depth) {
  BitmapLayout b;
  b.width = 7;
  b.height = 5;
  b.depth = depth;
  for (unsigned y = 0; y < b.height; ++y)
    for (unsigned x = 0; x < b.width; ++x)
      b.alpha_mask.push_back(static_cast<uint8_t>(x < 3 ? 0 : 40 * y + 9 * x));
  return b;
}

struct Opened {
  TempDir dir;
  std::string path;
  MovieFile file;
  CastBitmapList list;
  int result;
  Opened(const Bytes& bytes) : path(dir.file("m.dcr")) {
    WriteAll(path, bytes);
    result = OpenCastList(path, file, list, false, {0, 0});
  }
  Bytes Alpha(size_t i, DibSlot& slot) {
    Bytes alpha;
    EXPECT_EQ(DecodeCastBitmap(i, slot, list, file, palBuiltin1, "", &alpha), 0);
    return alpha;
  }
};

// Both byte orders, plain and compressed.
std::vector<Bytes> Forms(const MovieLayout& desc) {
  std::vector<Bytes> out;
  for (bool be : {true, false}) {
    MovieLayout m = desc;
    m.big_endian = be;
    const Bytes plain = movie_fixture::BuildMovie(m);
    out.push_back(plain);
    out.push_back(movie_fixture::ToAfterburner(plain));
  }
  return out;
}

TEST(AlphaMask, TakesThePlaceOfTheBitmapsOwnAlpha) {
  MessageRecorder boxes;
  MovieLayout desc;
  desc.bitmaps = {Masked(32), Masked(32)};
  desc.bitmaps[1].alpha_mask.clear();  // its alpha is the bitmap's, all 0xFF
  desc.bitmaps[1].coded = false;
  for (const Bytes& form : Forms(desc)) {
    Opened m(form);
    ASSERT_EQ(m.result, 0);
    ASSERT_EQ(m.list.count(), 2u);
    DibSlot with, without;
    EXPECT_EQ(m.Alpha(0, with), desc.bitmaps[0].alpha_mask);
    EXPECT_EQ(m.Alpha(1, without), Bytes(7 * 5, 0xFF));
  }
  EXPECT_EQ(boxes.count(), 0u);
}

Bytes PngBytes(const TempDir& dir, uint32_t w, uint32_t h) {
  const DibSlot photo = PhotoBlock(w, h);
  const TDib dib(photo.get(), false);
  const std::string path = dir.file("p.png");
  EXPECT_TRUE(WritePngFile(dib, path));
  return ReadAll(path);
}

// A member kept only as its imported stream is decoded by the reader of that stream; with a
// bitmap beside it the bitmap is the picture.
TEST(MediaMember, IsDecodedByTheReaderOfItsStream) {
  MessageRecorder boxes;
  TempDir dir;
  JpegFixture jf;
  jf.width = 12;
  jf.height = 9;
  jf.samples = PhotoRgb(12, 9);
  const Bytes jpeg = EncodeJpeg(jf), png = PngBytes(dir, 10, 6);
  DibSlot want_jpeg, want_png;
  WriteAll(dir.file("w.jpg"), jpeg);
  ASSERT_EQ(ReadJpegFile(dir.file("w.jpg"), want_jpeg, kJpegSlideShow, 24), 1);
  ASSERT_EQ(ReadPngMemory(png.data(), png.size(), want_png), 1);

  MovieLayout desc;
  BitmapLayout from_jpeg, from_png = Masked(32), both;
  from_jpeg.omit_bitd = from_png.omit_bitd = true;
  from_jpeg.width = 12, from_jpeg.height = 9, from_jpeg.media = jpeg;
  from_png.width = 10, from_png.height = 6, from_png.media = png;
  from_png.alpha_mask.assign(60, 0);
  from_png.alpha_mask[59] = 200;
  both.width = 8, both.height = 8, both.media = jpeg;
  desc.bitmaps = {both, from_jpeg, from_png};
  for (const Bytes& form : Forms(desc)) {
    Opened m(form);
    ASSERT_EQ(m.result, 0);
    ASSERT_EQ(m.list.count(), 3u);
    DibSlot bitmap, a, b;
    m.Alpha(0, bitmap);
    EXPECT_EQ(Picture(bitmap.get()).width(), 8);
    EXPECT_TRUE(m.Alpha(1, a).empty());
    EXPECT_EQ(BlockBytes(a), BlockBytes(want_jpeg));
    EXPECT_EQ(m.Alpha(2, b), from_png.alpha_mask);
    EXPECT_EQ(BlockBytes(b), BlockBytes(want_png));
  }
  EXPECT_EQ(boxes.count(), 0u);
}

TEST(MediaMember, AStreamOfNoKnownKindIsAReadError) {
  MovieLayout desc;
  BitmapLayout b;
  b.omit_bitd = true;
  b.media = {'B', 'M', 1, 2, 3};
  desc.bitmaps = {b};
  MessageRecorder boxes;
  Opened m(movie_fixture::BuildMovie(desc));
  ASSERT_EQ(m.list.count(), 1u);
  DibSlot slot;
  EXPECT_EQ(DecodeCastBitmap(0, slot, m.list, m.file, palBuiltin1, ""), mvReadError);
  EXPECT_FALSE(slot);
  EXPECT_EQ(boxes.only_text(), "ファイルリードエラー!!");
}

}  // namespace
