// Real movies made by Director (testdata/director, from scummvm/director-tests, GPL-2.0 test
// data) and the palettes Director shows (palettes.json, from lham/tonguetwister, MIT).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "movie/movie_listing.h"
#include "tests/movie/movie_test_util.h"
#include "tests/support/message_recorder.h"

namespace {

std::string Director(const std::string& name) {
  return (TestDataDir() / "director" / ("scummvm_saving_bitmap_" + name + ".dir")).string();
}

struct Member {
  uint16_t width, height, depth;
};

struct RealCase {
  const char* name;
  bool big_endian;
  std::vector<Member> members;
};

// Members stand in list order, since the tests compare them by index. Both byte orders occur:
// d4_win is the little-endian one.
const RealCase kReal[] = {
    {"1bpp", true, {{141, 126, 1}, {5, 4, 32}}},     {"8bpp", true, {{141, 126, 8}, {5, 4, 32}}},
    {"16bpp", true, {{141, 126, 16}, {5, 4, 32}}},   {"32bpp", true, {{141, 126, 32}, {5, 4, 32}}},
    {"d4_mac", true, {{112, 110, 32}, {10, 9, 32}}}, {"d4_win", false, {{109, 107, 8}}},
};

// Opens a movie as it is constructed. Members are initialised in the order they are declared, so
// `result` must stay last: its initialiser hands `file` and `list` to OpenCastList, and both must
// exist by then.
struct Opened {
  MovieFile file;
  CastBitmapList list;
  int result;
  explicit Opened(const std::string& name)
      : result(OpenCastList(Director(name), file, list, false, {0, 0})) {}
  // The folder passed does not exist, so no palette file can help the decode. A failure is
  // reported with EXPECT, because ASSERT cannot be used in a function that returns a value.
  DibSlot Decode(size_t i, int choice = palBuiltin1) {
    DibSlot slot;
    EXPECT_EQ(DecodeCastBitmap(i, slot, list, file, choice, "/nonexistent"), 0);
    return slot;
  }
};

TEST(RealMovies, ListEveryBitmapMember) {
  LUMORA_REQUIRE_TESTDATA();
  MessageRecorder boxes;
  for (const RealCase& c : kReal) {
    SCOPED_TRACE(c.name);
    Opened m(c.name);
    ASSERT_EQ(m.result, 0);
    EXPECT_EQ(m.list.big_endian(), c.big_endian);
    ASSERT_EQ(m.list.count(), c.members.size());
    for (size_t i = 0; i < c.members.size(); ++i) {
      const Member& want = c.members[i];
      EXPECT_EQ(m.list[i].Width, want.width);
      EXPECT_EQ(m.list[i].Height, want.height);
      EXPECT_EQ(m.list[i].Depth, want.depth);
      const DibSlot s = m.Decode(i);
      const Picture p(s.get());
      EXPECT_EQ(p.width(), want.width);
      EXPECT_EQ(p.height(), want.height);
      // Depths up to 8 come out as 8-bit indexed pictures and deeper ones as 24-bit: 1 gives 8,
      // while 16 and 32 give 24.
      EXPECT_EQ(p.bits(), want.depth <= 8 ? 8 : 24);
      // The 5 x 4 members hold nothing but zeros: black, with alpha 0.
      for (int y = 0; want.width == 5 && y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(p.at(x, y), (Rgb{0, 0, 0}));
    }
  }
  EXPECT_EQ(boxes.count(), 0u);
}

// The circle members all show the same black disc on pure white at every depth.
TEST(RealMovies, CircleMembersDecodeToTheSamePictureAtEveryDepth) {
  LUMORA_REQUIRE_TESTDATA();
  MessageRecorder boxes;
  Opened one("1bpp"), full("32bpp");
  // The 1-bit and 32-bit members take different ways through the decoder, so their agreement on
  // each pixel vouches for both before the other depths are measured against the mask.
  const DibSlot mask = one.Decode(0), truth = full.Decode(0);
  const Picture m(mask.get()), t(truth.get());
  ASSERT_EQ(m.width(), 141);
  int black = 0;
  for (int y = 0; y < 126; ++y)
    for (int x = 0; x < 141; ++x) {
      ASSERT_EQ(m.at(x, y), t.at(x, y)) << x << "," << y;
      black += m.at(x, y) == Rgb{0, 0, 0};
      ASSERT_TRUE(m.at(x, y) == (Rgb{0, 0, 0}) || m.at(x, y) == (Rgb{255, 255, 255}));
    }
  // The disc must cover more than 141 * 126 / 2 = 8883 pixels. Two pictures that were both wholly
  // white would pass the comparison above but fail here.
  EXPECT_GT(black, 141 * 126 / 2);
  EXPECT_EQ(m.at(0, 0), (Rgb{255, 255, 255}));
  EXPECT_EQ(m.at(70, 63), (Rgb{0, 0, 0}));
  for (const char* name : {"8bpp", "16bpp"}) {
    SCOPED_TRACE(name);
    Opened o(name);
    // Neither palette choice may change the picture: the 16-bit member has no use for a palette,
    // and the 8-bit one must still come out black on white.
    for (int choice : {palBuiltin1, palBuiltin2}) {
      const DibSlot s = o.Decode(0, choice);
      const Picture p(s.get());
      for (int y = 0; y < 126; ++y)
        for (int x = 0; x < 141; ++x)
          ASSERT_EQ(p.at(x, y), (m.at(x, y) == Rgb{0, 0, 0} ? Rgb{0, 0, 0} : Rgb{255, 255, 255}))
              << x << "," << y;
    }
  }
  EXPECT_EQ(boxes.count(), 0u);
}

TEST(RealMovies, DirectorFourMembers) {
  LUMORA_REQUIRE_TESTDATA();
  Opened mac("d4_mac"), win("d4_win");
  // One file is big-endian with 32-bit pixels, the other little-endian with 8-bit indices, yet the
  // same checks hold for both: white corner, black centre and no third colour.
  for (Opened* o : {&mac, &win}) {
    const DibSlot s = o->Decode(0);
    const Picture p(s.get());
    EXPECT_EQ(p.at(0, 0), (Rgb{255, 255, 255}));
    EXPECT_EQ(p.at(p.width() / 2, p.height() / 2), (Rgb{0, 0, 0}));
    for (int y = 0; y < p.height(); ++y)
      for (int x = 0; x < p.width(); ++x)
        ASSERT_TRUE(p.at(x, y) == (Rgb{0, 0, 0}) || p.at(x, y) == (Rgb{255, 255, 255}));
  }
  // The 10 x 9 member's top row: three white, four black, three white.
  const DibSlot small = mac.Decode(1);
  const Picture p(small.get());
  const std::string expect = "wwwbbbbwww";
  for (int x = 0; x < 10; ++x)
    EXPECT_EQ(p.at(x, 0), (expect[x] == 'w' ? Rgb{255, 255, 255} : Rgb{0, 0, 0})) << x;
}

TEST(RealMovies, WindowsDirectorFourMemberTakesTheColoursItsNumberNames) {
  LUMORA_REQUIRE_TESTDATA();
  Opened win("d4_win");
  // The member itself names palette -100. That number must win over the caller's choice, so both
  // choices below have to give the same 256 entries of 4 bytes, 1024 in all.
  EXPECT_EQ(PaletteId(win.list[0]), -100);
  for (int choice : {palBuiltin1, palBuiltin2}) {
    const DibSlot s = win.Decode(0, choice);
    EXPECT_EQ(std::memcmp(Picture(s.get()).colours(), DirectorPalette(-100, 8), 1024), 0);
  }
}

// palettes.json: {"depth8": {"0": {"name": ..., "colours": ["ffffff", ...]}, ...}, ...}. Read
// by its known shape: each palette's key is the quoted number before its "name".
std::map<std::string, std::map<int, std::vector<Rgb>>> ReadPalettes() {
  // Finds each "colours" list and works backwards from it to the palette number and depth it
  // belongs to. Only the order of the quoted words matters, so this is no general JSON reader: a
  // changed layout would break it.
  std::ifstream in(TestDataDir() / "director" / "palettes.json");
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string text = ss.str();
  std::map<std::string, std::map<int, std::vector<Rgb>>> out;
  std::string depth;
  for (size_t at = text.find("\"colours\""); at != std::string::npos;
       at = text.find("\"colours\"", at + 1)) {
    const size_t name = text.rfind("\"name\"", at);
    // The last quote before the brace that opens the palette closes its key, and the quote before
    // that one opens it. For "-101": { the text between them is -101.
    const size_t key_end = text.rfind('"', text.rfind('{', name) - 1);
    const size_t key_start = text.rfind('"', key_end - 1) + 1;
    // The nearest "depth to the left is the group this palette is in. Skipping its quote and
    // taking 6 characters gives depth8, which works only for depths of one digit.
    const size_t d = text.rfind("\"depth", key_start);
    depth = text.substr(d + 1, 6);
    std::vector<Rgb>& colours = out[depth][std::stoi(text.substr(key_start, key_end - key_start))];
    const size_t end = text.find(']', at);
    // With the opening quote at c, the six hex digits run from c + 1 to c + 6 and the closing
    // quote is at c + 7. Searching on from c + 9 passes that closing quote, which would otherwise
    // be taken for the start of a colour.
    for (size_t c = text.find('"', text.find('[', at)); c < end; c = text.find('"', c + 9)) {
      const unsigned long v = std::stoul(text.substr(c + 1, 6), nullptr, 16);
      // The text is red, green, blue: ff8000 gives 0xff, 0x80 and 0x00, the casts dropping the
      // higher bits.
      colours.push_back({uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
    }
  }
  return out;
}

TEST(RealMovies, BuiltInPalettesAreDirectorsOwn) {
  LUMORA_REQUIRE_TESTDATA();
  const auto palettes = ReadPalettes();
  ASSERT_EQ(palettes.size(), 3u);
  int tables = 0;
  for (const auto& [depth_name, by_id] : palettes) {
    const int depth = depth_name.back() - '0';
    for (const auto& [id, colours] : by_id) {
      SCOPED_TRACE(testing::Message() << depth_name << " " << id);
      const RgbQuad* t = DirectorPalette(static_cast<int16_t>(id), depth);
      ASSERT_NE(t, nullptr);
      // A palette has one colour for each index of its depth: 256 at depth 8.
      ASSERT_EQ(colours.size(), size_t{1} << depth);
      for (size_t i = 0; i < colours.size(); ++i) EXPECT_EQ(RgbOf(t[i]), colours[i]) << i;
      ++tables;
    }
  }
  // Guards the reader as well: a palette it passed over would leave the comparisons green but the
  // total short.
  EXPECT_EQ(tables, 20);
  // The two palettes a caller can choose are the tables Director numbers 0 and -101 at depth 8.
  EXPECT_EQ(std::memcmp(BuiltinPalette1, DirectorPalette(0, 8), 1024), 0);
  EXPECT_EQ(std::memcmp(BuiltinPalette2, DirectorPalette(-101, 8), 1024), 0);
}

// "System - Mac" is the 6 x 6 x 6 cube with ramps, in Director's order: entry i is entry
// 255 - i of the ascending table (black first, then the ramps, then the cube).
TEST(RealMovies, SystemMacFollowsItsRule) {
  // Entry 0 is not written below and keeps the black it starts with.
  std::vector<Rgb> ascending(256);
  const uint8_t ramp[] = {0x11, 0x22, 0x44, 0x55, 0x77, 0x88, 0xAA, 0xBB, 0xDD, 0xEE};
  // The ramps hold the multiples of 0x11 that are not multiples of 0x33, as the cube has those
  // already. They fill entries 1 to 10 with greys, 11 to 20 with blues, 21 to 30 with greens and
  // 31 to 40 with reds.
  for (int i = 0; i < 10; ++i) {
    ascending[1 + i] = {ramp[i], ramp[i], ramp[i]};
    ascending[11 + i] = {0, 0, ramp[i]};
    ascending[21 + i] = {0, ramp[i], 0};
    ascending[31 + i] = {ramp[i], 0, 0};
  }
  // The base-6 digits of k are the red, green and blue steps: k = 1 is (0, 0, 0x33) at entry 41,
  // and k = 215 is 5, 5, 5, white, at entry 255. The loop starts at 1 because k = 0 would be a
  // second black.
  for (int k = 1; k <= 215; ++k)
    ascending[40 + k] = {uint8_t(0x33 * (k / 36)), uint8_t(0x33 * (k / 6 % 6)),
                         uint8_t(0x33 * (k % 6))};
  for (int i = 0; i < 256; ++i) EXPECT_EQ(RgbOf(BuiltinPalette1[i]), ascending[255 - i]) << i;
}

TEST(RealMovies, ListingNamesEveryMovieAndMember) {
  LUMORA_REQUIRE_TESTDATA();
  std::ostringstream out;
  EXPECT_EQ(PrintMovieListing(Director("d4_win"), out), 0);
  EXPECT_NE(out.str().find("movie at 0 (XFIR, little-endian): 1 bitmap member\n"),
            std::string::npos);
  // Width, height and depth open the line after the member's number, and the palette number -100
  // ends it, the same values the tests above read from the list.
  EXPECT_NE(out.str().find("  1 109 107 8 110 1288+84 5158+626 - -100\n"), std::string::npos)
      << out.str();
}

}  // namespace
