/*
 * Checks the search for movies embedded in a larger file. BuildProjector makes the bytes and
 * records where the movies and the misleading tags lie; a test writes them to a temporary folder,
 * opens them as a MovieFile and asks NextProjectorMovie for one movie after another. The variable
 * `from` carries the search position between calls, and the list is refilled for the movie just
 * found. FindMovieTag, the plain tag scan, is also run alone with tags at chosen offsets.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "movie/movie_listing.h"
#include "tests/movie/movie_test_util.h"
#include "tests/support/message_recorder.h"

using movie_fixture::BitmapLayout;
using movie_fixture::BuildProjector;
using movie_fixture::MovieLayout;
using movie_fixture::ProjectorLayout;

namespace {

MovieLayout Movie(bool be, std::vector<uint16_t> widths) {
  MovieLayout m;
  m.big_endian = be;
  for (uint16_t w : widths) {
    BitmapLayout b;
    b.width = w;
    b.height = 6;
    m.bitmaps.push_back(b);
  }
  return m;
}

TEST(Projector, FindsEveryMovieAndNoFalseTagShowsABox) {
  MessageRecorder boxes;
  ProjectorLayout desc;
  // Width 0 puts a bitmap in the layout that the list leaves out, so the counts are 2, 1, 0: a
  // movie without listed bitmaps still counts as found and does not end the loop.
  desc.movies = {Movie(true, {3, 4}), Movie(false, {5}), Movie(true, {0})};  // the last lists none
  const movie_fixture::Projector p = BuildProjector(desc);
  // Without false tags in the file, the check that no box was shown would prove nothing.
  ASSERT_GE(p.false_tags.size(), 4u);
  TempDir dir;
  WriteAll(dir.file("p.exe"), p.bytes);
  MovieFile file;
  ASSERT_TRUE(file.Open(dir.file("p.exe")));
  uint64_t from = 0;
  std::vector<uint64_t> starts;
  std::vector<size_t> counts;
  CastBitmapList list;
  while (NextProjectorMovie("p.exe", file, from, list, {0, 0}) == mvOk) {
    starts.push_back(list.movie_start());
    counts.push_back(list.count());
  }
  EXPECT_EQ(starts, p.movie_starts);
  EXPECT_EQ(counts, (std::vector<size_t>{2, 1, 0}));
  EXPECT_EQ(boxes.count(), 0u);
}

TEST(Projector, DecodesMembersOfAMovieFurtherIntoTheFile) {
  ProjectorLayout desc;
  desc.movies = {Movie(false, {7})};
  const movie_fixture::Projector p = BuildProjector(desc);
  TempDir dir;
  WriteAll(dir.file("p.exe"), p.bytes);
  MovieFile file;
  ASSERT_TRUE(file.Open(dir.file("p.exe")));
  uint64_t from = 0;
  CastBitmapList list;
  ASSERT_EQ(NextProjectorMovie("p.exe", file, from, list, {0, 0}), mvOk);
  DibSlot slot;
  ASSERT_EQ(DecodeCastBitmap(0, slot, list, file, palBuiltin1, ""), 0);
  const Picture pic(slot.get());
  const std::vector<uint32_t> px = movie_fixture::PixelsOf(desc.movies[0].bitmaps[0]);
  // Pixels are stored row by row, 7 to a row: (3, 2) is element 2 * 7 + 3 = 17.
  EXPECT_EQ(pic.index(3, 2), px[2 * 7 + 3]);
  // The search resumes past the movie's last bitmap chunk.
  EXPECT_GT(from, list[0].BitmapPos);
}

TEST(Projector, TagsAcrossReadBlocksAreFound) {
  TempDir dir;
  // Blocks of 4096, 8192, ... bytes, each starting 3 bytes before the end of the one before.
  for (size_t at :
       {size_t{0}, size_t{4093}, size_t{4094}, size_t{4096 + 8192 - 5}, (size_t{1} << 20) - 2,
        (size_t{1} << 20) - 1, size_t{1} << 20, (size_t{3} << 20) - 4}) {
    // A tag at 4093 fills bytes 4093 to 4096, so the first block cuts it and only the 3-byte
    // overlap shows it whole. The second block ends at 4093 + 8192 = 12285, which cuts the tag at
    // 12283. The filler is a letter of both tags but starts neither.
    std::vector<uint8_t> bytes((size_t{3} << 20), 'F');
    std::memcpy(&bytes[at], at % 2 ? "XFIR" : "RIFX", 4);
    WriteAll(dir.file("t"), bytes);
    MovieFile f;
    ASSERT_TRUE(f.Open(dir.file("t")));
    EXPECT_EQ(FindMovieTag(f, 0), static_cast<int64_t>(at));
    // One byte further on only three letters of the tag are left, which must not match.
    EXPECT_EQ(FindMovieTag(f, at + 1), -1);
  }
}

// A false candidate costs a small read, not a whole search block: a file dense with tags is
// searched in time linear in its size.
TEST(Projector, FalseCandidatesCostASmallReadEach) {
  TempDir dir;
  std::vector<uint8_t> bytes;
  const size_t candidates = 1 << 16;
  for (size_t i = 0; i < candidates; ++i) bytes.insert(bytes.end(), {'X', 'F', 'I', 'R'});
  WriteAll(dir.file("t.exe"), bytes);
  MovieFile f;
  ASSERT_TRUE(f.Open(dir.file("t.exe")));
  uint64_t from = 0;
  CastBitmapList list;
  EXPECT_EQ(NextProjectorMovie("t.exe", f, from, list, {0, 0}), mvNotMovie);
  // The file is 4 * 65536 bytes, 256 KiB. Reading the rest of it at each candidate would average
  // 128 KiB, far over the 8192 bytes allowed here.
  EXPECT_LT(f.bytes_read(), 8192 * candidates);
}

TEST(Projector, ListingShowsEachMovie) {
  ProjectorLayout desc;
  desc.movies = {Movie(true, {3}), Movie(false, {4, 5})};
  const movie_fixture::Projector p = BuildProjector(desc);
  TempDir dir;
  WriteAll(dir.file("p.exe"), p.bytes);
  std::ostringstream out;
  EXPECT_EQ(PrintMovieListing(dir.file("p.exe"), out), 0);
  const std::string s = out.str();
  EXPECT_NE(s.find("movie at " + std::to_string(p.movie_starts[0]) +
                   " (RIFX, big-endian): 1 bitmap member\n"),
            std::string::npos)
      << s;
  EXPECT_NE(s.find("movie at " + std::to_string(p.movie_starts[1]) +
                   " (XFIR, little-endian): 2 bitmap members\n"),
            std::string::npos)
      << s;
  std::ostringstream none;
  WriteAll(dir.file("empty"), std::vector<uint8_t>(100, 'R'));
  // A file without a movie makes the listing return 1, even when it is full of a tag's first
  // letter.
  EXPECT_EQ(PrintMovieListing(dir.file("empty"), none), 1);
}

}  // namespace
