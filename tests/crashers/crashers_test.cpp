// Every saved bad file of every reader, read under the sanitizers: refused or read, never a
// crash, a hang or an over-read. A reader's folder is tests/crashers/<format>/.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "image/bmp_file.h"
#include "image/gif_animation.h"
#include "image/gif_library.h"
#include "image/jpeg_file.h"
#include "image/pcd_file.h"
#include "image/png_file.h"
#include "movie/cast_bitmap.h"
#include "movie/cast_list.h"
#include "movie/movie_search.h"
#include "platform/profile.h"
#include "tests/support/message_recorder.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

void ReadMovie(const std::string& path) {
  MovieFile file;
  if (!file.Open(path)) return;
  CastBitmapList list;
  uint64_t from = 0;
  while (NextProjectorMovie(path, file, from, list, {0, 0}) == mvOk)
    for (size_t i = 0; i < list.count(); ++i) {
      DibSlot slot;
      DecodeCastBitmap(i, slot, list, file, palFile, "/nonexistent");
    }
}

// Read, then a key written into a copy: it reads back, or the refused write leaves the copy
// as it was, whatever the rest of the file holds.
void ReadIni(const std::string& path) {
  for (const ProfileEntry& section : GetPrivateProfileSection("s", path))
    static_cast<void>(section);
  std::string value;
  GetPrivateProfileString("s", "k", "", value, 4096, path);
  GetPrivateProfileInt("s", "k", 0, path);
  TempDir dir;
  const std::string copy = dir.file("copy.ini");
  fs::copy_file(path, copy);
  if (!WritePrivateProfileString("s", "k", "v", copy)) {
    EXPECT_EQ(ReadAll(copy), ReadAll(path));
    return;
  }
  GetPrivateProfileString("s", "k", "", value, 4096, copy);
  EXPECT_EQ(value, "v");
}

struct Reader {
  const char* format;
  std::function<void(const std::string&)> read;
  std::vector<std::string> more = {};  // further folders replayed alike
};

const Reader kReaders[] = {
    {"bmp",
     [](const std::string& p) {
       DibSlot s;
       ReadBmp(p, s);
     },
     {LUMORA_BMP_CORPUS_DIR}},
    {"jpeg",
     [](const std::string& p) {
       for (int mode : {kJpegViewer, kJpegConverter}) {
         DibSlot s;
         ReadJpegFile(p, s, mode, mode == kJpegViewer ? 8 : 24);
       }
       JpegShrink eighth;  // and at 1/8, as thumbnails read
       eighth.wanted = [](uint32_t, uint32_t, uint32_t& w, uint32_t& h) { w = h = 1; };
       DibSlot s;
       ReadJpegFile(p, s, kJpegConverter, 24, true, nullptr, &eighth);
     }},
    {"gif",
     [](const std::string& p) {
       DibSlot s;
       LoadGifFile(p, s, 0);
       GifAnimation frames(p);  // and every frame, as the viewer plays them
       for (uint32_t i = 0; i < frames.FrameCount(); i++) frames.Decode(i);
     }},
    {"pcd",
     [](const std::string& p) {
       for (int size : {0, 1, 2}) {
         DibSlot s;
         ReadPcdFile(p, s, size, 0);
       }
     }},
    {"png",
     [](const std::string& p) {
       DibSlot s;
       ReadPngFile(p, s, false);
     }},
    {"movie", ReadMovie},
    {"ini", ReadIni},
};

class Crashers : public ::testing::TestWithParam<Reader> {};

TEST_P(Crashers, AreRefusedOrReadCleanly) {
  const Reader& r = GetParam();
  if (std::string(r.format) == "gif") {
    ASSERT_TRUE(LoadGifLibrary(LUMORA_BIN_DIR)) << "libpicdecode.so not built";
  }
  std::vector<std::string> dirs = r.more;
  dirs.insert(dirs.begin(), std::string(LUMORA_CRASHERS_DIR) + "/" + r.format);
  // Honest headers of large pictures stay within a test's memory.
  const size_t old_limit = lm_block_set_limit(size_t{256} << 20);
  for (const std::string& dir : dirs) {
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    for (const auto& entry : fs::directory_iterator(dir)) {
      SCOPED_TRACE(entry.path().string());
      MessageRecorder boxes;
      r.read(entry.path().string());
    }
  }
  lm_block_set_limit(old_limit);
}

INSTANTIATE_TEST_SUITE_P(EachReader, Crashers, ::testing::ValuesIn(kReaders),
                         [](const auto& test) { return std::string(test.param.format); });

}  // namespace
