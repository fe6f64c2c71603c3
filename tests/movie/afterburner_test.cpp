// Afterburner-compressed movies and casts: generated ones against their sources, damaged ones,
// and the published movies of testdata/director/diceage (jht1493/DICE-AGE, redistributed as MIT
// by System25/drxtract; test input only) against the movies they were published from.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "movie/movie_listing.h"
#include "tests/fixtures/afterburner_fixture.h"
#include "tests/movie/movie_test_util.h"
#include "tests/support/message_recorder.h"

using movie_fixture::AfterburnerLayout;
using movie_fixture::BitmapLayout;
using movie_fixture::BuildMovie;
using movie_fixture::MovieLayout;
using movie_fixture::ToAfterburner;

namespace {

using Bytes = std::vector<uint8_t>;

BitmapLayout Bitmap(uint16_t w, uint16_t h, int depth, int16_t palette = 0, bool coded = true) {
  BitmapLayout b;
  b.width = w;
  b.height = h;
  b.depth = depth;
  b.palette = palette;
  b.coded = coded;
  return b;
}

// Mixes depths, coded and stored data, and three sorts of palette number: 1 for the movie's own
// table, 0, and -1. Several widths leave a row that doesn't fill its last unit, such as 13 pixels
// of one bit.
MovieLayout Sample(bool be) {
  MovieLayout m;
  m.big_endian = be;
  m.palettes = {{{{1, 2, 3}, {200, 100, 50}, {9, 8, 7}}}};
  m.bitmaps = {Bitmap(9, 7, 8, 1), Bitmap(6, 5, 32), Bitmap(5, 4, 16, 0, false),
               Bitmap(7, 3, 24),   Bitmap(13, 2, 1), Bitmap(4, 4, 8, -1)};
  return m;
}

// Copies the whole block while it is locked, so a comparison covers header, colour table and row
// padding as well as the pixels.
Bytes BlockBytes(const DibSlot& s) {
  const auto* p = static_cast<const uint8_t*>(lm_block_lock(s.get()));
  Bytes b(p, p + lm_block_size(s.get()));
  lm_block_unlock(s.get());
  return b;
}

// The dib stays empty when decoding left no picture in the slot.
struct Decoded {
  Bytes dib, alpha;
};

// Every member of a listed movie, decoded, with its alpha plane.
std::vector<Decoded> DecodeAll(const CastBitmapList& list, MovieFile& file) {
  std::vector<Decoded> out;
  for (size_t i = 0; i < list.count(); ++i) {
    DibSlot slot;
    Decoded d;
    // Both sides of a comparison decode with the same palette choice, so a difference can only
    // come from the movies.
    EXPECT_EQ(DecodeCastBitmap(i, slot, list, file, palBuiltin1, "/nonexistent", &d.alpha), 0);
    if (slot) d.dib = BlockBytes(slot);
    out.push_back(std::move(d));
  }
  return out;
}

// Members are initialised in the order they are declared. The result must stay last, because its
// initialiser fills the file and the list, which have to exist by then.
struct Listed {
  MovieFile file;
  CastBitmapList list;
  int result;
  Listed(const std::string& path, bool quiet = false)
      : result(OpenCastList(path, file, list, quiet, {0, 0})) {}
};

// The same members, entry by entry but for their positions, and the same pictures.
void ExpectSameMembers(Listed& a, Listed& b) {
  // These three stop the helper early, so that the loops below never index a list that failed to
  // open or is shorter than the other.
  ASSERT_EQ(a.result, 0);
  ASSERT_EQ(b.result, 0);
  ASSERT_EQ(a.list.count(), b.list.count());
  EXPECT_EQ(a.list.big_endian(), b.list.big_endian());
  for (size_t i = 0; i < a.list.count(); ++i) {
    SCOPED_TRACE(i);
    const CastBitmapEntry &x = a.list[i], &y = b.list[i];
    EXPECT_EQ(a.list.MemberNumber(i), b.list.MemberNumber(i));
    // The data position is left out, since packing moves it. Size, depth, row bytes, palette
    // number and the data lengths have to survive.
    EXPECT_EQ(
        std::tie(x.Width, x.Height, x.Depth, x.RowBytes, x.PaletteMember, x.BitmapLen, x.ClutLen),
        std::tie(y.Width, y.Height, y.Depth, y.RowBytes, y.PaletteMember, y.BitmapLen, y.ClutLen));
  }
  const std::vector<Decoded> da = DecodeAll(a.list, a.file), db = DecodeAll(b.list, b.file);
  for (size_t i = 0; i < da.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(da[i].dib, db[i].dib);
    EXPECT_EQ(da[i].alpha, db[i].alpha);
  }
}

// Runs both byte orders with three placements, as movie and as cast: twelve packed files, each
// held against the plain file of its byte order.
TEST(Afterburner, GeneratedFilesGiveTheMembersOfTheirSource) {
  MessageRecorder boxes;
  TempDir dir;
  const AfterburnerLayout::Placement placements[] = {AfterburnerLayout::kBitmapsApart,
                                                     AfterburnerLayout::kAllLoaded,
                                                     AfterburnerLayout::kNoneLoaded};
  for (bool be : {true, false}) {
    const Bytes source = BuildMovie(Sample(be));
    const std::string plain = dir.file(be ? "be.dir" : "le.dir");
    WriteAll(plain, source);
    for (const auto placement : placements) {
      for (bool cast : {false, true}) {
        SCOPED_TRACE(testing::Message() << (be ? "RIFX" : "XFIR") << " placement " << placement
                                        << (cast ? " cast" : " movie"));
        AfterburnerLayout l;
        l.placement = placement;
        l.cast = cast;
        const std::string packed = dir.file("packed.dcr");
        WriteAll(packed, ToAfterburner(source, l));
        Listed a(plain), b(packed);
        EXPECT_FALSE(a.list.afterburner());
        EXPECT_TRUE(b.list.afterburner());
        // Without this count, two empty lists would pass as equal.
        EXPECT_EQ(b.list.count(), Sample(be).bitmaps.size());
        ExpectSameMembers(a, b);
      }
    }
  }
  EXPECT_EQ(boxes.count(), 0u);
}

TEST(Afterburner, ListingNamesTheContainer) {
  TempDir dir;
  const std::string path = dir.file("m.dcr");
  WriteAll(path, ToAfterburner(BuildMovie(Sample(false))));
  std::ostringstream out;
  EXPECT_EQ(PrintMovieListing(path, out), 0);
  // The sample is built little-endian here, hence XFIR, and holds six bitmaps.
  EXPECT_NE(out.str().find("movie at 0 (XFIR, little-endian, Afterburner): 6 bitmap members"),
            std::string::npos)
      << out.str();
}

// An Afterburner movie inside a projector is found, and the search goes on after it.
TEST(Afterburner, ProjectorSearchStepsOverACompressedMovie) {
  TempDir dir;
  // 300 filler bytes play the part of the program in front of the movies, so the first movie
  // starts at 300.
  Bytes bytes(300, 0x11);
  const Bytes a = ToAfterburner(BuildMovie(Sample(true)));
  bytes.insert(bytes.end(), a.begin(), a.end());
  // The second movie is given the position at which it will lie in the joined file.
  const Bytes b = BuildMovie(Sample(false), bytes.size());
  bytes.insert(bytes.end(), b.begin(), b.end());
  const std::string path = dir.file("p.exe");
  WriteAll(path, bytes);
  MovieFile file;
  ASSERT_TRUE(file.Open(path));
  uint64_t from = 0;
  std::vector<std::pair<uint64_t, bool>> found;
  CastBitmapList list;
  // The position in from carries over from one call to the next. The loop ends at the first result
  // that isn't mvOk, so a search that stopped inside the packed movie would lack the second pair.
  while (NextProjectorMovie(path, file, from, list, {0, 0}) == mvOk)
    found.emplace_back(list.movie_start(), list.afterburner());
  EXPECT_EQ(found, (std::vector<std::pair<uint64_t, bool>>{{300, true}, {300 + a.size(), false}}));
}

struct Damage {
  const char* name;
  AfterburnerLayout layout;
};

// Starts from the default layout and lets f change it. A lambda without captures converts to the
// plain function pointer, so each table entry can set its one fault in place.
AfterburnerLayout With(void (*f)(AfterburnerLayout&)) {
  AfterburnerLayout l;
  f(l);
  return l;
}

const Damage kDamage[] = {
    {"number longer than five bytes", With([](AfterburnerLayout& l) { l.overlong_number = true; })},
    {"bitmap inflates beyond its stated size",
     With([](AfterburnerLayout& l) { l.bitmap_size_short = 1; })},
    {"load segment names itself",
     With([](AfterburnerLayout& l) { l.segment_names_itself = true; })},
    {"inflate bomb", With([](AfterburnerLayout& l) { l.bomb_bytes = uint64_t{64} << 20; })},
};

// The message is the path followed directly by this text.
constexpr char kNotMovieTail[] = " は、ＤＩＲファイルではありません!!";

// The recorder has to exist before the movie is opened, because the message appears while Listed
// is being constructed.
void ExpectRefused(const std::string& path) {
  MessageRecorder boxes;
  Listed m(path);
  EXPECT_EQ(m.result, mvNotMovie);
  EXPECT_EQ(m.list.count(), 0u);
  EXPECT_EQ(boxes.only_text(), path + kNotMovieTail);
}

TEST(Afterburner, DamagedFilesAreRefusedAsNoMovie) {
  TempDir dir;
  const Bytes source = BuildMovie(Sample(true));
  for (const Damage& d : kDamage) {
    SCOPED_TRACE(d.name);
    const std::string path = dir.file("bad.dcr");
    WriteAll(path, ToAfterburner(source, d.layout));
    ExpectRefused(path);
  }
}

// Cut anywhere (a size then points past the file, a stream ends early), a file is refused
// with the same message and nothing listed.
TEST(Afterburner, FilesCutAnywhereAreRefused) {
  TempDir dir;
  for (bool be : {true, false}) {
    SCOPED_TRACE(be ? "RIFX" : "XFIR");
    const Bytes whole = ToAfterburner(BuildMovie(Sample(be)));
    const std::string path = dir.file("cut.dcr");
    // Tries every length from 12 up to one byte short of the whole file. The full length is left
    // out because that file is valid.
    for (size_t n = 12; n < whole.size(); ++n) {
      SCOPED_TRACE(n);
      WriteAll(path, Bytes(whole.begin(), whole.begin() + static_cast<long>(n)));
      ExpectRefused(path);
      // One wrong length tends to bring many more, so the test stops at the first and the trace
      // names its length.
      if (testing::Test::HasFailure()) return;
    }
  }
}

// Published movies and the movies they were made from: the same members, pixel for pixel.
std::string Diceage(const std::string& name) {
  return (TestDataDir() / "director" / "diceage" / name).string();
}

TEST(Afterburner, PublishedMoviesEqualTheirSources) {
  LUMORA_REQUIRE_TESTDATA();
  MessageRecorder boxes;
  for (const char* name : {"avoid_fruit", "race"}) {
    SCOPED_TRACE(name);
    Listed dir(Diceage(std::string(name) + ".dir")), dcr(Diceage(std::string(name) + ".dcr"));
    EXPECT_TRUE(dcr.list.afterburner());
    // Makes sure there is something to compare, as two empty lists would match.
    EXPECT_GT(dcr.list.count(), 0u);
    ExpectSameMembers(dir, dcr);
  }
  // This movie has no source beside it here, so its single member is checked against its known
  // size, 77 x 68 at one bit.
  Listed d6(Diceage("test.dcr"));
  ASSERT_EQ(d6.result, 0);
  ASSERT_EQ(d6.list.count(), 1u);
  EXPECT_EQ(std::tie(d6.list[0].Width, d6.list[0].Height, d6.list[0].Depth),
            std::make_tuple(uint16_t{77}, uint16_t{68}, uint16_t{1}));
  EXPECT_EQ(boxes.count(), 0u);
}

}  // namespace
