// Shrinking to fit a square: the fitted sizes, and the box filter's averages at whole and
// fractional edges.
#include "image/scale_fit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(FitSize, KeepsProportionsAndNeverEnlarges) {
  // Shrinking 200 by 128 / 300 gives 85.33, expected as 85. A side that would shrink to 0.01 stays
  // at 1, and 100 x 100 keeps its size inside 128.
  struct Case {
    uint32_t w, h, size, out_w, out_h;
  } cases[] = {
      {300, 200, 128, 128, 85}, {200, 300, 128, 85, 128},    {100, 100, 128, 100, 100},
      {1000, 1, 10, 10, 1},     {4000, 3000, 256, 256, 192},
  };
  for (const Case& c : cases) {
    uint32_t w = 0, h = 0;
    FitSize(c.w, c.h, c.size, w, h);
    EXPECT_EQ(w, c.out_w) << c.w << "x" << c.h;
    EXPECT_EQ(h, c.out_h) << c.w << "x" << c.h;
  }
}

// A one-row 24-bit picture of grey levels.
DibSlot GreyRow(const std::vector<uint8_t>& levels, uint32_t rows = 1) {
  DibSlot slot;
  uint32_t stride = 0;
  uint8_t* top = AllocDib(slot, 24, uint32_t(levels.size()), rows, nullptr, &stride);
  // The rows lie bottom-up in memory, so each further row down the picture starts one stride
  // lower.
  for (uint32_t y = 0; y < rows; ++y)
    for (size_t x = 0; x < levels.size(); ++x)
      for (int c = 0; c < 3; ++c) top[-ptrdiff_t(y * stride) + ptrdiff_t(3 * x) + c] = levels[x];
  return slot;
}

TEST(ScaleToFit, EachPixelIsTheAverageOfTheAreaItCovers) {
  struct Case {
    std::vector<uint8_t> in;
    uint32_t size;
    std::vector<uint8_t> out;
  } cases[] = {
      {{0, 200, 100, 100}, 2, {100, 100}},  // whole pairs
      {{0, 90, 180}, 2, {30, 150}},         // 1.5 pixels each: 0 + 90/2, then 90/2 + 180
      {{255, 255, 255, 255}, 1, {255}},     // no drift on flat areas
  };
  for (const Case& c : cases) {
    // Four equal rows: averaging downwards can't change a level, which leaves only the horizontal
    // weights to be tested.
    const DibSlot src = GreyRow(c.in, 4);
    DibSlot out;
    ASSERT_TRUE(ScaleToFit(TDib(src.get(), false), c.size, out));
    const TDib dib(out.get(), false);
    // The three-pixel case is 3 x 4 fitted to 2, a width of 1.5 that must become 2. Its averages
    // are 45 / 1.5 = 30 and 225 / 1.5 = 150.
    ASSERT_EQ(dib.Width(), int(c.out.size()));
    for (int y = 0; y < dib.Height(); ++y)
      for (size_t x = 0; x < c.out.size(); ++x) EXPECT_EQ(dib.Row(y)[3 * x + 1], c.out[x]) << x;
  }
}

// The colours must be averaged, not the indexes: the mean of 3 and 5 is 4, an entry this table
// doesn't set.
TEST(ScaleToFit, EightBitPicturesAreReadThroughTheirTable) {
  DibSlot src;
  uint8_t* start = nullptr;
  uint8_t* top = AllocDib(src, 8, 2, 1, &start);
  auto* table = reinterpret_cast<RgbQuad*>(start + kDibHeaderSize);
  table[3] = {10, 20, 30, 0};
  table[5] = {30, 40, 50, 0};
  top[0] = 3, top[1] = 5;
  DibSlot out;
  ASSERT_TRUE(ScaleToFit(TDib(src.get(), false), 1, out));
  const TDib dib(out.get(), false);
  EXPECT_EQ(dib.BitsPerPixel(), 24);
  // Blue is (10 + 30) / 2 = 20 and red, two bytes further on, (30 + 50) / 2 = 40.
  EXPECT_EQ(dib.Row(0)[0], 20);
  EXPECT_EQ(dib.Row(0)[2], 40);
}

}  // namespace
