// Saving over an existing file when the disk fills half way: every writer fails with its box
// (or result), the old file stays byte for byte, and no temporary file is left beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "image/dib.h"
#include "image/image_texts.h"
#include "image/jpeg_file.h"
#include "platform/profile.h"
#include "tests/codecs/codec_test_util.h"
#include "tests/fixtures/jpeg_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/message_recorder.h"

namespace {

TEST(FullDisk, SavingOverAFileKeepsTheOldOne) {
  const DibSlot photo = PhotoBlock(512, 512);
  const TDib view(photo.get(), false);
  const std::string long_value(100000, 'x');
  struct Writer {
    const char* name;
    std::function<bool(const std::string&)> write;
    std::function<std::string(const std::string&)> box;  // expected box of a failure
  } writers[] = {
      {"bmp", [&](const std::string& p) { return view.WriteFile(p); },
       [](const std::string&) { return std::string(); }},
      {"jpg", [&](const std::string& p) { return WriteJpegFile(view, p, JpegWriteOptions{}) == 1; },
       [](const std::string& p) { return FormatWithPath(kCantOpenFormat, p); }},
      {"ini",
       [&](const std::string& p) { return WritePrivateProfileString("s", "k", long_value, p); },
       [](const std::string&) { return std::string(); }},
  };
  for (const Writer& w : writers) {
    SCOPED_TRACE(w.name);
    TempDir dir;
    const std::string path = dir.file(std::string("old.") + w.name);
    const std::vector<uint8_t> old_bytes = {'o', 'l', 'd', '\r', '\n'};
    WriteAll(path, old_bytes);
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    MessageRecorder boxes;
    bool written = true;
    {
      FileSizeLimit full(20000);
      ASSERT_TRUE(full.ok());
      written = w.write(path);
    }
    EXPECT_FALSE(written);
    EXPECT_EQ(boxes.only_text(), w.box(path));
    EXPECT_EQ(ReadAll(path), old_bytes);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
      ++entries;
    EXPECT_EQ(entries, 1u);
    // With room again the same save replaces the file and keeps its permissions.
    ASSERT_TRUE(w.write(path));
    EXPECT_NE(ReadAll(path), old_bytes);
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
  }
}

}  // namespace
