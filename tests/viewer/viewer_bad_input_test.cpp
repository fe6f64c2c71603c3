// Hostile files through the viewer's open and save: nothing hangs, nothing crashes, the
// picture shown stays, and nothing existing on disk changes.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "image/gif_library.h"
#include "image/image_texts.h"
#include "tests/fixtures/bomb_fixture.h"
#include "tests/support/file_rights.h"
#include "tests/support/file_size_limit.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/viewer_texts.h"

namespace fs = std::filesystem;

TEST_F(ViewerTest, BadInputKeepsThePictureWithoutHanging) {
  LoadGifLibrary(LUMORA_BIN_DIR);
  view()->OpenImageFile(Write("good.bmp", Gradient(20, 10), "BMP"));
  const auto at = [&](const std::string& name) { return dir_.file(name); };
  ASSERT_EQ(mkfifo(at("fifo.jpg").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(at("fifo.gif").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(at("fifo.dir").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(at("fifo.exe").c_str(), 0600), 0);
  fs::create_directories(at("folder.bmp"));
  fs::create_symlink(at("gone.jpg"), at("dangling.jpg"));
  WriteAll(at("locked.bmp"), {'B', 'M'});
  fs::permissions(at("locked.bmp"), fs::perms::none);
  WriteAll(at("empty.pcd"), {});
  WriteAll(at("bomb.gif"), GifBomb());
  WriteAll(at("bomb.jpg"), JpegBomb());
  WriteAll(at("bomb.bmp"), BmpBomb());
  WriteAll(at("bomb.pcd"), PcdBomb());
  const std::string paths[] = {
      at("fifo.jpg"),   at("fifo.gif"),     at("fifo.dir"),   at("fifo.exe"),  "/dev/zero",
      at("folder.bmp"), at("dangling.jpg"), at("locked.bmp"), at("empty.pcd"), at("bomb.gif"),
      at("bomb.jpg"),   at("bomb.bmp"),     at("bomb.pcd")};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    boxes_.clear();
    const auto start = std::chrono::steady_clock::now();
    view()->OpenImageFile(path);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took.count(), 2.0);
    EXPECT_LE(boxes_.count(), 2u);
    EXPECT_EQ(view()->Document().ImageWidth(), 20);
    EXPECT_EQ(view()->Document().ImageHeight(), 10);
    // The pictures too large for the pixel limit say so with the memory box.
    if (path == at("bomb.gif") || path == at("bomb.jpg")) {
      ASSERT_GE(boxes_.count(), 1u);
      EXPECT_EQ(boxes_.boxes()[0].text, "メモリが確保出来ません!!");
    }
  }
  EXPECT_TRUE(fs::is_fifo(at("fifo.jpg")));
  EXPECT_EQ(fs::file_size(at("bomb.gif")), GifBomb().size());

  // Files without read permission, opened without the rights that let root read them anyway
  // (on this thread, without a fork: the test's threads are running): the reader's message.
  WriteAll(at("locked.jpg"), JpegBomb());
  fs::permissions(at("locked.jpg"), fs::perms::none);
  const struct {
    std::string path, box;
  } locked[] = {
      {at("locked.bmp"), kBitmapOpenFailed},
      {at("locked.jpg"), FormatWithPath(kCantOpenFormat, at("locked.jpg"))},
  };
  for (const auto& c : locked) {
    SCOPED_TRACE(c.path);
    boxes_.clear();
    const auto start = std::chrono::steady_clock::now();
    {
      const FileRightsSuspended as_user;
      ASSERT_TRUE(as_user.ok());
      view()->OpenImageFile(c.path);
    }
    std::string seen = std::to_string(view()->Document().ImageWidth()) + "x" +
                       std::to_string(view()->Document().ImageHeight());
    for (const auto& box : boxes_.boxes()) seen += "|" + box.text;
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took.count(), 2.0);
    EXPECT_EQ(seen, "20x10|" + c.box);
  }
  EXPECT_EQ(fs::status(at("locked.jpg")).permissions(), fs::perms::none);
}

// Save As over an existing picture on a full disk: the writer's box, the old file unchanged.
TEST_F(ViewerTest, SaveOverAPictureOnAFullDiskKeepsIt) {
  view()->OpenImageFile(Write("p.bmp", Gradient(300, 200), "BMP"));
  for (const char* name : {"old.bmp", "old.jpg"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    WriteAll(dir_.file(name), old);
    boxes_.clear();
    services_.answers = {dir_.file(name)};
    {
      FileSizeLimit full(1000);
      ASSERT_TRUE(full.ok());
      view()->Command(CM_IMAGESAVEAS);
    }
    EXPECT_EQ(boxes_.count(), 1u);
    EXPECT_EQ(ReadAll(dir_.file(name)), old);
  }
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir_.path())) ++entries;
  EXPECT_EQ(entries, 3u);
}
