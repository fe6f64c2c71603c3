/*
 * Turns layout descriptions into small generated movies, opens them from a temporary folder and
 * checks which bitmap members get listed, with which fields, result code and message boxes. One
 * table of cases runs in both byte orders; the single tests after it cover header fields, palette
 * links, capacities, cut or spoiled files and failures. OpenedMovie does its work in its
 * constructor, so where boxes are checked the MessageRecorder has to exist before the movie does.
 */
#include <gtest/gtest.h>

#include "tests/movie/movie_test_util.h"
#include "tests/support/message_recorder.h"

using movie_fixture::BitmapLayout;
using movie_fixture::BuildMovie;
using movie_fixture::MovieLayout;
using movie_fixture::PaletteLayout;

namespace {

// A spoiled "imap" gives mvNotMovie too, but with another text, so the result code alone would not
// show which check refused the movie.
constexpr char kNoMap[] = "mmappチャンク, keypチャンク がありません!!";

BitmapLayout Bitmap(uint16_t w, uint16_t h, int depth = 8) {
  BitmapLayout b;
  b.width = w;
  b.height = h;
  b.depth = depth;
  return b;
}

// Plain width and height copied out of a list entry, so that a test can look at the sizes alone.
struct Size {
  uint16_t w, h;
};

std::vector<Size> Sizes(const CastBitmapList& l) {
  std::vector<Size> s;
  for (const CastBitmapEntry& e : l) s.push_back({e.Width, e.Height});
  return s;
}

// One row of the table. The test sets the byte order itself, so a big_endian chosen in desc has no
// effect.
struct ListCase {
  const char* name;
  MovieLayout desc;
  CastSizeFilter filter;
  int result;
  std::vector<uint16_t> widths;  // of the listed members, in order
  // Boxes expected per opening; the text is compared only for a single box that comes with
  // mvNotMovie.
  size_t boxes;
};

MovieLayout Movie(std::vector<BitmapLayout> bitmaps) {
  MovieLayout m;
  m.bitmaps = std::move(bitmaps);
  return m;
}

// Takes the layout by value and returns the changed copy, which lets a row of the table alter one
// field in place.
template <typename F>
MovieLayout With(MovieLayout m, F f) {
  f(m);
  return m;
}

// The length leaves out the 8-byte chunk header: 34 gives the 42 bytes a short colour header
// needs, while 33 gives 41 and the member is dropped.
BitmapLayout HeaderLen(BitmapLayout b, int len) {
  b.header_len = len;
  return b;
}
BitmapLayout Short(BitmapLayout b) {
  b.extended = false;
  return b;
}
BitmapLayout Info(BitmapLayout b, uint16_t info) {
  b.info_len = info;
  return b;
}

// Widths differ within a row, so the expected widths tell exactly which members were listed.
// Limits are tested from both sides: with 30 info bytes an extended colour header of 12 + 30 + 28
// = 70 bytes is listed and one of 69 is not. Filler keys matter because the last two key entries
// go unread: three bitmaps with no filler list one member, with one filler two.
std::vector<ListCase> ListCases() {
  // Both sides must be greater than the filter, not equal. Under {250, 250} a 250x400 bitmap fails
  // on its width and 251x251 passes; under {0, 0} a 0x5 bitmap still fails and 1x1 passes.
  const CastSizeFilter all{0, 0}, dflt{250, 250};
  return {
      {"both minimums must be exceeded",
       Movie({Bitmap(250, 400), Bitmap(251, 251), Bitmap(400, 250), Bitmap(300, 300, 1)}),
       dflt,
       0,
       {251, 300},
       0},
      {"zero size is never listed",
       Movie({Bitmap(0, 5), Bitmap(5, 0), Bitmap(1, 1)}),
       all,
       0,
       {1},
       0},
      {"last two key entries go unread",
       With(Movie({Bitmap(3, 3), Bitmap(4, 4), Bitmap(5, 5)}),
            [](MovieLayout& m) { m.filler_keys = 0; }),
       all,
       0,
       {3},
       0},
      {"one filler key leaves the last bitmap unread",
       With(Movie({Bitmap(3, 3), Bitmap(4, 4), Bitmap(5, 5)}),
            [](MovieLayout& m) { m.filler_keys = 1; }),
       all,
       0,
       {3, 4},
       0},
      {"stale key slots past the used count are not members",
       With(Movie({Bitmap(3, 3), Bitmap(4, 4)}), [](MovieLayout& m) { m.stale_keys = 5; }),
       all,
       0,
       {3, 4},
       0},
      {"key table as last map entry is never seen",
       With(Movie({Bitmap(3, 3)}), [](MovieLayout& m) { m.key_last_in_map = true; }),
       all,
       mvNotMovie,
       {},
       1},
      {"key table after the second cast table is not seen",
       With(Movie({Bitmap(3, 3)}),
            [](MovieLayout& m) {
              // A second cast table is needed for the key table to stand behind; the outcome is
              // then the same as with no key table at all.
              m.cast_tables = 2;
              m.key_after_second_cast = true;
            }),
       all,
       mvNotMovie,
       {},
       1},
      {"no key table",
       With(Movie({Bitmap(3, 3)}), [](MovieLayout& m) { m.omit_key = true; }),
       all,
       mvNotMovie,
       {},
       1},
      {"no cast table fails without a box",
       With(Movie({Bitmap(3, 3)}), [](MovieLayout& m) { m.omit_cast = true; }),
       all,
       mvListFailed,
       {},
       0},
      {"members without their bitmap chunk",
       With(Movie({Bitmap(3, 3), Bitmap(4, 4)}),
            [](MovieLayout& m) { m.bitmaps[0].omit_bitd = true; }),
       all,
       0,
       {4},
       0},
      // Header lengths: the 42 bytes read include the 8-byte chunk header.
      {"short colour header of 34 bytes is listed",
       Movie({HeaderLen(Short(Bitmap(6, 6)), 34)}),
       all,
       0,
       {6},
       0},
      {"short colour header of 33 bytes is not",
       Movie({HeaderLen(Short(Bitmap(6, 6)), 33)}),
       all,
       0,
       {},
       0},
      {"short 1-bit header needs its rectangle only",
       Movie({HeaderLen(Short(Bitmap(6, 6, 1)), 18), HeaderLen(Short(Bitmap(7, 7, 1)), 17)}),
       all,
       0,
       {6},
       0},
      {"extended record must lie inside the chunk",
       Movie({HeaderLen(Info(Bitmap(6, 6), 30), 12 + 30 + 28),
              HeaderLen(Info(Bitmap(7, 7), 30), 12 + 30 + 27)}),
       all,
       0,
       {6},
       0},
      {"extended 1-bit record is 22 bytes",
       Movie({HeaderLen(Bitmap(6, 6, 1), 12 + 22), HeaderLen(Bitmap(7, 7, 1), 12 + 21)}),
       all,
       0,
       {6},
       0},
      {"header chunk of 8 bytes",
       Movie({HeaderLen(Bitmap(6, 6), 8), Bitmap(7, 7)}),
       all,
       0,
       {7},
       0},
  };
}

class ListTable : public testing::TestWithParam<ListCase> {};

// Each row is opened once per byte order with the same expectations, so a slip in swapping shows
// up as a failure in one trace only.
TEST_P(ListTable, ListsTheExpectedMembers) {
  const ListCase& c = GetParam();
  for (bool be : {true, false}) {
    SCOPED_TRACE(be ? "RIFX" : "XFIR");
    // Made anew in each round and ahead of the movie, so the count covers the boxes of this one
    // opening.
    MessageRecorder boxes;
    MovieLayout desc = c.desc;
    desc.big_endian = be;
    OpenedMovie m(desc, c.filter);
    EXPECT_EQ(m.result, c.result);
    std::vector<uint16_t> widths;
    for (const CastBitmapEntry& e : m.list) widths.push_back(e.Width);
    EXPECT_EQ(widths, c.widths);
    EXPECT_EQ(boxes.count(), c.boxes);
    if (c.boxes == 1 && c.result == mvNotMovie) {
      EXPECT_EQ(boxes.only_text(), kNoMap);
    }
  }
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique, so
// two rows may not differ in punctuation or spaces alone.
INSTANTIATE_TEST_SUITE_P(Movies, ListTable, testing::ValuesIn(ListCases()),
                         [](const testing::TestParamInfo<ListCase>& i) {
                           std::string n;
                           // The cast to unsigned char is needed because isalnum is undefined for
                           // negative values, which bytes above 0x7F have where char is signed.
                           for (const char* p = i.param.name; *p; ++p)
                             n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           return n;
                         });

// Seven depths times two header layouts give 14 bitmaps, the extended one first in each pair. The
// palette takes member number 1, so the bitmaps start at 2. Width is depth + 3, which makes an
// entry's depth recognisable from its size: 4 for 1-bit, 35 for 32-bit.
MovieLayout AllKinds() {
  MovieLayout m;
  m.palettes.push_back(PaletteLayout{{{1, 2, 3}, {4, 5, 6}}});
  for (int depth : {1, 2, 4, 8, 16, 24, 32}) {
    for (bool extended : {true, false}) {
      BitmapLayout b = Bitmap(static_cast<uint16_t>(depth + 3), 5, depth);
      b.extended = extended;
      b.palette = depth == 8 ? 1 : -1;
      // Info bytes push the extended record further into the header, so a reader that ignored
      // their length would take its fields from the wrong place.
      b.info_len = extended ? 20 : 0;
      m.bitmaps.push_back(b);
    }
  }
  return m;
}

TEST(CastList, LittleEndianMovieListsWhatItsBigEndianTwinLists) {
  MovieLayout le = AllKinds();
  le.big_endian = false;
  OpenedMovie big(AllKinds()), little(le);
  ASSERT_EQ(big.result, 0);
  ASSERT_EQ(little.result, 0);
  EXPECT_TRUE(big.list.big_endian());
  EXPECT_FALSE(little.list.big_endian());
  ASSERT_EQ(big.list.count(), 14u);
  ASSERT_EQ(little.list.count(), 14u);
  for (size_t i = 0; i < 14; ++i) {
    // Comparing raw bytes covers chunk positions as well as sizes, so the twins must also place
    // their chunks at the same offsets.
    EXPECT_EQ(std::memcmp(&big.list[i], &little.list[i], sizeof(CastBitmapEntry)), 0) << i;
    // Member numbers start at 1 and the palette holds the first, hence index 0 is member 2.
    EXPECT_EQ(big.list.MemberNumber(i), i + 2);
  }
}

TEST(CastList, HeaderFieldsOfBothLayouts) {
  OpenedMovie m(AllKinds());
  ASSERT_EQ(m.result, 0);
  for (size_t i = 0; i < m.list.count(); ++i) {
    const CastBitmapEntry& e = m.list[i];
    // Index i serves both the list and the layout, which works because none of these bitmaps is
    // dropped.
    const int depth = AllKinds().bitmaps[i].depth;
    EXPECT_EQ(e.Depth, depth);
    EXPECT_EQ(e.Width, depth + 3);
    EXPECT_EQ(e.Height, 5);
    EXPECT_EQ(e.RowBytes, movie_fixture::DefaultRowBytes(e.Width, depth));
    // 1-bit members have no palette number; the 8-bit ones name palette member 1.
    EXPECT_EQ(PaletteId(e), depth == 1 ? 0 : depth == 8 ? 1 : -1);
    EXPECT_EQ(e.ClutPos != 0, depth == 8);
    // The palette has two colours at 6 bytes each, hence 12.
    EXPECT_EQ(e.ClutLen, depth == 8 ? 12u : 0u);
  }
}

TEST(CastList, PaletteLinks) {
  MovieLayout m;
  m.palettes.push_back(PaletteLayout{{{9, 9, 9}}});
  // The palette is member 1 and these become members 2, 3 and 4, so the link to 2 names the first
  // bitmap itself.
  BitmapLayout linked = Bitmap(4, 4), beyond = Bitmap(5, 5), to_bitmap = Bitmap(6, 6);
  linked.palette = 1;
  beyond.palette = 99;    // more than the cast table holds
  to_bitmap.palette = 2;  // a member with no colour table
  m.bitmaps = {linked, beyond, to_bitmap};
  OpenedMovie o(m);
  ASSERT_EQ(o.list.count(), 3u);
  EXPECT_NE(o.list[0].ClutPos, 0u);
  EXPECT_EQ(o.list[1].ClutPos, 0u);
  EXPECT_EQ(o.list[2].ClutPos, 0u);
}

TEST(CastList, OnlyTheFirstCastTableIsUsed) {
  // The second table lists the members in reverse: through it member 1 would be a bitmap.
  MovieLayout m;
  m.cast_tables = 2;
  m.palettes.push_back(PaletteLayout{{{9, 9, 9}}});
  BitmapLayout a = Bitmap(4, 4), b = Bitmap(5, 5);
  // In the first table member 1 is the palette. Through the reversed one it would be member 3, and
  // both links would miss it.
  a.palette = b.palette = 1;
  m.bitmaps = {a, b};
  OpenedMovie o(m);
  ASSERT_EQ(o.list.count(), 2u);
  EXPECT_NE(o.list[0].ClutPos, 0u);
  EXPECT_EQ(o.list.MemberNumber(0), 2u);
  EXPECT_EQ(o.list.MemberNumber(1), 3u);
}

// Too many members is not an error: the result stays 0 and the surplus is left out, for bitmaps
// and colour table links alike.
TEST(CastList, CapacitiesStopAppending) {
  MovieLayout m;
  for (int i = 0; i < 1030; ++i) m.palettes.push_back(PaletteLayout{{{1, 1, 1}}});
  BitmapLayout first = Bitmap(1, 1);
  first.palette = 1;
  m.bitmaps.push_back(first);
  for (int i = 0; i < 8200; ++i) m.bitmaps.push_back(Bitmap(1, 1));
  m.bitmaps[8191].palette = 1030;  // its colour table link is past the 1024 kept
  OpenedMovie o(m);
  ASSERT_EQ(o.result, 0);
  EXPECT_EQ(o.list.count(), kCastListCapacity);
  EXPECT_NE(o.list[0].ClutPos, 0u);
  EXPECT_EQ(o.list[8191].ClutPos, 0u);
}

TEST(CastList, ChunksOutsideTheFileAreLeftOut) {
  MovieLayout m = Movie({Bitmap(3, 3), Bitmap(4, 4)});
  std::vector<uint8_t> bytes = BuildMovie(m);
  OpenedMovie whole(bytes);
  // The uncut movie is listed first because its entry supplies the position at which to cut.
  ASSERT_EQ(whole.list.count(), 2u);
  // Cut the file inside the last "BITD" chunk: its member goes, the first stays.
  bytes.resize(whole.list[1].BitmapPos + 9);
  OpenedMovie cut(bytes);
  EXPECT_EQ(cut.result, 0);
  EXPECT_EQ(Sizes(cut.list).size(), 1u);
}

TEST(CastList, NotAMovie) {
  MessageRecorder boxes;
  std::vector<uint8_t> bytes = BuildMovie(Movie({Bitmap(3, 3)}));
  bytes[12] = 'x';  // "imap" spoiled
  OpenedMovie loud(bytes);
  EXPECT_EQ(loud.result, mvNotMovie);
  EXPECT_EQ(boxes.only_text(), loud.path + " は、ＤＩＲファイルではありません!!");
  EXPECT_EQ(boxes.boxes()[0].caption, "Error!!");
  // Forgets the box of the loud opening, so that the zero below speaks for the quiet one alone.
  boxes.clear();
  OpenedMovie quiet(bytes, {0, 0}, true);
  EXPECT_EQ(quiet.result, mvNotMovie);
  EXPECT_EQ(boxes.count(), 0u);
}

TEST(CastList, OpenFailureIsShownEvenWhenQuiet) {
  MessageRecorder boxes;
  MovieFile f;
  CastBitmapList l;
  EXPECT_EQ(OpenCastList("/nonexistent/x.dir", f, l, true), mvOpenFailed);
  EXPECT_FALSE(f.is_open());
  EXPECT_EQ(boxes.only_text(), "can't open /nonexistent/x.dir\n");
}

TEST(CastList, ListBlockAllocationFailureIsShownEvenWhenQuiet) {
  MessageRecorder boxes;
  TempDir dir;
  WriteAll(dir.file("m.dir"), BuildMovie(Movie({Bitmap(3, 3)})));
  // The movie is written before the limit drops, and the old limit returns right after the call,
  // so only OpenCastList runs under it.
  const size_t old = lm_block_set_limit(1000);
  MovieFile f;
  CastBitmapList l;
  const int r = OpenCastList(dir.file("m.dir"), f, l, true);
  lm_block_set_limit(old);
  EXPECT_EQ(r, mvNoMemory);
  EXPECT_EQ(boxes.only_text(), "メモリが確保出来ません!!");
  EXPECT_TRUE(l.empty());
}

TEST(CastList, ReadsTheMovieAtTheFilePosition) {
  std::vector<uint8_t> bytes(333, 0x20);
  // The builder is told the start, 333, so this must come before the insert changes the size of
  // bytes.
  const std::vector<uint8_t> movie = BuildMovie(Movie({Bitmap(3, 3)}), bytes.size());
  bytes.insert(bytes.end(), movie.begin(), movie.end());
  TempDir dir;
  WriteAll(dir.file("p.exe"), bytes);
  MovieFile f;
  ASSERT_TRUE(f.Open(dir.file("p.exe")));
  // Reading begins at the current position, so without this seek it would meet the filler bytes
  // instead of the movie.
  ASSERT_TRUE(f.Seek(333));
  CastBitmapList l;
  EXPECT_EQ(ReadCastList("p.exe", f, l, true, {0, 0}), 0);
  EXPECT_EQ(l.count(), 1u);
  EXPECT_EQ(l.movie_start(), 333u);
}

// The swapped values hold on a little-endian host, where big-endian data needs its bytes reversed
// and little-endian data passes unchanged.
TEST(CastList, ByteOrderHelpers) {
  EXPECT_EQ(BigEndian16(0x1234), 0x3412);
  EXPECT_EQ(BigEndian32(0x12345678), 0x78563412u);
  EXPECT_EQ(FileOrder32(0x12345678, true), 0x78563412u);
  EXPECT_EQ(FileOrder32(0x12345678, false), 0x12345678u);
}

}  // namespace
