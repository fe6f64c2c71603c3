/*
 * Runs rotation, cropping, reduction and expansion on small generated blocks and compares the
 * results pixel by pixel with the source. Each operation reads a TDib view and puts its result
 * into a DibSlot; on failure it returns 0 and the slot keeps its earlier block. Views made here
 * with false do not own their block, so one made before a successful operation on the same slot
 * must not be used afterwards. MessageRecorder captures the boxes, which lets the tests tell
 * silent refusals from reported ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <tuple>
#include <vector>

#include "image/bmp_file.h"
#include "image/pixel_ops.h"
#include "tests/fixtures/bmp_fixture.h"
#include "tests/support/message_recorder.h"

namespace {

// Members stand in the byte order of a 24-bit pixel, so three bytes can be copied straight from
// this struct into a row.
struct Bgr {
  uint8_t b, g, r;
  bool operator==(const Bgr&) const = default;
};

// A block of `bits` (8 or 24) filled with noise; 8-bit blocks get a ramp table.
DibSlot NoiseDib(uint32_t bits, uint32_t w, uint32_t h, uint32_t seed = 3) {
  DibSlot slot;
  uint8_t* start = nullptr;
  AllocDib(slot, bits, w, h, &start);
  TDib dib(slot.get(), false);
  const std::vector<uint8_t> rows =
      PatternRows(static_cast<uint16_t>(bits), static_cast<int>(w), static_cast<int>(h), seed);
  // Fills the pixel area from its lowest address, which is the bottom row of the picture, in one
  // copy.
  std::memcpy(dib.Bits(), rows.data(), rows.size());
  if (bits == 8) {
    const std::vector<RgbQuad> ramp = RampColours(256);
    // 256 entries of 4 bytes; the table must have full length here.
    std::memcpy(dib.Colors(), ramp.data(), 1024);
  }
  return slot;
}

// A 24-bit block whose pixel (x, y) (y from the top) is colour(x, y).
template <typename Fn>
DibSlot PaintDib(uint32_t w, uint32_t h, Fn colour) {
  DibSlot slot;
  AllocDib(slot, 24, w, h);
  TDib dib(slot.get(), false);
  for (int y = 0; y < dib.Height(); ++y)
    for (int x = 0; x < dib.Width(); ++x) {
      const Bgr c = colour(x, y);
      // Row counts from the top, which hides the bottom-up storage from the colour function.
      std::memcpy(dib.Row(y) + 3 * x, &c, 3);
    }
  return slot;
}

// Works for depths of whole bytes only: the step is 1 at 8 bits and 3 at 24, but would be 0 at 4
// bits.
const uint8_t* PixelAt(const TDib& dib, int x, int y) {
  return dib.Row(y) + x * (dib.BitsPerPixel() / 8);
}

// Takes the pixel size from a alone, so both views must have the same depth. At 8 bits it compares
// table indexes, not colours.
bool SamePixel(const TDib& a, int ax, int ay, const TDib& b, int bx, int by) {
  return std::memcmp(PixelAt(a, ax, ay), PixelAt(b, bx, by), a.BitsPerPixel() / 8) == 0;
}

TEST(RotateDib, ThreeByTwoCorners) {
  DibSlot src = NoiseDib(24, 3, 2);
  TDib s(src.get(), false);
  DibSlot out;
  ASSERT_EQ(RotateDib(s, out, 0), 1);
  TDib cw(out.get(), false);
  ASSERT_EQ(cw.Width(), 2);
  ASSERT_EQ(cw.Height(), 3);
  EXPECT_TRUE(SamePixel(cw, 1, 0, s, 0, 0));  // top right was top left
  // The same slot receives the second result, so cw is not used past this point.
  ASSERT_EQ(RotateDib(s, out, 2), 1);
  TDib ccw(out.get(), false);
  EXPECT_TRUE(SamePixel(ccw, 0, 2, s, 0, 0));  // bottom left was top left
}

// Every pixel where the three formulas put it, at sizes that cross the cache tiles unevenly.
TEST(RotateDib, EveryPixelLandsByTheFormulas) {
  struct Size {
    uint32_t w, h;
  };
  for (uint32_t bits : {8u, 24u}) {
    for (Size size : {Size{1, 1}, Size{3, 2}, Size{130, 67}, Size{64, 129}, Size{5, 200}}) {
      DibSlot src = NoiseDib(bits, size.w, size.h, size.w + size.h);
      TDib s(src.get(), false);
      const int w = s.Width(), h = s.Height();
      for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(testing::Message() << bits << " bits " << w << "x" << h << " kind " << kind);
        DibSlot out;
        ASSERT_EQ(RotateDib(s, out, kind), 1);
        TDib d(out.get(), false);
        ASSERT_EQ(d.Width(), kind == 1 ? w : h);
        ASSERT_EQ(d.Height(), kind == 1 ? h : w);
        // Mismatches are counted and checked once, so a wrong formula gives one failure instead of
        // thousands.
        int wrong = 0;
        for (int i = 0; i < h; ++i)
          for (int j = 0; j < w; ++j) {
            // Kind 0 is a clockwise quarter turn, 1 a half turn and 2 a counterclockwise quarter
            // turn; i is the source row and j the source column. With w = 3 and h = 2, the
            // source's bottom right pixel (j = 2, i = 1) goes to (0, 2), (0, 0) and (1, 0)
            // respectively.
            const int x = kind == 0 ? h - 1 - i : kind == 1 ? w - 1 - j : i;
            const int y = kind == 0 ? j : kind == 1 ? h - 1 - i : w - 1 - j;
            wrong += !SamePixel(d, x, y, s, j, i);
          }
        EXPECT_EQ(wrong, 0);
        // Padding stays zero.
        for (int y = 0; y < d.Height(); ++y)
          for (uint32_t k = static_cast<uint32_t>(d.Width()) * bits / 8; k < d.Stride(); ++k)
            ASSERT_EQ(d.Row(y)[k], 0);
      }
    }
  }
}

TEST(RotateDib, HalfTurnKeepsTheColourTable) {
  // A count of 0 stands for the full 256 entries at 8 bits. With 16, the output still has 256
  // entries, and those from 16 on must be black.
  for (uint32_t clr_used : {0u, 256u, 16u}) {
    SCOPED_TRACE(clr_used);
    DibSlot src = NoiseDib(8, 4, 3);
    TDib s(src.get(), false);
    // Only the count in the header changes; the table bytes stay in place. A fresh view is made
    // below because the count decides where the table ends and the pixels begin.
    const_cast<BitmapInfoHeader&>(s.Info()).biClrUsed = clr_used;  // as a GIF-library block
    TDib view(src.get(), false);
    DibSlot out;
    ASSERT_EQ(RotateDib(view, out, 1), 1);
    TDib d(out.get(), false);
    const uint32_t kept = clr_used ? clr_used : 256;
    EXPECT_EQ(std::memcmp(d.Colors(), view.Colors(), 4 * kept), 0);
    for (uint32_t k = kept; k < 256; ++k) EXPECT_EQ(d.Colors()[k].red, 0);
    EXPECT_EQ(d.Info().biClrUsed, 256u);
  }
}

TEST(RotateDib, SourceMayBeTheSlotsOwnBlock) {
  DibSlot slot = NoiseDib(24, 5, 3);
  std::vector<uint8_t> corner(3);
  {
    TDib s(slot.get(), false);
    // Saved beforehand, because the rotation replaces the very block that s looks at.
    std::memcpy(corner.data(), s.Row(0), 3);
    ASSERT_EQ(RotateDib(s, slot, 0), 1);
  }
  TDib d(slot.get(), false);
  EXPECT_EQ(d.Width(), 3);
  // The top left pixel lands at x = h - 1 - 0 = 2 in the top row.
  EXPECT_EQ(std::memcmp(PixelAt(d, 2, 0), corner.data(), 3), 0);
}

// The first five numbers are the arguments, in zoomed-view coordinates; the last four are the
// expected rectangle in picture pixels.
struct CropCase {
  const char* name;
  int x0, y0, x1, y1, zoom;
  int left, top, width, height;  // 0 width: the crop fails
};

TEST(CropDib, CornersZoomAndClamping) {
  // Both corners are inclusive and are shifted left by zoom: with zoom 2, 10 and 20 become 40 and
  // 80, so the width is 80 - 40 + 1 = 41. Corners are ordered separately on each axis. A rectangle
  // partly outside is cut to columns 0 to 99 and rows 0 to 89; one wholly outside fails.
  const CropCase cases[] = {
      {"zoom 2", 10, 10, 20, 20, 2, 40, 40, 41, 41},
      {"zoom 1", 10, 10, 20, 20, 1, 20, 20, 21, 21},
      {"corners swapped", 20, 5, 10, 15, 0, 10, 5, 11, 11},
      {"both swapped", 20, 15, 10, 5, 0, 10, 5, 11, 11},
      {"one pixel", 7, 9, 7, 9, 0, 7, 9, 1, 1},
      {"clamped to the picture", -5, -8, 500, 400, 0, 0, 0, 100, 90},
      {"beyond the right edge", 100, 0, 120, 10, 0, 0, 0, 0, 0},
      {"beyond the bottom", 0, 90, 10, 95, 0, 0, 0, 0, 0},
      {"left of the picture", -9, 0, -2, 10, 0, 0, 0, 0, 0},
      {"above the picture", 0, -9, 10, -1, 0, 0, 0, 0, 0},
  };
  for (uint32_t bits : {8u, 24u}) {
    DibSlot src = NoiseDib(bits, 100, 90);
    TDib s(src.get(), false);
    for (const CropCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " " << bits);
      DibSlot out;
      // Gives the slot a block to lose, so that a failed crop can be seen to leave it alone.
      ASSERT_NE(AllocDib(out, 8, 1, 1), nullptr);
      const LmHandle before = out.get();
      MessageRecorder boxes;
      const int ok = CropDib(s, out, c.x0, c.y0, c.x1, c.y1, c.zoom);
      // A rectangle outside the picture is refused without a message, unlike an unsupported depth.
      EXPECT_EQ(boxes.count(), 0u);
      if (c.width == 0) {
        EXPECT_EQ(ok, 0);
        EXPECT_EQ(out.get(), before);
        continue;
      }
      ASSERT_EQ(ok, 1);
      TDib d(out.get(), false);
      ASSERT_EQ(d.Width(), c.width);
      ASSERT_EQ(d.Height(), c.height);
      if (bits == 8) {
        EXPECT_EQ(std::memcmp(d.Colors(), s.Colors(), 1024), 0);
      }
      // Opposite corners pin down the offset and the extent; the inner point also catches rows
      // that drift between them.
      EXPECT_TRUE(SamePixel(d, 0, 0, s, c.left, c.top));
      EXPECT_TRUE(
          SamePixel(d, c.width - 1, c.height - 1, s, c.left + c.width - 1, c.top + c.height - 1));
      EXPECT_TRUE(
          SamePixel(d, c.width / 2, c.height / 3, s, c.left + c.width / 2, c.top + c.height / 3));
    }
  }
}

TEST(PixelOps, FourBitSourcesAreRefusedWithAMessage) {
  BmpFixture f;
  f.bits = 4;
  DibSlot src;
  const std::vector<uint8_t> file = MakeBmp(f);
  ASSERT_EQ(ReadBmp(file.data(), file.size(), src), BmpStatus::kOk);
  TDib s(src.get(), false);
  DibSlot current = NoiseDib(24, 2, 2);
  const LmHandle before = current.get();
  MessageRecorder boxes;
  EXPECT_EQ(RotateDib(s, current, 0), 0);
  EXPECT_EQ(CropDib(s, current, 0, 0, 2, 2, 0), 0);
  EXPECT_EQ(current.get(), before);
  ASSERT_EQ(boxes.count(), 2u);
  for (const RecordedBox& box : boxes.boxes()) {
    EXPECT_EQ(box.text, "この色数はサポートしていません");
    EXPECT_EQ(box.caption, "エラー");
  }
  // Reduction and expansion refuse silently.
  EXPECT_EQ(ReduceTo256(s, current), 0);
  // The null second argument means that the caller wants no view of the result.
  EXPECT_EQ(ExpandTo24(s, nullptr, current), 0);
  EXPECT_EQ(boxes.count(), 2u);
  EXPECT_EQ(current.get(), before);
}

TEST(PixelOps, AllocationFailureKeepsTheSlot) {
  DibSlot src8 = NoiseDib(8, 60, 50), src24 = NoiseDib(24, 60, 50);
  TDib s8(src8.get(), false), s24(src24.get(), false);
  DibSlot current = NoiseDib(24, 2, 2);
  const LmHandle before = current.get();
  MessageRecorder boxes;
  // Set only after the sources exist. Even the smallest result, the 8-bit one, needs 40 + 1024 +
  // 60 * 50 = 4064 bytes, so all four calls run into the limit.
  const size_t old_limit = lm_block_set_limit(2000);
  EXPECT_EQ(RotateDib(s24, current, 0), 0);
  EXPECT_EQ(CropDib(s24, current, 0, 0, 59, 49, 0), 0);
  EXPECT_EQ(ReduceTo256(s24, current), 0);
  EXPECT_EQ(ExpandTo24(s8, nullptr, current), 0);
  lm_block_set_limit(old_limit);
  EXPECT_EQ(current.get(), before);
  ASSERT_EQ(boxes.count(), 4u);
  for (const RecordedBox& box : boxes.boxes()) {
    EXPECT_EQ(box.text, "メモリが確保出来ません!!");
    EXPECT_EQ(box.caption, "Error!!");
  }
}

TEST(ExpandTo24, ColoursFromTheTableAndBlackPastIt) {
  DibSlot src = NoiseDib(8, 9, 4);
  TDib full(src.get(), false);
  std::unique_ptr<TDib> view;
  DibSlot out;
  ASSERT_EQ(ExpandTo24(full, &view, out), 1);
  ASSERT_TRUE(view && view->IsOk());
  // The view handed back looks at the slot's own block, not at a copy.
  EXPECT_EQ(view->Handle(), out.get());
  EXPECT_EQ(view->BitsPerPixel(), 24);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 9; ++x) {
      const RgbQuad c = full.Colors()[full.Row(y)[x]];
      const uint8_t* p = PixelAt(*view, x, y);
      ASSERT_EQ(p[0], c.blue);
      ASSERT_EQ(p[1], c.green);
      ASSERT_EQ(p[2], c.red);
    }
  // A table of 4 entries: indexes 4 and up are black.
  const_cast<BitmapInfoHeader&>(full.Info()).biClrUsed = 4;
  // With 4 entries the pixels start at byte 40 + 16 = 56, so the top row of four, at a stride of
  // 12, begins at byte 92. Writing there overwrites former table bytes but leaves entries 0 to 3,
  // in bytes 40 to 55, intact.
  TDib short_table(src.get(), false);
  short_table.Row(0)[0] = 200;
  short_table.Row(0)[1] = 3;
  ASSERT_EQ(ExpandTo24(short_table, &view, out), 1);
  // The OR of the three channels is zero only if each of them is. Index 200 lies past the table,
  // while 3 is its last valid entry.
  EXPECT_EQ(PixelAt(*view, 0, 0)[0] | PixelAt(*view, 0, 0)[1] | PixelAt(*view, 0, 0)[2], 0);
  EXPECT_EQ(PixelAt(*view, 1, 0)[0], short_table.Colors()[3].blue);
}

}  // namespace
