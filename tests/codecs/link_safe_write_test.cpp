// What every writer leaves at its path and at a link's target, and when it syncs: pictures
// replace a link at their path and never touch its target; the settings file is written
// through its link. Only a replaced entry is synced.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>

#include "image/bmp_file.h"
#include "image/dib.h"
#include "image/jpeg_file.h"
#include "image/png_file.h"
#include "platform/atomic_write.h"
#include "platform/profile.h"
#include "tests/fixtures/jpeg_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

std::atomic<int> g_syncs{0};

int CountSync(int) {
  ++g_syncs;
  return 0;
}

class SyncCounter {
 public:
  SyncCounter() : previous_(SetFileSyncFunction(&CountSync)) { g_syncs = 0; }
  ~SyncCounter() { SetFileSyncFunction(previous_); }
  int count() const { return g_syncs.load(); }

 private:
  FileSyncFunction previous_;
};

enum class At { kAbsent, kFile, kLinkToFile, kDanglingLink, kReadOnly };

const std::vector<uint8_t> kOld = {'o', 'l', 'd', '\r', '\n'};

// Sets up what stands at `path`; the link's target is `target`.
void Prepare(At at, const std::string& path, const std::string& target) {
  switch (at) {
    case At::kAbsent:
      return;
    case At::kFile:
      return WriteAll(path, kOld);
    case At::kReadOnly:
      WriteAll(path, kOld);
      return fs::permissions(path, fs::perms(0444));
    case At::kLinkToFile:
      WriteAll(target, kOld);
      [[fallthrough]];
    case At::kDanglingLink:
      fs::create_symlink(target, path);
  }
}

struct Writer {
  const char* ext;
  std::function<bool(const std::string&)> write;
  bool follows_links;
};

TEST(LinkSafeWrite, WritersAtEveryKindOfPath) {
  const DibSlot photo = PhotoBlock(64, 48);
  const TDib view(photo.get(), false);
  const Writer writers[] = {
      {"bmp", [&](const std::string& p) { return WriteBmpFile(photo.get(), p); }, false},
      {"jpg", [&](const std::string& p) { return WriteJpegFile(view, p, {}) == 1; }, false},
      {"png", [&](const std::string& p) { return WritePngFile(view, p); }, false},
      {"ini", [](const std::string& p) { return WritePrivateProfileString("s", "k", "v", p); },
       true},
  };
  struct Case {
    At at;
    bool written;     // the write succeeds
    bool target_new;  // the link's target holds the new content afterwards
    int syncs;
  };
  const bool root = geteuid() == 0;
  for (const Writer& w : writers) {
    TempDir fresh;
    const std::string reference = fresh.file(std::string("ref.") + w.ext);
    ASSERT_TRUE(w.write(reference));
    const auto holds_new = [&](const std::string& p) {
      if (!fs::is_regular_file(p)) return false;
      if (w.follows_links) {
        std::string value;
        GetPrivateProfileString("s", "k", "", value, 16, p);
        return value == "v";
      }
      return ReadAll(p) == ReadAll(reference);
    };
    const Case cases[] = {
        {At::kAbsent, true, false, 0},
        {At::kFile, true, false, 1},
        {At::kLinkToFile, true, w.follows_links, 1},
        {At::kDanglingLink, true, w.follows_links, w.follows_links ? 0 : 1},
        {At::kReadOnly, root, false, root ? 1 : 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(w.ext) + " case " + std::to_string(static_cast<int>(c.at)));
      TempDir dir;
      const std::string path = dir.file(std::string("out.") + w.ext);
      const std::string target = dir.file("victim.txt");
      Prepare(c.at, path, target);
      MessageRecorder boxes;
      SyncCounter syncs;
      EXPECT_EQ(w.write(path), c.written);
      EXPECT_EQ(syncs.count(), c.syncs);
      const bool link = c.at == At::kLinkToFile || c.at == At::kDanglingLink;
      if (!c.written) {
        EXPECT_EQ(ReadAll(path), kOld);
        continue;
      }
      EXPECT_EQ(fs::is_symlink(path), link && w.follows_links);
      if (w.follows_links) {
        EXPECT_TRUE(holds_new(link ? target : path));
      } else {
        EXPECT_TRUE(holds_new(path));
      }
      if (link) {
        EXPECT_EQ(holds_new(target), c.target_new);
        // The target of a picture's link is left exactly as it was, or not made at all.
        if (!w.follows_links) {
          EXPECT_EQ(fs::exists(target), c.at == At::kLinkToFile && ReadAll(target) == kOld);
        }
      }
    }
  }
}

// A cache file (a thumbnail) replaces the old one as whole as any other, without the sync.
TEST(LinkSafeWrite, ACacheFileReplacesItsOldOneWithoutASync) {
  const DibSlot photo = PhotoBlock(64, 48);
  TempDir dir;
  const std::string path = dir.file("t.png");
  WriteAll(path, kOld);
  SyncCounter syncs;
  ASSERT_TRUE(WritePngFile(TDib(photo.get(), false), path, nullptr, {.sync_replaced = false}));
  EXPECT_EQ(syncs.count(), 0);
  EXPECT_NE(ReadAll(path), kOld);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

}  // namespace
