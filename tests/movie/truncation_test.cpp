// Every prefix of a generated movie is read and decoded without a crash or an over-read (the
// sanitizer build makes the latter visible).
#include <gtest/gtest.h>

#include "tests/movie/movie_test_util.h"
#include "tests/support/message_recorder.h"

using movie_fixture::BitmapLayout;
using movie_fixture::MovieLayout;
using movie_fixture::PaletteLayout;

namespace {

// One member for each depth, so that a cut can fall into each kind of pixel data.
MovieLayout Mixed(bool be) {
  MovieLayout m;
  m.big_endian = be;
  m.palettes.push_back(PaletteLayout{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}});
  for (int depth : {1, 4, 8, 16, 24, 32}) {
    BitmapLayout b;
    b.depth = depth;
    b.width = 9;
    b.height = 4;
    // Among these depths only 24 is a multiple of 3, so it alone is not extended; likewise only 16
    // is not coded, and only the 8-bit member refers to the palette.
    b.extended = depth % 3 != 0;
    b.coded = depth != 16;
    b.palette = depth == 8 ? 1 : 0;
    m.bitmaps.push_back(b);
  }
  return m;
}

TEST(Truncation, EveryPrefixIsHandled) {
  MessageRecorder boxes;
  TempDir dir;
  const std::string path = dir.file("cut.dir");
  for (bool be : {true, false}) {
    const std::vector<uint8_t> whole = movie_fixture::BuildMovie(Mixed(be));
    size_t listed_whole = 0;
    // The upper bound is included, so the last round reads the whole movie.
    for (size_t n = 0; n <= whole.size(); ++n) {
      WriteAll(path, std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(n)));
      MovieFile file;
      CastBitmapList list;
      const int r = OpenCastList(path, file, list, true, {0, 0});
      if (r != 0) {
        // A failed open must not leave members behind that a caller could try to decode.
        EXPECT_TRUE(list.empty());
        continue;
      }
      for (size_t i = 0; i < list.count(); ++i) {
        DibSlot slot;
        // Whatever a cut movie still lists must decode with result 0, even if its pixel data is
        // missing in part.
        ASSERT_EQ(DecodeCastBitmap(i, slot, list, file, palFile, dir.path().string()), 0);
      }
      if (n == whole.size()) listed_whole = list.count();
    }
    // Without this, a reader that refused each prefix and the whole file too would pass.
    EXPECT_EQ(listed_whole, 6u);
  }
}

}  // namespace
