// Movies of both byte orders read and decoded on several threads at once give what they give
// alone: nothing in the reader or the decoder is shared between two movies.
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "tests/movie/movie_test_util.h"

using movie_fixture::BitmapLayout;
using movie_fixture::MovieLayout;

namespace {

MovieLayout Movie(bool big_endian) {
  MovieLayout m;
  m.big_endian = big_endian;
  for (int depth : {1, 4, 8, 16, 24, 32}) {
    for (bool coded : {true, false}) {
      BitmapLayout b;
      b.width = 21;
      b.height = 7;
      b.depth = depth;
      b.coded = coded;
      m.bitmaps.push_back(b);
    }
  }
  return m;
}

// The decoded blocks of every member, as bytes.
std::vector<std::vector<uint8_t>> DecodeAll(const std::string& path) {
  MovieFile file;
  CastBitmapList list;
  std::vector<std::vector<uint8_t>> out;
  if (OpenCastList(path, file, list, true, {0, 0}) != mvOk) return out;
  for (size_t i = 0; i < list.count(); ++i) {
    DibSlot slot;
    if (DecodeCastBitmap(i, slot, list, file, palBuiltin1, "") != mvOk) return {};
    const auto* p = static_cast<const uint8_t*>(lm_block_lock(slot.get()));
    out.emplace_back(p, p + lm_block_size(slot.get()));
    lm_block_unlock(slot.get());
  }
  return out;
}

TEST(Parallel, MoviesOfBothByteOrdersDecodeAsTheyDoAlone) {
  TempDir dir;
  const std::string paths[] = {dir.file("big.dir"), dir.file("little.dir")};
  WriteAll(paths[0], movie_fixture::BuildMovie(Movie(true)));
  WriteAll(paths[1], movie_fixture::BuildMovie(Movie(false)));
  const auto alone = DecodeAll(paths[0]);
  ASSERT_EQ(alone.size(), 12u);
  ASSERT_EQ(DecodeAll(paths[1]), alone);  // the twins decode alike

  constexpr int kThreads = 4, kRounds = 40;
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; ++r)
        if (DecodeAll(paths[(t + r) % 2]) != alone) ++mismatches;
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(mismatches.load(), 0);
}

}  // namespace
