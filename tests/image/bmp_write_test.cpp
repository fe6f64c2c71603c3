/*
 * Checks the bytes a DIB block leaves on disk and the layouts TDib accepts. The writing tests get
 * a block from AllocDib or from a parsed fixture, write it into a TempDir and compare the
 * resulting file with the block or with the original bytes. The view tests give blocks straight to
 * TDib and look at IsOk, at row order and at ownership. A TDib made with false as second argument
 * borrows its block from a DibSlot, so the slot must outlive it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "image/bmp_file.h"
#include "image/dib.h"
#include "tests/fixtures/bmp_fixture.h"
#include "tests/support/test_files.h"

namespace {

// Joins single bytes, lowest first, so neither the host's byte order nor alignment matters;
// offsets 2, 6 and 10 are not multiples of four. Nothing is bounds-checked: at + 3 must lie inside
// b.
uint32_t Le32At(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} | uint32_t{b[at + 1]} << 8 | uint32_t{b[at + 2]} << 16 |
         uint32_t{b[at + 3]} << 24;
}

TEST(BmpWrite, EightBitFileHeader) {
  TempDir dir;
  DibSlot slot;
  ASSERT_NE(AllocDib(slot, 8, 640, 480), nullptr);
  TDib dib(slot.get(), false);
  ASSERT_TRUE(dib.WriteFile(dir.file("a.bmp")));
  const std::vector<uint8_t> file = ReadAll(dir.file("a.bmp"));
  // 14 bytes of file header, 40 of info header, 256 * 4 = 1024 of colour table and 640 * 480 =
  // 307200 of pixels. A fatal assertion, because the lines below index into the file.
  ASSERT_EQ(file.size(), 308278u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(Le32At(file, 2), 308278u);
  EXPECT_EQ(Le32At(file, 6), 0u);
  // Offset of the pixels: 14 + 40 + 1024.
  EXPECT_EQ(Le32At(file, 10), 1078u);
  EXPECT_EQ(std::memcmp(file.data() + 14, lm_block_lock(slot.get()), dib.BlockSize()), 0);
  lm_block_unlock(slot.get());
}

// Written files read back as the same block, padding bytes included; files in the system's
// own form are written back byte for byte.
TEST(BmpWrite, RoundTrips) {
  TempDir dir;
  for (int bits : {1, 4, 8, 24}) {
    SCOPED_TRACE(bits);
    BmpFixture f;
    f.bits = static_cast<uint16_t>(bits);
    // Seven pixels need 1, 4, 7 and 21 bytes at the four depths, in rows of 4, 4, 8 and 24, so
    // most depths have padding to preserve.
    f.width = 7, f.height = 5;
    f.clr_used = bits <= 8 ? (1u << bits) : 0;
    const std::vector<uint8_t> original = MakeBmp(f);
    DibSlot slot;
    ASSERT_EQ(ReadBmp(original.data(), original.size(), slot), BmpStatus::kOk);
    TDib dib(slot.get(), false);
    ASSERT_TRUE(dib.WriteFile(dir.file("r.bmp")));
    EXPECT_EQ(ReadAll(dir.file("r.bmp")), original);

    DibSlot again;
    ASSERT_EQ(ReadBmpFile(dir.file("r.bmp"), again), 1);
    ASSERT_EQ(lm_block_size(again.get()), lm_block_size(slot.get()));
    EXPECT_EQ(std::memcmp(lm_block_lock(again.get()), lm_block_lock(slot.get()),
                          lm_block_size(slot.get())),
              0);
  }
}

TEST(BmpWrite, ReplacesAnExistingFile) {
  TempDir dir;
  // Far longer than the 78 bytes written next, so an overwrite that failed to shorten the file
  // would show in its size.
  WriteAll(dir.file("old.bmp"), std::vector<uint8_t>(100000, 0xAB));
  DibSlot slot;
  ASSERT_NE(AllocDib(slot, 24, 3, 2), nullptr);
  ASSERT_TRUE(WriteBmpFile(slot.get(), dir.file("old.bmp")));
  EXPECT_EQ(ReadAll(dir.file("old.bmp")).size(), 14u + 40u + 24u);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST(BmpWrite, FailuresReturnFalse) {
  TempDir dir;
  DibSlot slot;
  ASSERT_NE(AllocDib(slot, 24, 3, 2), nullptr);
  TDib dib(slot.get(), false);
  EXPECT_FALSE(dib.WriteFile(dir.file("missing/folder/a.bmp")));
  std::filesystem::create_directory(dir.file("taken"));
  EXPECT_FALSE(dib.WriteFile(dir.file("taken")));  // a folder of that name stays
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("taken")));
  // A view without a block has nothing to write, and must not leave an empty file behind.
  EXPECT_FALSE(TDib(nullptr, false).WriteFile(dir.file("b.bmp")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("b.bmp")));
}

// block_size covers header, colour table and rows together; ok is the expected IsOk.
struct ViewCase {
  const char* name;
  uint32_t bi_size;
  int32_t width, height;
  uint16_t bits;
  uint32_t compression, clr_used;
  size_t block_size;
  bool ok;
};

// The view checks a block's layout once, so that its pixel access can stay unchecked.
TEST(TDibView, ChecksTheBlockLayout) {
  // For 24 bits and 3 x 2, a row of 9 bytes is padded to 12, so 40 + 2 * 12 = 64 is just enough
  // and 63 is not. The huge biClrUsed times 4 is 2^32, which wraps to 0 in 32 bits; a size
  // computed that way would wrongly fit the block.
  const ViewCase cases[] = {
      {"24-bit 3 x 2", 40, 3, 2, 24, 0, 0, 64, true},
      {"rows short by one byte", 40, 3, 2, 24, 0, 0, 63, false},
      {"8-bit, 256 entries by the rule", 40, 2, 2, 8, 0, 0, 40 + 1024 + 8, true},
      {"8-bit, table short", 40, 2, 2, 8, 0, 0, 40 + 1020 + 8, false},
      {"8-bit, 2 entries", 40, 2, 2, 8, 0, 2, 40 + 8 + 8, true},
      {"huge biClrUsed", 40, 2, 2, 8, 0, 0x40000000, 40 + 1024 + 8, false},
      {"12-byte header", 12, 2, 2, 24, 0, 0, 64, false},
      {"negative height", 40, 2, -2, 24, 0, 0, 64, false},
      {"zero width", 40, 0, 2, 24, 0, 0, 64, false},
      {"run-length", 40, 2, 2, 8, 1, 0, 40 + 1024 + 8, false},
      {"2 bits", 40, 2, 2, 2, 0, 0, 40 + 16 + 8, false},
      {"32-bit", 40, 2, 2, 32, 0, 0, 40 + 16, true},
  };
  for (const ViewCase& c : cases) {
    LmHandle block = lm_block_alloc(c.block_size);
    BitmapInfoHeader bi{};
    bi.biSize = c.bi_size, bi.biWidth = c.width, bi.biHeight = c.height, bi.biPlanes = 1;
    bi.biBitCount = c.bits, bi.biCompression = c.compression, bi.biClrUsed = c.clr_used;
    std::memcpy(lm_block_lock(block), &bi, sizeof bi);
    lm_block_unlock(block);
    TDib dib(block, true);  // frees the block either way
    EXPECT_EQ(dib.IsOk(), c.ok) << c.name;
  }
  // One byte too short to hold even the 40-byte header.
  EXPECT_FALSE(TDib(lm_block_alloc(39), true).IsOk());
}

TEST(TDibView, RowsCountFromTheTopAndOwnershipCanBeReleased) {
  DibSlot slot;
  uint8_t* top = AllocDib(slot, 8, 2, 3);
  ASSERT_NE(top, nullptr);
  auto* view = new TDib(slot.release(), true);
  EXPECT_EQ(view->Row(0), top);
  EXPECT_EQ(view->Row(2), view->Bits());
  EXPECT_EQ(view->NumColors(), 256u);
  // The handle moves to the new slot before the view is deleted, so the block keeps exactly one
  // owner.
  DibSlot back(view->ReleaseHandle());
  delete view;  // no longer frees the block
  EXPECT_EQ(lm_block_size(back.get()), 40u + 1024u + 12u);
}

}  // namespace
