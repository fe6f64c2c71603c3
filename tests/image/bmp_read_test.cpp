/*
 * Checks the BMP reader by building files from fixtures, reading them into a slot and comparing
 * the resulting block with the fixture's own rows and colours. Accepted files must come out as
 * uncompressed, bottom-up blocks with a 40-byte header, whatever the file's header, row order or
 * encoding. Refusal tests fill the slot beforehand and compare handles, so a reader that replaces
 * the block too early is noticed. Run-length data is the exception: there the new block stays in
 * the slot even when decoding fails.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "image/bmp_file.h"
#include "image/dib.h"
#include "tests/fixtures/bmp_fixture.h"
#include "tests/support/test_files.h"

namespace {

// Reads from a heap copy of exactly `bytes`, so that an over-read trips the sanitizer.
BmpStatus ReadExact(const std::vector<uint8_t>& bytes, DibSlot& slot) {
  // Empty input still gets one byte, so the pointer is valid while the size passed on stays 0.
  std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size() ? bytes.size() : 1]);
  // data() of an empty vector may be null, which memcpy must not receive even for zero bytes.
  if (!bytes.empty()) std::memcpy(copy.get(), bytes.data(), bytes.size());
  return ReadBmp(copy.get(), bytes.size(), slot);
}

// Reverses the order of the rows and leaves the bytes within each row alone. The stride must not
// be zero, and rows must hold whole rows, since h comes from a division.
std::vector<uint8_t> Flip(const std::vector<uint8_t>& rows, size_t stride) {
  std::vector<uint8_t> out(rows.size());
  const size_t h = rows.size() / stride;
  for (size_t y = 0; y < h; ++y)
    std::memcpy(out.data() + y * stride, rows.data() + (h - 1 - y) * stride, stride);
  return out;
}

// The block holds the file's table (as four-byte entries) and rows, bottom-up.
void ExpectBlockMatches(const BmpFixture& f, LmHandle block) {
  // Passes false because the handle still belongs to the caller, which goes on using it after this
  // view is gone.
  TDib dib(block, false);
  ASSERT_TRUE(dib.IsOk());
  const BitmapInfoHeader& bi = dib.Info();
  EXPECT_EQ(bi.biSize, 40u);
  EXPECT_EQ(bi.biWidth, f.width);
  EXPECT_EQ(bi.biHeight, f.height);
  EXPECT_EQ(bi.biBitCount, f.bits);
  EXPECT_EQ(bi.biCompression, 0u);
  const uint32_t entries = FixtureEntries(f);
  EXPECT_EQ(bi.biClrUsed, entries);
  EXPECT_EQ(dib.NumColors(), entries);
  const std::vector<RgbQuad> colours = FixtureColours(f);
  for (uint32_t i = 0; i < entries; ++i) {
    EXPECT_EQ(dib.Colors()[i].blue, colours[i].blue) << i;
    EXPECT_EQ(dib.Colors()[i].green, colours[i].green) << i;
    EXPECT_EQ(dib.Colors()[i].red, colours[i].red) << i;
    // Files with a 12-byte header store three bytes per colour, so this fourth byte has to be
    // filled in while reading.
    EXPECT_EQ(dib.Colors()[i].reserved, 0) << i;
  }
  std::vector<uint8_t> rows = FixtureRows(f);
  // A top-down file lists its first row first; the block is bottom-up, so the expected rows are
  // turned over.
  if (f.top_down) rows = Flip(rows, dib.Stride());
  // Longer headers and gaps in the file must not reach the block. For 8 bits at 13 x 3 with 256
  // entries the size is 40 + 1024 + 3 * 16 = 1112. This must hold before memcmp reads that many
  // bytes.
  ASSERT_EQ(dib.BlockSize(), 40 + 4 * entries + rows.size());
  EXPECT_EQ(std::memcmp(dib.Bits(), rows.data(), rows.size()), 0);
}

struct LayoutCase {
  const char* name;
  BmpFixture f;
};

std::vector<LayoutCase> LayoutCases() {
  std::vector<LayoutCase> cases;
  for (int bits : {1, 4, 8, 24}) {
    for (uint32_t header : {40u, 12u}) {
      BmpFixture f;
      f.bits = static_cast<uint16_t>(bits);
      f.header_size = header;
      // The 13 pixels take 2, 7, 13 and 39 bytes at 1, 4, 8 and 24 bits, and the strides are 4, 8,
      // 16 and 40.
      f.width = 13;  // odd widths give padding at every depth
      f.height = 3;
      cases.push_back({"plain", f});
    }
  }
  BmpFixture f;
  f.width = 1, f.height = 7;
  cases.push_back({"one pixel wide", f});
  // Back to the defaults, so that each case below differs only in the fields it sets.
  f = {};
  f.top_down = true;
  cases.push_back({"top-down 8", f});
  f = {};
  f.bits = 24, f.top_down = true, f.width = 3, f.height = 4;
  cases.push_back({"top-down 24", f});
  f = {};
  f.clr_used = 20;
  cases.push_back({"short table", f});
  f = {};
  // Nine bytes between table and rows: a reader that takes the rows to follow the table directly
  // would compare unequal.
  f.bits = 4, f.clr_used = 3, f.gap = 9;
  cases.push_back({"gap before rows", f});
  f = {};
  f.header_size = 124;
  cases.push_back({"V5 header", f});
  f = {};
  f.header_size = 108, f.bits = 24;
  cases.push_back({"V4 header", f});
  return cases;
}

TEST(BmpRead, GeneratedFilesMatchTheirRows) {
  TempDir dir;
  for (const LayoutCase& c : LayoutCases()) {
    SCOPED_TRACE(testing::Message()
                 << c.name << " bits " << c.f.bits << " header " << c.f.header_size);
    const std::vector<uint8_t> file = MakeBmp(c.f);
    DibSlot slot;
    // The same file goes through three entries: bytes in memory, a path read into a slot, and the
    // TDib constructor. All must give the same block. ReadExact reports kOk, while ReadBmpFile
    // reports success as 1.
    ASSERT_EQ(ReadExact(file, slot), BmpStatus::kOk);
    ExpectBlockMatches(c.f, slot.get());

    WriteAll(dir.file("a.bmp"), file);
    DibSlot from_file;
    ASSERT_EQ(ReadBmpFile(dir.file("a.bmp"), from_file), 1);
    ExpectBlockMatches(c.f, from_file.get());
    TDib owned(dir.file("a.bmp"));
    ASSERT_TRUE(owned.IsOk());
    ExpectBlockMatches(c.f, owned.Handle());
  }
}

TEST(BmpRead, EntryCountFromBitCountWhenClrUsedIsZero) {
  BmpFixture f;  // 8 bits, biClrUsed 0 in the file
  DibSlot slot;
  ASSERT_EQ(ReadExact(MakeBmp(f), slot), BmpStatus::kOk);
  TDib dib(slot.get(), false);
  // A zero count in the file stands for the full table, 1 << 8 = 256 entries, and the block states
  // that number outright.
  EXPECT_EQ(dib.Info().biClrUsed, 256u);
  EXPECT_EQ(dib.NumColors(), 256u);
}

TEST(BmpRead, OversizedTableKeepsTheEntriesTheDepthCanUse) {
  BmpFixture f;
  f.bits = 4, f.clr_used = 40;  // 40 entries written, pixels can index only 16
  DibSlot slot;
  ASSERT_EQ(ReadExact(MakeBmp(f), slot), BmpStatus::kOk);
  TDib dib(slot.get(), false);
  EXPECT_EQ(dib.Info().biClrUsed, 16u);
  const std::vector<uint8_t> rows = FixtureRows(f);
  // The rows must still be found behind all 40 entries; reading on after the 16th would take
  // colours for pixels.
  EXPECT_EQ(std::memcmp(dib.Bits(), rows.data(), rows.size()), 0);
}

TEST(BmpRead, EveryPrefixFailsAndKeepsTheSlot) {
  BmpFixture small8, small24, core4;
  small8.width = 3, small8.height = 2, small8.clr_used = 0;
  small24.bits = 24, small24.width = 5, small24.height = 3;
  core4.bits = 4, core4.header_size = 12;
  for (const BmpFixture& f : {small8, small24, core4}) {
    const std::vector<uint8_t> file = MakeBmp(f);
    DibSlot slot;
    // An existing block gives the failing reads something to replace by mistake; an empty slot
    // would hide that.
    ASSERT_NE(AllocDib(slot, 8, 2, 2), nullptr);
    const LmHandle before = slot.get();
    // Runs from the empty file to one that lacks just its last byte.
    for (size_t n = 0; n < file.size(); ++n) {
      const std::vector<uint8_t> prefix(file.begin(), file.begin() + static_cast<long>(n));
      EXPECT_NE(ReadExact(prefix, slot), BmpStatus::kOk) << n;
      ASSERT_EQ(slot.get(), before) << n;
    }
    // The whole file succeeds, which shows that the prefixes failed for their length alone.
    EXPECT_EQ(ReadExact(file, slot), BmpStatus::kOk);
  }
}

struct RefusalCase {
  const char* name;
  BmpFixture f;
  BmpStatus expected;
};

std::vector<RefusalCase> RefusalCases() {
  std::vector<RefusalCase> cases;
  BmpFixture f;
  // The rows would need 180000 * 60000 = 10,800,000,000 bytes. In 32 bits that product wraps to
  // 2,210,065,408, so the size must be computed wider before it is compared with the four bytes
  // present.
  f.bits = 24, f.width = 60000, f.height = 60000, f.rows = {0, 0, 0, 0};
  cases.push_back({"60000 x 60000 with no rows", f, BmpStatus::kTruncated});
  // No reset here: size, depth and the four row bytes carry over from the case before.
  f.compression = 0, f.top_down = true;
  cases.push_back({"60000 x 60000 top-down", f, BmpStatus::kTruncated});
  f = {};
  // The length of run-length data does not tell how large the picture is, so it cannot be called
  // cut short up front; the size itself has to be refused.
  f.bits = 8, f.compression = 1, f.width = 60000, f.height = 60000, f.rows = {0, 1};
  cases.push_back({"60000 x 60000 run-length", f, BmpStatus::kTooLarge});
  f = {};
  // 70000 is a multiple of four, so the one row is complete, and the width over 65535 is the only
  // reason to refuse.
  f.width = 70000, f.height = 1, f.rows = std::vector<uint8_t>(70000);
  cases.push_back({"width over 16 bits", f, BmpStatus::kTooLarge});
  f = {};
  f.header_size = 64;
  cases.push_back({"OS/2 2.x header", f, BmpStatus::kUnsupported});
  f = {};
  f.planes = 2;
  cases.push_back({"two planes", f, BmpStatus::kUnsupported});
  f = {};
  f.bits = 2;
  cases.push_back({"two bits", f, BmpStatus::kUnsupported});
  f = {};
  f.bits = 24, f.compression = 4;
  cases.push_back({"embedded JPEG", f, BmpStatus::kUnsupported});
  f = {};
  f.bits = 24, f.compression = 3, f.masks = {0xFF0000, 0xFF00, 0xFF};
  cases.push_back({"24-bit bit fields", f, BmpStatus::kUnsupported});
  f = {};
  f.bits = 8, f.compression = 1, f.top_down = true, f.rows = {0, 1};
  cases.push_back({"top-down run-length", f, BmpStatus::kUnsupported});
  f = {};
  // 0xF00F has two separate groups of ones, so it does not describe one contiguous field.
  f.bits = 16, f.compression = 3, f.masks = {0xF00F, 0x0F00, 0x00F0};
  cases.push_back({"split mask", f, BmpStatus::kUnsupported});
  f = {};
  // 0x1F0000 covers bits 16 to 20, while a 16-bit pixel ends at bit 15.
  f.bits = 16, f.compression = 3, f.masks = {0x1F0000, 0x07E0, 0x1F};
  cases.push_back({"mask wider than the pixel", f, BmpStatus::kUnsupported});
  f = {};
  f.width = 0;
  cases.push_back({"zero width", f, BmpStatus::kUnsupported});
  f = {};
  f.height = 0, f.rows = {};
  cases.push_back({"zero height", f, BmpStatus::kUnsupported});
  f = {};
  f.width = -4;
  cases.push_back({"negative width", f, BmpStatus::kUnsupported});
  return cases;
}

TEST(BmpRead, RefusedHeadersLeaveTheSlot) {
  for (const RefusalCase& c : RefusalCases()) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> file;
    // Only cases of ordinary size leave the rows to MakeBmp. Zero or negative sizes take the other
    // branch, which supplies four bytes, so no rows need to be derived from such dimensions.
    if (c.f.width > 0 && c.f.height > 0 && c.f.rows.empty() && c.f.width < 1000) {
      file = MakeBmp(c.f);
    } else {
      BmpFixture f = c.f;
      if (f.rows.empty()) f.rows = {0, 0, 0, 0};
      file = MakeBmp(f);
    }
    DibSlot slot;
    ASSERT_NE(AllocDib(slot, 24, 1, 1), nullptr);
    const LmHandle before = slot.get();
    EXPECT_EQ(ReadExact(file, slot), c.expected);
    EXPECT_EQ(slot.get(), before);
  }
}

TEST(BmpRead, SignatureAndMissingFile) {
  std::vector<uint8_t> file = MakeBmp(BmpFixture{});
  file[1] = 'A';
  DibSlot slot;
  ASSERT_NE(AllocDib(slot, 8, 3, 3), nullptr);
  const LmHandle before = slot.get();
  // One wrong signature byte is enough, although the rest of the file is valid.
  EXPECT_EQ(ReadExact(file, slot), BmpStatus::kNotBitmap);
  EXPECT_EQ(ReadBmp("/nonexistent/x.bmp", slot), BmpStatus::kCannotOpen);
  EXPECT_EQ(ReadBmpFile("/tmp", slot), 0);  // a folder is no file
  EXPECT_EQ(slot.get(), before);
  EXPECT_FALSE(TDib("/nonexistent/x.bmp").IsOk());
  // A good file replaces the previous block.
  TempDir dir;
  WriteAll(dir.file("good.bmp"), MakeBmp(BmpFixture{}));
  EXPECT_EQ(ReadBmpFile(dir.file("good.bmp"), slot), 1);
  EXPECT_NE(slot.get(), nullptr);
  // 40 for the header, 256 * 4 for the table and three rows of 8 bytes: 1088.
  EXPECT_EQ(lm_block_size(slot.get()), 40u + 1024u + 8u * 3u);
}

// Little-endian pixel words of a 2 x 2 picture (bottom row first), padded rows.
std::vector<uint8_t> Words(int bytes, std::vector<uint32_t> px, int width) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < px.size(); ++i) {
    // Lowest byte first: 0x7C00 becomes 00 7C.
    for (int b = 0; b < bytes; ++b) out.push_back(static_cast<uint8_t>(px[i] >> (8 * b)));
    // Pads at the end of each row: three 16-bit pixels make 6 bytes and get two zeros. Earlier
    // rows already end on a multiple of four, so the total size serves as the test.
    if ((i + 1) % static_cast<size_t>(width) == 0)
      while (out.size() % 4) out.push_back(0);
  }
  return out;
}

struct MaskCase {
  const char* name;
  uint16_t bits;
  uint32_t compression;
  std::vector<uint32_t> masks;
  std::vector<uint32_t> pixels;   // bottom row first, 3 x 2
  std::vector<uint8_t> expected;  // blue, green, red of each pixel
};

TEST(BmpRead, SixteenAndThirtyTwoBitsBecomeTwentyFour) {
  // Fields are scaled to the full 0 to 255 range. In 0x4210 each 5-bit field is 16, and 16 * 255 /
  // 31 rounds to 132; a 6-bit 1 gives 4, and a 10-bit 512 gives 128. The top byte of plain 32-bit
  // pixels is dropped, and a zero mask gives 0 for its colour.
  const MaskCase cases[] = {
      {"16-bit 5-5-5",
       16,
       0,
       {},
       {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x0000, 0x4210},
       {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 0, 0, 132, 132, 132}},
      {"16-bit 5-6-5 fields",
       16,
       3,
       {0xF800, 0x07E0, 0x001F},
       {0xF800, 0x07E0, 0x001F, 0xFFFF, 0x0020, 0x8000},
       {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 0, 4, 0, 0, 0, 132}},
      {"32-bit plain",
       32,
       0,
       {},
       {0xFF123456, 0x00ABCDEF, 0x01020304, 0, 0xFFFFFFFF, 0x00800080},
       {0x56, 0x34, 0x12, 0xEF, 0xCD, 0xAB, 4, 3, 2, 0, 0, 0, 255, 255, 255, 0x80, 0, 0x80}},
      {"32-bit 10-bit fields, blue absent",
       32,
       3,
       {0x3FF00000, 0x000FFC00, 0},
       {0x3FF00000, 0x000FFC00, 0x20080000, 0, 0, 0},
       {0, 0, 255, 0, 255, 0, 0, 128, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const MaskCase& c : cases) {
    // The masks follow a 40-byte header but lie inside a 124-byte one, so both places are read.
    for (uint32_t header : {40u, 124u}) {
      SCOPED_TRACE(testing::Message() << c.name << " header " << header);
      BmpFixture f;
      f.bits = c.bits, f.compression = c.compression, f.masks = c.masks;
      f.width = 3, f.height = 2, f.header_size = header;
      f.rows = Words(c.bits / 8, c.pixels, 3);
      DibSlot slot;
      ASSERT_EQ(ReadExact(MakeBmp(f), slot), BmpStatus::kOk);
      TDib dib(slot.get(), false);
      ASSERT_EQ(dib.BitsPerPixel(), 24);
      EXPECT_EQ(dib.Info().biClrUsed, 0u);
      // Three pixels are 9 bytes, padded to 12 in the block, while expected has no padding: i = 10
      // looks at byte 13.
      for (size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_EQ(dib.Bits()[(i / 9) * 12 + i % 9], c.expected[i]) << i;
    }
  }
}

struct RleCase {
  const char* name;
  uint16_t bits;
  int32_t width, height;
  std::vector<uint8_t> data;
  BmpStatus expected;
  std::vector<uint8_t> rows;  // the block's rows, bottom first, when the decode succeeds
};

TEST(BmpRead, RunLengthFilesBecomeUncompressed) {
  // In the first case 3,7 writes three sevens, and 0,3 copies 1 2 3 and skips a pad byte. Then 0,0
  // moves to row 1, and 0,2,1,1 steps one right and one up to x = 1 in row 2, where 2,9 writes two
  // nines. Pixels passed over stay 0. In the second, 3,0x12 gives nibbles 1 2 1, and the literal
  // adds 3 4 5.
  const RleCase cases[] = {
      {"8: run, literal with pad, end of line, delta, end",
       8,
       6,
       3,
       {3, 7, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 1, 1, 2, 9, 0, 1},
       BmpStatus::kOk,
       {7, 7, 7, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 0, 0, 0, 0, 0}},
      {"4: runs alternate nibbles, odd literal",
       4,
       6,
       1,
       {3, 0x12, 0, 3, 0x34, 0x50, 0, 1},
       BmpStatus::kOk,
       {0x12, 0x13, 0x45, 0}},
      {"8: run past the row end", 8, 4, 2, {5, 1, 0, 1}, BmpStatus::kBadData, {}},
      {"8: rows past the top", 8, 2, 1, {0, 0, 2, 1, 0, 1}, BmpStatus::kBadData, {}},
      {"8: delta past the picture", 8, 2, 2, {0, 2, 3, 0, 0, 1}, BmpStatus::kBadData, {}},
      {"8: no end mark", 8, 2, 2, {2, 1, 0, 0, 2, 1}, BmpStatus::kTruncated, {}},
      {"8: literal cut short", 8, 4, 1, {0, 4, 1, 2}, BmpStatus::kTruncated, {}},
  };
  for (const RleCase& c : cases) {
    SCOPED_TRACE(c.name);
    BmpFixture f;
    // Compression 1 is the run-length form for 8 bits, 2 the one for 4 bits.
    f.bits = c.bits, f.compression = c.bits == 8 ? 1 : 2;
    f.width = c.width, f.height = c.height, f.rows = c.data;
    DibSlot slot;
    EXPECT_EQ(ReadExact(MakeBmp(f), slot), c.expected);
    // The block was allocated before the data went bad: it stays in the slot.
    ASSERT_TRUE(slot);
    TDib dib(slot.get(), false);
    ASSERT_TRUE(dib.IsOk());
    // The header describes the decoded rows, not the file, even after a failed decode.
    EXPECT_EQ(dib.Info().biCompression, 0u);
    // Failing cases list no rows, so what a broken decode left in the pixels is not checked.
    if (!c.rows.empty()) {
      ASSERT_EQ(size_t{dib.Stride()} * dib.Height(), c.rows.size());
      EXPECT_EQ(std::vector<uint8_t>(dib.Bits(), dib.Bits() + c.rows.size()), c.rows);
    }
  }
}

}  // namespace
