// The early read of the command-line file: handed over once when nothing speaks against it,
// dropped (without a box) whenever the open must read the file itself.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>
#include <optional>
#include <utility>

#include "image/jpeg_file.h"
#include "platform/block.h"
#include "platform/pixel_limit.h"
#include "platform/profile.h"
#include "settings/settings_keys.h"
#include "tests/fixtures/jpeg_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/test_files.h"
#include "viewer/early_read.h"
#include "viewer/early_start.h"

namespace {

// A 64 x 48 photo, with an EXIF orientation when `orientation` is above 1.
std::string PhotoJpeg(const TempDir& dir, const std::string& name, int orientation = 1) {
  JpegFixture f;
  f.width = 64;
  f.height = 48;
  f.samples = PhotoRgb(f.width, f.height);
  const std::string path = dir.file(name);
  const std::vector<uint8_t> jpeg = EncodeJpeg(f);
  WriteAll(path, orientation > 1 ? WithApp1(jpeg, ExifPayload(orientation)) : jpeg);
  return path;
}

TEST(EarlyRead, HandsOverWhatTheOpenWouldReadOnce) {
  TempDir dir;
  const std::string path = PhotoJpeg(dir, "a.jpg");
  EarlyRead read;
  read.Start(path);
  const DibSlot got = read.Take(path, 24);
  ASSERT_TRUE(got);
  DibSlot want;
  ASSERT_EQ(ReadJpegFile(path, want, kJpegViewer, 24), 1);
  ASSERT_EQ(lm_block_size(got.get()), lm_block_size(want.get()));
  EXPECT_EQ(
      std::memcmp(lm_block_lock(got.get()), lm_block_lock(want.get()), lm_block_size(got.get())),
      0);
  EXPECT_FALSE(read.Take(path, 24));
}

TEST(EarlyRead, DropsTheReadWhenTheOpenMustReadItself) {
  TempDir dir;
  const std::string good = PhotoJpeg(dir, "good.jpg");
  // With room for no picture the reader says so in a box.
  constexpr size_t kNoRoom = 4096;
  {
    MessageRecorder boxes;
    const size_t old = lm_block_set_limit(kNoRoom);
    DibSlot slot;
    ReadJpegFile(good, slot, kJpegViewer, 24);
    lm_block_set_limit(old);
    ASSERT_EQ(boxes.count(), 1u);
  }
  struct Case {
    const char* name;
    std::string started, taken;
    int screen_bits;
    uint64_t max_pixels;
    size_t block_limit;
  };
  const Case cases[] = {
      {"another file opened", good, dir.file("other.jpg"), 24, 0, 0},
      {"a screen that reduces colours", good, good, 8, 0, 0},
      {"a read that asked for a box", good, good, 24, 0, kNoRoom},
      {"a picture over the pixel limit", good, good, 24, 64 * 47, 0},
      {"no JPEG named", dir.file("a.bmp"), dir.file("a.bmp"), 24, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MessageRecorder boxes;
    const size_t old_room = c.block_limit ? lm_block_set_limit(c.block_limit) : 0;
    EarlyRead read;
    read.Start(c.started);
    const uint64_t old_limit = lm_set_max_pixels(c.max_pixels);  // set, as the window does, later
    EXPECT_FALSE(read.Take(c.taken, c.screen_bits));
    lm_set_max_pixels(old_limit);
    if (c.block_limit) lm_block_set_limit(old_room);
    EXPECT_EQ(boxes.count(), 0u);
  }
}

// The size comes from the header, turned as the picture will be; the picture still follows.
TEST(EarlyRead, TellsTheShownSizeOfTheFileItReads) {
  TempDir dir;
  struct Case {
    const char* name;
    int orientation;
    bool other_path;
    uint64_t max_pixels;
    std::optional<PictureSize> want;
  };
  const Case cases[] = {
      {"as stored", 1, false, 0, PictureSize{64, 48}},
      {"a quarter turn", 6, false, 0, PictureSize{48, 64}},
      {"another file", 1, true, 0, std::nullopt},
      {"over the pixel limit", 1, false, 64 * 47, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = PhotoJpeg(dir, std::string(c.name) + ".jpg", c.orientation);
    EarlyRead read;
    read.Start(path);
    const uint64_t old_limit = lm_set_max_pixels(c.max_pixels);
    const std::optional<PictureSize> got = read.ShownSize(c.other_path ? dir.file("x.jpg") : path);
    lm_set_max_pixels(old_limit);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_EQ(std::pair(got->width, got->height), std::pair(c.want->width, c.want->height));
    }
    if (c.max_pixels == 0) {
      EXPECT_TRUE(read.Take(path, 24));
    }
  }
  EarlyRead none;
  EXPECT_FALSE(none.ShownSize(dir.file("as stored.jpg")));
  const std::string bad = dir.file("bad.jpg");
  WriteAll(bad, std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xD9});  // ends before any header
  EarlyRead failed;
  failed.Start(bad);
  EXPECT_FALSE(failed.ShownSize(bad));
}

// A socket where the hand-over looks for the running copy of `class_name`, listening while it
// lives.
class ListeningCopy {
 public:
  ListeningCopy(const std::string& folder, const std::string& class_name) {
    path_ = folder + "/" + class_name + "." + std::to_string(getuid()) + ".4000000";
    fd_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    ok_ = bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
          listen(fd_, 4) == 0;
  }
  ~ListeningCopy() {
    close(fd_);
    unlink(path_.c_str());
  }
  bool ok() const { return ok_; }

 private:
  std::string path_;
  int fd_ = -1;
  bool ok_ = false;
};

// The read starts only once the settings are known: a lowered "MaxPixels" refuses the photo
// before its block is allocated, and a copy that hands its file to a running one (its
// "FilerUse" on, another copy listening) never reads it.
TEST(EarlyRead, StartsOnlyWithTheSettingsAndNotToHandOver) {
  TempDir dir;
  const std::string path = PhotoJpeg(dir, "a.jpg");
  const std::string ini = dir.file("lumora32.ini");
  const std::string runtime = dir.file("run");
  std::filesystem::create_directory(runtime);
  const char* old_runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string kept = old_runtime ? old_runtime : "";
  setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  const uint64_t old_limit = lm_max_pixels();
  {
    ASSERT_TRUE(
        WritePrivateProfileString(ini::kSectionEnvironment, ini::kKeyMaxPixels, "1000", ini));
    EarlyRead read;
    const size_t before = lm_block_bytes_allocated();
    EXPECT_TRUE(StartEarlyRead(read, path, ini, "lumora32Window"));
    EXPECT_FALSE(read.Take(path, 24));
    EXPECT_LT(lm_block_bytes_allocated() - before, size_t{64} * 48);
  }
  ASSERT_TRUE(WritePrivateProfileString(ini::kSectionEnvironment, ini::kKeyMaxPixels, {}, ini));
  {
    ListeningCopy running(runtime, "lumora32window");
    ASSERT_TRUE(running.ok());
    EXPECT_TRUE(AnotherCopyListens("lumora32Window"));
    EXPECT_FALSE(AnotherCopyListens("otherWindow"));
    EarlyRead handing;
    EXPECT_FALSE(StartEarlyRead(handing, path, ini, "lumora32Window"));
    EXPECT_FALSE(handing.ShownSize(path));
    ASSERT_TRUE(WritePrivateProfileString(ini::kSectionSlideShow, ini::kKeyFilerLink, "0", ini));
    EarlyRead alone;
    EXPECT_TRUE(StartEarlyRead(alone, path, ini, "lumora32Window"));
    EXPECT_TRUE(alone.Take(path, 24));
  }
  EXPECT_FALSE(AnotherCopyListens("lumora32Window"));
  lm_set_max_pixels(old_limit);
  if (old_runtime) {
    setenv("XDG_RUNTIME_DIR", kept.c_str(), 1);
  } else {
    unsetenv("XDG_RUNTIME_DIR");
  }
}

}  // namespace
