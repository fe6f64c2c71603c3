/*
 * Checks the steps that work on a picture in memory: finding the part inside a dark border,
 * computing a resized size, shrinking, enlarging, and writing a part to a file. Pictures are built
 * from a function of x and y, so the expected pixels can be worked out by hand. A DibSlot owns the
 * picture block and a TDib made with false only looks at it, so the slot must live longer than the
 * view. Message boxes are recorded, because failures are told to the user as well as returned.
 */
#include "convert/image_part.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "convert/convert_texts.h"
#include "settings/view_settings.h"
#include "tests/convert/picture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/test_files.h"

namespace {

const Bgr kBlack{0, 0, 0};
const Bgr kGrey{128, 128, 128};

// The border has the same thickness on all four sides; the grey inside runs from border to w -
// border - 1 and to h - border - 1.
DibSlot Bordered(int w, int h, int border) {
  return MakePicture(w, h, [=](int x, int y) {
    const bool inside = x >= border && x < w - border && y >= border && y < h - border;
    return inside ? kGrey : kBlack;
  });
}

// The expected edges are inclusive, so a part is right - left + 1 wide.
struct PartCase {
  const char* what;
  int w, h;
  std::function<Bgr(int, int)> colour;
  ImagePart expected;
};

TEST(FindImagePart, FollowsTheBorderRules) {
  // In the first case grey fills columns 10 to 89 and rows 10 to 69, but the part found is 10 to
  // 88 by 11 to 69: right and top lie one pixel inside the grey. The same offsets turn the single
  // column 3, rows 2 to 3, into right 2 and bottom 3 against left 3 and top 3, and such empty
  // ranges fall back to the full size.
  const PartCase cases[] = {
      {"black border of 10",
       100,
       80,
       [](int x, int y) { return x >= 10 && x < 90 && y >= 10 && y < 70 ? kGrey : kBlack; },
       {10, 11, 88, 69}},
      {"all background keeps its size",
       30,
       20,
       [](int, int) {
         // Not black, yet within the default background bounds, so no edge is found and the full
         // 30x20 stays.
         return Bgr{5, 16, 0};
       },
       {0, 0, 29, 19}},
      {"no border: right stays at the edge, top at 0",
       8,
       6,
       [](int, int) { return kGrey; },
       {0, 0, 7, 5}},
      {"only the top row: right ignores it, bottom <= top gives the full height",
       10,
       5,
       [](int x, int y) { return y == 0 && x == 4 ? kGrey : kBlack; },
       {0, 0, 9, 4}},
      {"a single pixel column: right <= left gives the full width",
       10,
       6,
       [](int x, int y) { return x == 3 && y >= 2 && y <= 3 ? kGrey : kBlack; },
       {0, 0, 9, 5}},
  };
  for (const PartCase& c : cases) {
    DibSlot slot = MakePicture(c.w, c.h, c.colour);
    TDib dib(slot.get(), false);
    const ImagePart p = FindImagePart(dib, TViewSettings{});
    EXPECT_EQ(p.left, c.expected.left) << c.what;
    EXPECT_EQ(p.top, c.expected.top) << c.what;
    EXPECT_EQ(p.right, c.expected.right) << c.what;
    EXPECT_EQ(p.bottom, c.expected.bottom) << c.what;
  }
}

TEST(BackgroundPixel, ComparesTheLowBytesOfTheBounds) {
  TViewSettings s;
  // 266 cut to a byte is 10. Compared as a whole number it would lie above the high bound of 20,
  // and no red value could match.
  s.PcdRLow = 256 + 10;  // low byte 10
  s.PcdRHigh = 20;
  // Both bounds are inclusive: red 10 and red 20 pass, red 9 does not.
  EXPECT_TRUE(BackgroundPixel(s, 0, 0, 10));
  EXPECT_TRUE(BackgroundPixel(s, 16, 16, 20));
  EXPECT_FALSE(BackgroundPixel(s, 0, 0, 9));
  EXPECT_FALSE(BackgroundPixel(s, 17, 0, 15));  // blue above 16
}

// 0.7 in single precision is slightly too small, so 100 pixels give 69.9999988, which is cut to
// 69. Rounding the product back to single precision would give 70, so its type matters. 1.1 is
// slightly too large and gives 110. A result may be 0, as for 1% of 50.
TEST(ResizedDimensions, UsesTheSinglePrecisionRate) {
  struct Case {
    int rate;
    uint32_t in, out;
  } cases[] = {{70, 100, 69},   {110, 100, 110}, {33, 10, 3}, {200, 3, 6}, {50, 6, 3},
               {100, 641, 641}, {0, 100, 0},     {1, 50, 0},  {999, 2, 19}};
  for (const Case& c : cases) {
    EXPECT_EQ(ResizedDimensions(c.rate, c.in, c.in).width, c.out) << c.rate << "% of " << c.in;
  }
}

TEST(ReduceImage, SeventyPercentOfAHundredIsSixtyNine) {
  MessageRecorder boxes;
  DibSlot src = MakePicture(100, 100, [](int x, int y) {
    return Bgr{static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7};
  });
  TDib view(src.get(), false);
  DibSlot out;
  ASSERT_EQ(ReduceImage(70, view, out), 1);
  TDib r(out.get(), false);
  // The real picture must have the size ResizedDimensions gives, not the 70 one would expect.
  EXPECT_EQ(r.Width(), 69);
  EXPECT_EQ(r.Height(), 69);
  EXPECT_EQ(r.BitsPerPixel(), 24);
  EXPECT_EQ(boxes.count(), 0u);
}

TEST(ReduceImage, FoldsSkippedPixelsAndDropsSkippedRows) {
  const uint8_t values[] = {0, 10, 20, 30, 40, 50};
  DibSlot src = MakePicture(6, 2, [&](int x, int y) {
    // The extra 100 marks row 0: if that row were used or mixed in, the values below would be far
    // higher.
    const uint8_t v = static_cast<uint8_t>(values[x] + (y == 0 ? 100 : 0));  // row 0 is skipped
    return Bgr{v, v, v};
  });
  TDib view(src.get(), false);
  DibSlot out;
  ASSERT_EQ(ReduceImage(50, view, out), 1);
  TDib r(out.get(), false);
  ASSERT_EQ(r.Width(), 3);
  ASSERT_EQ(r.Height(), 1);
  // Each pair of columns is averaged: (0 + 10) / 2 = 5, then (20 + 30) / 2 = 25 and (40 + 50) / 2
  // = 45.
  EXPECT_EQ(PixelAt(r, 0, 0), (Bgr{5, 5, 5}));
  EXPECT_EQ(PixelAt(r, 1, 0), (Bgr{25, 25, 25}));
  EXPECT_EQ(PixelAt(r, 2, 0), (Bgr{45, 45, 45}));
  // The source is read, never folded in place.
  TDib again(src.get(), false);
  EXPECT_EQ(PixelAt(again, 1, 1), (Bgr{10, 10, 10}));
}

TEST(EnlargeImage, DoubleSizeLeavesLastColumnAndRowBlack) {
  DibSlot src = MakePicture(3, 2, [](int x, int y) {
    // Row 0 holds 40, 80, 120 and row 1 holds 140, 180, 220, far enough apart to tell a copy from
    // an average.
    const uint8_t v = static_cast<uint8_t>(40 + 40 * x + 100 * y);
    return Bgr{v, static_cast<uint8_t>(v + 1), static_cast<uint8_t>(v + 2)};
  });
  TDib view(src.get(), false);
  DibSlot out;
  ASSERT_EQ(EnlargeImage(200, view, out), 1);
  TDib r(out.get(), false);
  ASSERT_EQ(r.Width(), 6);
  ASSERT_EQ(r.Height(), 4);
  // The last column and row would need a source neighbour to the right or below, which does not
  // exist, so they stay black.
  for (int y = 0; y < 4; ++y) EXPECT_EQ(PixelAt(r, 5, y), kBlack) << y;
  for (int x = 0; x < 6; ++x) EXPECT_EQ(PixelAt(r, x, 3), kBlack) << x;
  // Row 0: copies with averages between; row 1 blends source row 1 with row 0; row 2 copies.
  EXPECT_EQ(PixelAt(r, 0, 0), (Bgr{40, 41, 42}));
  // Halfway between two source columns: (40 + 80) / 2 = 60.
  EXPECT_EQ(PixelAt(r, 1, 0), (Bgr{60, 61, 62}));
  EXPECT_EQ(PixelAt(r, 2, 0), (Bgr{80, 81, 82}));
  EXPECT_EQ(PixelAt(r, 0, 2), (Bgr{140, 141, 142}));
  // Halfway between two source rows: (40 + 140) / 2 = 90.
  EXPECT_EQ(PixelAt(r, 0, 1), (Bgr{90, 91, 92}));
}

// At this rate no pixel falls between two source pixels, so the black edge of the double size must
// not appear.
TEST(EnlargeImage, HundredPercentIsAnIdenticalCopy) {
  DibSlot src = MakePicture(7, 5, [](int x, int y) {
    return Bgr{static_cast<uint8_t>(x * 30), static_cast<uint8_t>(y * 40), 99};
  });
  TDib view(src.get(), false);
  DibSlot out;
  ASSERT_EQ(EnlargeImage(100, view, out), 1);
  TDib r(out.get(), false);
  ASSERT_EQ(r.Width(), 7);
  ASSERT_EQ(r.Height(), 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) EXPECT_EQ(PixelAt(r, x, y), PixelAt(view, x, y));
  }
}

TEST(Resize, RefusesWhatItCannotBuild) {
  DibSlot src = MakePicture(10, 10, [](int, int) { return kGrey; });
  TDib view(src.get(), false);
  DibSlot indexed = MakeIndexed(10, 10, [](int, int) { return uint8_t{3}; });
  TDib view8(indexed.get(), false);
  struct Case {
    const char* what;
    std::function<int(DibSlot&)> run;
    // A null text marks the case that runs out of memory; the loop then lowers the block limit for
    // it.
    const char* text;
  } cases[] = {
      {"rate 0", [&](DibSlot& o) { return ReduceImage(0, view, o); },
       convert_text::kResizeToNothing},
      {"rate too small for the picture", [&](DibSlot& o) { return ReduceImage(5, view, o); },
       convert_text::kResizeToNothing},
      {"8-bit source", [&](DibSlot& o) { return EnlargeImage(150, view8, o); },
       kUnsupportedDepthText},
      {"no memory", [&](DibSlot& o) { return EnlargeImage(999, view, o); }, nullptr},
  };
  for (const Case& c : cases) {
    MessageRecorder boxes;
    // The source pictures are built before the limit drops, so only the block for the result is
    // refused. The call returns the old limit.
    const size_t limit = c.text ? 0 : lm_block_set_limit(64);
    DibSlot out;
    EXPECT_EQ(c.run(out), 0) << c.what;
    // Put back before the next case, since the limit would otherwise hit every later picture.
    if (!c.text) lm_block_set_limit(limit);
    // A refused resize must leave the output slot empty as well as return 0.
    EXPECT_FALSE(out) << c.what;
    EXPECT_EQ(boxes.only_text(), c.text ? c.text : convert_text::kResizeMemory) << c.what;
    if (!boxes.boxes().empty()) {
      EXPECT_EQ(boxes.boxes()[0].caption, "エラー");
    }
  }
}

TEST(WriteImagePart, WritesTheRectangleUnderTheOutputName) {
  TempDir dir;
  DibSlot src = Bordered(40, 30, 5);
  TDib view(src.get(), false);
  const ImagePart part = FindImagePart(view, TViewSettings{});
  MessageRecorder boxes;
  bool written = false;
  // The name comes in with the input's extension and format 0 turns it into .bmp. The part is
  // columns 5 to 33 and rows 6 to 24, so the file holds 29x19 pixels.
  ASSERT_EQ(WriteImagePart(dir.file("pic.pcd"), view, part, TViewSettings{}, 0, &written), 1);
  EXPECT_TRUE(written);
  EXPECT_EQ(boxes.count(), 0u);
  auto out = ReadPicture(dir.file("pic.bmp"));
  ASSERT_TRUE(out);
  EXPECT_EQ(out->Width(), part.right - part.left + 1);
  EXPECT_EQ(out->Height(), part.bottom - part.top + 1);
  EXPECT_EQ(out->BitsPerPixel(), 24);
  EXPECT_EQ(PixelAt(*out, 0, 0), kGrey);
  // No file may stay behind under the .part name once the picture is written.
  EXPECT_FALSE(std::filesystem::exists(dir.file("pic.bmp.part")));
}

TEST(WriteImagePart, ReportsAFailedWriteAndAMissingBlock) {
  DibSlot src = Bordered(20, 20, 2);
  TDib view(src.get(), false);
  const ImagePart part = FindImagePart(view, TViewSettings{});
  {
    MessageRecorder boxes;
    // Starts as true, so the check below proves that the call sets it to false.
    bool written = true;
    // The result is 1 even though nothing was written: a failed write shows only in written, while
    // 0 stands for the missing block below.
    EXPECT_EQ(WriteImagePart("/nonexistent-folder/x.bmp", view, part, {}, 0, &written), 1);
    EXPECT_FALSE(written);
    EXPECT_EQ(boxes.only_text(), "ファイルが開けません！！");
    EXPECT_EQ(boxes.boxes()[0].caption, "エラー");
  }
  {
    MessageRecorder boxes;
    TempDir dir;
    // The source picture already exists, so the low limit hits only the block for the part.
    const size_t limit = lm_block_set_limit(64);
    EXPECT_EQ(WriteImagePart(dir.file("x.bmp"), view, part, {}, 0), 0);
    lm_block_set_limit(limit);
    EXPECT_EQ(boxes.only_text(), "メモリが確保出来ません!!");
    EXPECT_EQ(boxes.boxes()[0].caption, "Error!!");
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.bmp")));
  }
}

}  // namespace
