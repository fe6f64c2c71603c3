/*
 * Fixes the arithmetic of packed DIBs, from header fields to allocated block sizes. Two tests work
 * on headers alone; the others call AllocDib, whose failures must leave the slot as it was and
 * show a message box, which MessageRecorder captures.
 */
#include "image/packed_dib.h"

#include <gtest/gtest.h>

#include "tests/support/message_recorder.h"

namespace {

struct HeaderCase {
  uint32_t bits, width, height, stride, size_image, clr_used;
};

TEST(BuildDibHeaders, StridesAndCounts) {
  // Rows are rounded up to a multiple of four bytes. In the last case only the low 16 bits of
  // 0x10003 count, giving a width of 3 and a stride of 12.
  const HeaderCase cases[] = {
      {8, 640, 480, 640, 307200, 256},
      {24, 641, 1, 1924, 1924, 0},  // 1923 bytes of pixels padded to 1924
      {24, 3, 2, 12, 24, 0},        // 9 bytes of pixels, 3 of padding
      {8, 1, 5, 4, 20, 256},        // one pixel wide
      {24, 0x10003, 2, 12, 24, 0},  // width taken as 16 bits
  };
  for (const auto& c : cases) {
    const DibHeaders h = BuildDibHeaders(c.bits, c.width, c.height);
    EXPECT_EQ(h.stride, c.stride) << c.bits << " " << c.width;
    EXPECT_EQ(h.header.biSizeImage, c.size_image);
    EXPECT_EQ(h.header.biClrUsed, c.clr_used);
    EXPECT_EQ(h.header.biSize, 40u);
    EXPECT_EQ(h.header.biPlanes, 1);
  }
}

TEST(DibEntryCount, FollowsClrUsedThenBitCount) {
  BitmapInfoHeader bi{};
  bi.biBitCount = 8;
  EXPECT_EQ(DibEntryCount(bi), 256u);
  bi.biClrUsed = 16;
  EXPECT_EQ(DibEntryCount(bi), 16u);
  bi = {};
  bi.biBitCount = 24;
  EXPECT_EQ(DibEntryCount(bi), 0u);
}

TEST(AllocDib, BlockSizesAndTopRow) {
  DibSlot slot;
  uint8_t* start = nullptr;
  uint32_t stride = 0;
  uint8_t* top = AllocDib(slot, 24, 3, 2, &start, &stride);
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(lm_block_size(slot.get()), 40u + 24u);
  EXPECT_EQ(stride, 12u);
  // Rows are stored bottom up, so the top row of two comes last: after the header, with no colour
  // table at 24 bits, and one stride of 12.
  EXPECT_EQ(top, start + 40 + 12);

  ASSERT_NE(AllocDib(slot, 8, 1, 7), nullptr);
  EXPECT_EQ(lm_block_size(slot.get()), 40u + 1024u + 4u * 7u);
}

TEST(AllocDib, FailureKeepsSlotAndShowsMemoryBox) {
  DibSlot slot;
  ASSERT_NE(AllocDib(slot, 8, 4, 4), nullptr);
  LmHandle before = slot.get();
  MessageRecorder boxes;
  const size_t old_limit = lm_block_set_limit(1000);
  EXPECT_EQ(AllocDib(slot, 24, 100, 100), nullptr);
  // Restored first, so that the next two calls fail because of their dimensions and not the limit.
  // Cut to 16 bits, 70000 would pass as 4464.
  lm_block_set_limit(old_limit);
  EXPECT_EQ(AllocDib(slot, 24, 70000, 1), nullptr);
  EXPECT_EQ(AllocDib(slot, 24, 0, 1), nullptr);
  EXPECT_EQ(slot.get(), before);
  ASSERT_EQ(boxes.count(), 3u);
  EXPECT_EQ(boxes.boxes()[0].text, "メモリが確保出来ません!!");
  EXPECT_EQ(boxes.boxes()[0].caption, "Error!!");
}

}  // namespace
