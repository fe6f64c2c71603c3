/*
 * Checks how the bitmap members of a movie are decoded into DIBs. Most tests describe a movie as a
 * layout, have it built and opened, decode a member through DecodeCastBitmap, and read the result
 * back through Picture. A parameterised test runs through depths, codings and widths with expected
 * colours computed here. The others fix single rules with hand-written pixels: which colour table
 * wins, what happens when data or row bytes run short, and what a failure leaves behind.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/install_dirs.h"
#include "tests/movie/movie_test_util.h"
#include "tests/support/message_recorder.h"

using movie_fixture::BitmapLayout;
using movie_fixture::BuildMovie;
using movie_fixture::Colour;
using movie_fixture::MovieLayout;
using movie_fixture::PaletteLayout;
using movie_fixture::PixelsOf;

namespace {

constexpr char kPaletteFileMessage[] = "ﾊﾟﾚｯﾄﾌｧｲﾙがｵｰﾌﾟﾝ出来ません！！";

// The colour a member's pixel value stands for, given the table an indexed member takes.
Rgb Expected(int depth, uint32_t v, const RgbQuad* table) {
  // Adding 15 before dividing by 31 rounds to the nearest level: 3 gives 780 / 31 = 25. The mask
  // lets callers pass a word that is shifted but still holds the higher channels.
  const auto five = [](uint32_t c) { return static_cast<uint8_t>(((c & 31) * 255 + 15) / 31); };
  switch (depth) {
    case 1:
      // One-bit members don't use the table: a set bit is black and a clear one white.
      return v ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
    case 16:
      return {five(v >> 10), five(v >> 5), five(v)};
    case 24:
    case 32:
      return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    default:
      // Depths 2, 4 and 8 reach this line, so for them the table must not be null.
      return RgbOf(table[v]);
  }
}

void ExpectPicture(const Picture& p, const BitmapLayout& b, const RgbQuad* table) {
  // The size is settled first, because the loop below reads the picture by the layout's width and
  // height.
  ASSERT_EQ(p.width(), b.width);
  ASSERT_EQ(p.height(), b.height);
  // Direct colour comes out as 24 bits, while everything indexed is widened to 8.
  EXPECT_EQ(p.bits(), b.depth >= 16 ? 24 : 8);
  const std::vector<uint32_t> px = PixelsOf(b);
  // Counts every wrong pixel but reports only the first three, which keeps a broken decoder from
  // flooding the log.
  int wrong = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x)
      if (!(p.at(x, y) == Expected(b.depth, px[size_t(y) * b.width + x], table)) && wrong++ < 3)
        ADD_FAILURE() << "pixel " << x << "," << y;
  EXPECT_EQ(wrong, 0);
}

struct DepthCase {
  int depth;
  bool coded;
  bool extended;
  uint16_t width;
};

class DecodeTable : public testing::TestWithParam<DepthCase> {};

TEST_P(DecodeTable, DecodesThePixelsOfEveryDepth) {
  const DepthCase& c = GetParam();
  // The byte order is a loop and not a parameter, so both orders run under one test name.
  for (bool be : {true, false}) {
    MovieLayout m;
    m.big_endian = be;
    BitmapLayout b;
    b.depth = c.depth;
    b.coded = c.coded;
    b.extended = c.extended;
    b.width = c.width;
    b.height = 7;
    // The member names its table, so the user's choice passed below must not matter.
    b.palette = -101;
    m.bitmaps.push_back(b);
    OpenedMovie o(m);
    ASSERT_EQ(o.list.count(), 1u);
    DibSlot slot;
    MessageRecorder boxes;
    ASSERT_EQ(DecodeCastBitmap(0, slot, o.list, o.file, palBuiltin1, o.dir.path()), 0);
    EXPECT_EQ(boxes.count(), 0u);
    // Null for direct colour, where Expected never looks at the table.
    const RgbQuad* table = c.depth <= 8 ? DirectorPalette(-101, c.depth) : nullptr;
    ExpectPicture(Picture(slot.get()), b, table);
  }
}

std::vector<DepthCase> DepthCases() {
  std::vector<DepthCase> v;
  // 7 depths, 2 codings, 2 header forms and 3 widths make 84 cases. 13 pixels of one bit end
  // inside a byte, and 300 pixels of eight bits are longer than one coded run of at most 128 can
  // cover.
  for (int depth : {1, 2, 4, 8, 16, 24, 32})
    for (bool coded : {true, false})
      for (bool extended : {true, false})
        for (uint16_t w : {uint16_t{1}, uint16_t{13}, uint16_t{300}})
          v.push_back({depth, coded, extended, w});
  return v;
}

INSTANTIATE_TEST_SUITE_P(Members, DecodeTable, testing::ValuesIn(DepthCases()),
                         [](const testing::TestParamInfo<DepthCase>& i) {
                           // std::string("d"), not "d" + string: GCC bug 105651
                           return std::string("d") + std::to_string(i.param.depth) +
                                  (i.param.coded ? "_coded" : "_stored") +
                                  (i.param.extended ? "_extended" : "_short") + "_w" +
                                  std::to_string(i.param.width);
                         });

// Decodes the single member of a movie.
struct Decoded {
  OpenedMovie movie;
  DibSlot slot;
  // The value returned by decoding, or -1 if the movie doesn't list exactly one member.
  int result;
  // An empty program_dir stands for the movie's own temporary directory.
  Decoded(const MovieLayout& m, int choice, const std::string& program_dir = "") : movie(m) {
    result = movie.list.count() == 1
                 ? DecodeCastBitmap(0, slot, movie.list, movie.file, choice,
                                    program_dir.empty() ? movie.dir.path().string() : program_dir)
                 : -1;
  }
  Picture picture() const { return Picture(slot.get()); }
};

MovieLayout OneMember(BitmapLayout b, std::vector<PaletteLayout> palettes = {}) {
  MovieLayout m;
  m.palettes = std::move(palettes);
  m.bitmaps.push_back(std::move(b));
  return m;
}

// Tests that write the coded bytes themselves pass no pixels and set raw_bitd afterwards.
BitmapLayout Pixels(int depth, uint16_t w, uint16_t h, std::vector<uint32_t> px) {
  BitmapLayout b;
  b.depth = depth;
  b.width = w;
  b.height = h;
  b.pixels = std::move(px);
  return b;
}

// 5-bit channels widen to the full range: 31 is 255, 0 stays 0, the levels between are the
// nearest of 0..255 (3 gives 25, 16 gives 132), as for 16-bit BMP files.
TEST(CastBitmap, SixteenBitChannelsWidenToTheFullRange) {
  for (bool coded : {true, false}) {
    SCOPED_TRACE(coded);
    // The last word holds levels 3, 16 and 1. The 1 widens to (255 + 15) / 31 = 8.
    BitmapLayout b = Pixels(16, 4, 1, {0x7FFF, 0x7C00, 0x0000, 3 << 10 | 16 << 5 | 1});
    b.coded = coded;
    Decoded d(OneMember(b), palBuiltin1);
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(d.picture().at(0, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(d.picture().at(1, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(d.picture().at(2, 0), (Rgb{0, 0, 0}));
    EXPECT_EQ(d.picture().at(3, 0), (Rgb{25, 132, 8}));
  }
}

TEST(CastBitmap, TwentyFourBitPlanes) {
  BitmapLayout b = Pixels(24, 2, 1, {});
  b.raw_bitd = {10, 20, 30, 40, 50, 60};  // stored: 6 bytes = row bytes x height
  b.coded = false;
  Decoded d(OneMember(b), palBuiltin1);
  ASSERT_EQ(d.result, 0);
  // The stored row holds one plane after another: red 10, 20, then green 30, 40, then blue 50, 60.
  // The first pixel therefore takes bytes 0, 2 and 4.
  EXPECT_EQ(d.picture().at(0, 0), (Rgb{10, 30, 50}));
  EXPECT_EQ(d.picture().at(1, 0), (Rgb{20, 40, 60}));
}

TEST(CastBitmap, CodedPixelsAreIndexesWithoutInversion) {
  BitmapLayout b = Pixels(8, 128, 1, {});
  // A count byte above 128 repeats the next byte 257 - count times: 0x81 is 129, which gives 128
  // copies.
  b.raw_bitd = {0x81, 0x00};  // 128 copies of 0
  Decoded d(OneMember(b), palBuiltin1);
  ASSERT_EQ(d.result, 0);
  for (int x = 0; x < 128; ++x) ASSERT_EQ(d.picture().index(x, 0), 0);
}

TEST(CastBitmap, ColourTableEntriesInStoredOrder) {
  PaletteLayout pal;
  // Each channel runs differently with i, so a swapped channel or a shifted entry shows up.
  for (int i = 0; i < 16; ++i)
    pal.colours.push_back(Colour{uint8_t(i * 16), uint8_t(255 - i), uint8_t(i)});
  BitmapLayout b = Pixels(8, 16, 1, {});
  for (uint32_t i = 0; i < 16; ++i) b.pixels.push_back(i);
  // Palette number 1 is the table stored in the movie itself, and it wins over the palBuiltin2
  // passed below.
  b.palette = 1;
  Decoded d(OneMember(b, {pal}), palBuiltin2);
  ASSERT_EQ(d.result, 0);
  const Picture p = d.picture();
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(RgbOf(p.colours()[i]), (Rgb{uint8_t(i * 16), uint8_t(255 - i), uint8_t(i)}));
    EXPECT_EQ(p.at(i, 0), RgbOf(p.colours()[i]));
  }
  // A short table leaves the rest of the 256 entries black.
  for (int i = 16; i < 256; ++i) EXPECT_EQ(RgbOf(p.colours()[i]), (Rgb{0, 0, 0}));
}

TEST(CastBitmap, ColourTableServesLowDepthsToo) {
  PaletteLayout pal{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}};
  BitmapLayout b = Pixels(2, 4, 1, {0, 1, 2, 3});
  b.palette = 1;
  Decoded d(OneMember(b, {pal}), palBuiltin1);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.picture().at(3, 0), (Rgb{10, 11, 12}));
}

// The table an 8-bit member without its own colour table takes, by palette number and choice.
struct PaletteCase {
  int16_t id;
  int choice;
  const RgbQuad* table;
};

// A number with an 8-bit table decides alone. Otherwise the user's choice counts, and a choice
// that is itself unknown, such as 7, ends at BuiltinPalette1.
TEST(CastBitmap, PaletteNumberThenUserChoice) {
  const PaletteCase cases[] = {
      {0, palBuiltin2, BuiltinPalette1},     // named: System - Mac
      {-101, palBuiltin1, BuiltinPalette2},  // named: System - Win
      {-100, palBuiltin1, DirectorPalette(-100, 8)},
      {-2, palBuiltin2, DirectorPalette(-2, 8)},  // Grayscale
      {-7, palBuiltin2, BuiltinPalette2},         // VGA has no 8-bit table
      {-50, palBuiltin1, BuiltinPalette1},        // unknown
      {-50, 7, BuiltinPalette1},                  // unknown choice
      {5, palBuiltin2, BuiltinPalette2},          // a palette member the movie lacks
  };
  for (const PaletteCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "id " << c.id << " choice " << c.choice);
    BitmapLayout b = Pixels(8, 2, 1, {0, 200});
    b.palette = c.id;
    Decoded d(OneMember(b), c.choice);
    ASSERT_EQ(d.result, 0);
    // Not every number has a table at every depth, and memcmp must not be given a null pointer.
    ASSERT_NE(c.table, nullptr);
    EXPECT_EQ(std::memcmp(d.picture().colours(), c.table, 1024), 0);
  }
}

// Unlike eight-bit members, these fall back to -101 and not to the user's choice. Number -7 does
// have a table at four bits, though it has none at eight.
TEST(CastBitmap, LowDepthsTakeTheirNamedTableElseSystemWin) {
  const struct {
    int depth;
    int16_t id;
    int16_t table_id;
  } cases[] = {{4, -1, -1}, {4, -7, -7}, {4, -6, -101}, {2, 0, 0}, {2, -2, -101}, {4, 3, -101}};
  for (const auto& c : cases) {
    BitmapLayout b = Pixels(c.depth, 4, 1, {0, 1, 2, 3});
    b.palette = c.id;
    Decoded d(OneMember(b), palBuiltin2);
    ASSERT_EQ(d.result, 0);
    const RgbQuad* t = DirectorPalette(c.table_id, c.depth);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(d.picture().at(x, 0), RgbOf(t[x])) << c.depth << c.id;
  }
}

TEST(CastBitmap, MissingPaletteFileIsReportedForEveryMember) {
  MessageRecorder boxes;
  BitmapLayout b = Pixels(8, 2, 1, {0, 1});
  b.palette = -2;
  MovieLayout m = OneMember(b);
  // The same member twice, to show that the message comes once per decoded member and not once per
  // movie.
  m.bitmaps.push_back(b);
  OpenedMovie o(m);
  for (size_t i = 0; i < 2; ++i) {
    DibSlot slot;
    // The missing file is reported, yet the call still returns 0 and gives a picture.
    ASSERT_EQ(DecodeCastBitmap(i, slot, o.list, o.file, palFile, o.dir.file("nowhere")), 0);
    // Decoding goes on with the palette the member names.
    EXPECT_EQ(std::memcmp(Picture(slot.get()).colours(), DirectorPalette(-2, 8), 1024), 0);
  }
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.boxes()[0].text, kPaletteFileMessage);
  EXPECT_EQ(boxes.boxes()[0].caption, "エラー");
}

TEST(CastBitmap, ShortPaletteFileFillsItsEntries) {
  TempDir prog;
  // 64 bytes are 16 entries of four bytes. Entry 15 begins at byte 60 and holds 61, 62, 63, 64, so
  // it reads as blue 61, green 62, red 63.
  std::vector<uint8_t> file(64);
  for (size_t i = 0; i < 64; ++i) file[i] = static_cast<uint8_t>(i + 1);
  WriteAll(prog.file("paldata1.dat"), file);
  BitmapLayout b = Pixels(8, 2, 1, {0, 15});
  // The directory is passed with a slash at its end here and without one in the next test; both
  // forms must work.
  Decoded d(OneMember(b), palFile, prog.path().string() + "/");
  ASSERT_EQ(d.result, 0);
  const Picture p = d.picture();
  EXPECT_EQ(std::memcmp(p.colours(), file.data(), 64), 0);
  for (int i = 16; i < 256; ++i) EXPECT_EQ(RgbOf(p.colours()[i]), (Rgb{0, 0, 0}));
  // The chosen file wins over the palette the member names, but not over its own table.
  EXPECT_EQ(p.at(1, 0), (Rgb{63, 62, 61}));
}

TEST(CastBitmap, InstalledProgramReadsTheShippedPaletteFileUnlessOneLiesBesideIt) {
  TempDir prefix;
  const std::filesystem::path bin = prefix.path() / "bin";
  // The shared data directory is given relative to the directory of the program.
  const std::filesystem::path data = bin / LUMORA_DATA_FROM_BIN;
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(data);
  std::vector<uint8_t> shipped(1024, 0x11), beside(1024, 0x22);
  WriteAll((data / "paldata1.dat").string(), shipped);
  BitmapLayout b = Pixels(8, 2, 1, {0, 1});
  // Has to run before the second file is written, since it shows what is read when only the
  // shipped file exists.
  Decoded from_data(OneMember(b), palFile, bin.string());
  ASSERT_EQ(from_data.result, 0);
  EXPECT_EQ(from_data.picture().at(0, 0), (Rgb{0x11, 0x11, 0x11}));
  WriteAll((bin / "paldata1.dat").string(), beside);
  Decoded from_bin(OneMember(b), palFile, bin.string());
  ASSERT_EQ(from_bin.result, 0);
  EXPECT_EQ(from_bin.picture().at(0, 0), (Rgb{0x22, 0x22, 0x22}));
}

TEST(CastBitmap, ShortCodedDataReadsOnIntoTheFollowingBytes) {
  // The coded data covers the first row only; the rest come from the bytes after the chunk
  // (here the next chunk's header and data) until the file ends.
  BitmapLayout b = Pixels(8, 4, 3, {});
  // 0xFD is 253, so 257 - 253 = 4 copies of 7, exactly the first of three rows.
  b.raw_bitd = {0xFD, 0x07};
  MovieLayout m = OneMember(b);
  std::vector<uint8_t> bytes = BuildMovie(m);
  // Opened only to learn where the member's data lies; the file that is decoded is the cut one
  // below.
  OpenedMovie o(bytes);
  ASSERT_EQ(o.list.count(), 1u);
  // Keeps the 8-byte chunk header, the 2 coded bytes, and 2 bytes that no longer belong to the
  // chunk.
  bytes.resize(o.list[0].BitmapPos + 8 + 2 + 2);  // one more unit: 0x00 then one literal
  bytes[bytes.size() - 2] = 0x00;
  bytes[bytes.size() - 1] = 0x09;
  OpenedMovie cut(bytes);
  ASSERT_EQ(cut.list.count(), 1u);
  DibSlot slot;
  ASSERT_EQ(DecodeCastBitmap(0, slot, cut.list, cut.file, palBuiltin1, ""), 0);
  const Picture p(slot.get());
  // Row bytes are 4: row 0 = 7 7 7 7, row 1 begins with 9, and the file ends there.
  for (int x = 0; x < 4; ++x) EXPECT_EQ(p.index(x, 0), 7);
  EXPECT_EQ(p.index(0, 1), 9);
  // Pixels for which the file has no more bytes stay 0, and decoding still succeeds.
  EXPECT_EQ(p.index(1, 1), 0);
  EXPECT_EQ(p.index(0, 2), 0);
}

// Depth 5 is none of the known ones. The call returns 0 with the chosen table, and the coded value
// 0x33 must not reach the pixels.
TEST(CastBitmap, UnsupportedDepthGivesAnEmptyEightBitPicture) {
  BitmapLayout b = Pixels(5, 3, 2, {});
  b.raw_bitd = {0x81, 0x33};
  Decoded d(OneMember(b), palBuiltin2);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.picture().bits(), 8);
  EXPECT_EQ(std::memcmp(d.picture().colours(), BuiltinPalette2, 1024), 0);
  EXPECT_EQ(d.picture().index(2, 1), 0);
}

TEST(CastBitmap, NarrowRowBytesReadMissingBytesAsZero) {
  BitmapLayout b = Pixels(16, 4, 1, {0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF});
  // Four 16-bit pixels need 8 bytes, but the row holds 4. Pixel 1 is the last one with data, and
  // pixel 3 reads as zero, which is black.
  b.row_bytes = 4;  // two pixels' worth
  b.coded = false;
  Decoded d(OneMember(b), palBuiltin1);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.picture().at(1, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(d.picture().at(3, 0), (Rgb{0, 0, 0}));
}

TEST(CastBitmap, AllocationFailureKeepsTheCallersPicture) {
  MessageRecorder boxes;
  BitmapLayout b = Pixels(24, 200, 200, {});
  OpenedMovie o(OneMember(b));
  DibSlot slot(AllocDibBlock(8, 1, 1));
  const LmHandle before = slot.get();
  // Set only after the movie and the caller's block exist, so that only decoding meets the limit.
  // The picture needs 200 * 200 * 3 = 120000 bytes, far above 10000.
  const size_t old = lm_block_set_limit(10000);
  const int r = DecodeCastBitmap(0, slot, o.list, o.file, palBuiltin1, "");
  // Put back before the checks, so that neither they nor later tests run under the limit.
  lm_block_set_limit(old);
  EXPECT_EQ(r, mvNoMemory);
  EXPECT_EQ(slot.get(), before);
  EXPECT_EQ(boxes.only_text(), "メモリが確保出来ません!!");
}

TEST(CastBitmap, UnreadableColourTable) {
  MessageRecorder boxes;
  TempDir dir;
  WriteAll(dir.file("m"), std::vector<uint8_t>(10));
  MovieFile f;
  ASSERT_TRUE(f.Open(dir.file("m")));
  RgbQuad table[256];
  // Asks for 12 bytes from a file of 10.
  EXPECT_EQ(ReadClut(f, 0, 12, table), mvReadError);
  EXPECT_EQ(boxes.only_text(), "ファイルリードエラー!!");
}

TEST(CastBitmap, LongColourTableUsesTheFirst256Entries) {
  PaletteLayout pal;
  // Red wraps past 255: entry 256 is 0 again and entry 299 is 43. Pixel 255 thus tells the first
  // 256 entries, red 255, from the last 256, red 43.
  for (int i = 0; i < 300; ++i) pal.colours.push_back(Colour{uint8_t(i), 0, 0});
  BitmapLayout b = Pixels(8, 1, 1, {255});
  b.palette = 1;
  Decoded d(OneMember(b, {pal}), palBuiltin1);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.picture().at(0, 0), (Rgb{255, 0, 0}));
}

}  // namespace
