// Replays the fuzz corpus (generated seeds and the damaged movies fuzzing found) through the
// reader and the decoder: each must be refused or read without a crash.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/movie/movie_test_util.h"
#include "tests/support/message_recorder.h"

namespace {

TEST(FuzzCorpus, EveryFileIsReadOrRefused) {
  MessageRecorder boxes;
  const std::filesystem::path dir(LUMORA_MOVIE_CORPUS);
  ASSERT_TRUE(std::filesystem::is_directory(dir));
  const size_t old = lm_block_set_limit(size_t{1} << 20);
  size_t files = 0, movies = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    SCOPED_TRACE(entry.path().string());
    const std::string path = entry.path().string();
    MovieFile file;
    ASSERT_TRUE(file.Open(path));
    CastBitmapList list;
    uint64_t from = 0;
    while (NextProjectorMovie(path, file, from, list, {0, 0}) == mvOk) {
      ++movies;
      for (size_t i = 0; i < list.count(); ++i) {
        DibSlot slot;
        DecodeCastBitmap(i, slot, list, file, palFile, "/nonexistent");
      }
    }
    ++files;
  }
  lm_block_set_limit(old);
  EXPECT_GT(files, 0u);
  EXPECT_GT(movies, 0u);
}

}  // namespace
