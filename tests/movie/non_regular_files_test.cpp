// A FIFO with no writer, a device or a folder where a movie, a projector or the palette file
// should be: refused at once, never waited on nor read without end.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "movie/movie_texts.h"
#include "tests/movie/movie_test_util.h"
#include "tests/support/message_recorder.h"

namespace {

TEST(NonRegularFiles, MoviesProjectorsAndThePaletteFileRefuseThem) {
  TempDir dir;
  ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
  std::filesystem::create_directories(dir.file("fifo_dir"));
  ASSERT_EQ(mkfifo(dir.file("fifo_dir/paldata1.dat").c_str(), 0600), 0);
  std::filesystem::create_directories(dir.file("folder_dir/paldata1.dat"));
  for (const std::string& path : {dir.file("fifo"), std::string("/dev/zero"), dir.path().string()}) {
    SCOPED_TRACE(path);
    MessageRecorder boxes;
    MovieFile file;
    EXPECT_FALSE(file.Open(path));
    CastBitmapList list;
    EXPECT_NE(OpenCastList(path, file, list, true), mvOk);  // a movie
    uint64_t from = 0;
    EXPECT_NE(NextProjectorMovie(path, file, from, list, {0, 0}), mvOk);  // a projector
  }
  for (const char* program_dir : {"fifo_dir", "folder_dir"}) {
    SCOPED_TRACE(program_dir);
    MessageRecorder boxes;
    RgbQuad table[256];
    EXPECT_EQ(LoadPaletteFile(table, dir.file(program_dir)), 0);
    EXPECT_EQ(boxes.only_text(), kPaletteFileText);
  }
}

}  // namespace
