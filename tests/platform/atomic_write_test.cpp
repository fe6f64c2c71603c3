/*
 * Checks that a file is replaced as a whole or left alone. WriteFileAtomically hands a stream to a
 * callback and lets the new content take the old file's place only if the callback returns true;
 * the tests then look at the content, the mode and the number of folder entries, which would give
 * away a leftover temporary. FollowLinks, which finds the path a chain of links leads to, is
 * tested on its own.
 */
#include "platform/atomic_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

// With `ok` false the callback writes the whole text and still returns false, which stages a
// failed write without needing a full disk.
AtomicWriteResult WriteText(const std::string& path, const std::string& text, bool ok = true) {
  return WriteFileAtomically(path, [&](std::FILE* f) {
    return std::fwrite(text.data(), 1, text.size(), f) == text.size() && ok;
  });
}

std::string Text(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadAll(path);
  return {bytes.begin(), bytes.end()};
}

size_t Entries(const fs::path& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

TEST(AtomicWrite, ReplacesWholeOrNotAtAll) {
  TempDir dir;
  const std::string path = dir.file("a.bmp");
  ASSERT_EQ(WriteText(path, "first"), AtomicWriteResult::kOk);
  EXPECT_EQ(Text(path), "first");
  // A writer that gives up half way: the old file stays, the temporary goes.
  EXPECT_EQ(WriteText(path, "second", false), AtomicWriteResult::kWriteFailed);
  EXPECT_EQ(Text(path), "first");
  EXPECT_EQ(Entries(dir.path()), 1u);
}

TEST(AtomicWrite, KeepsPermissions) {
  TempDir dir;
  const std::string path = dir.file("p.jpg");
  ASSERT_EQ(WriteText(path, "1"), AtomicWriteResult::kOk);
  // Mode 0604 is one a newly made file would hardly get by itself, so finding it afterwards shows
  // that it was carried over.
  fs::permissions(path, fs::perms(0604));
  ASSERT_EQ(WriteText(path, "2"), AtomicWriteResult::kOk);
  EXPECT_EQ(Text(path), "2");
  EXPECT_EQ(fs::status(path).permissions(), fs::perms(0604));
}

TEST(AtomicWrite, FollowLinksEndsWhereTheChainEnds) {
  TempDir dir;
  fs::create_directory(dir.file("dots"));
  fs::create_symlink("dots/b.ini", dir.file("a.ini"));
  // The first link is relative and counts from its own folder, the second is absolute: a.ini leads
  // to dots/b.ini and that to dots/c.ini.
  fs::create_symlink(dir.file("dots/c.ini"), dir.file("dots/b.ini"));
  EXPECT_EQ(FollowLinks(dir.file("a.ini")), dir.file("dots/c.ini"));  // c.ini does not exist
  EXPECT_EQ(FollowLinks(dir.file("plain.ini")), dir.file("plain.ini"));
  // A link to itself has no end; the call must return, and gives back the path it was given.
  fs::create_symlink("loop", dir.file("loop"));
  EXPECT_EQ(FollowLinks(dir.file("loop")), dir.file("loop"));
}

// What could not be written in place is not replaced: a FIFO, a folder, a read-only file, a
// missing folder.
TEST(AtomicWrite, RefusesWhatItMayNotReplace) {
  TempDir dir;
  const std::string fifo = dir.file("fifo.bmp");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string locked = dir.file("locked.bmp");
  WriteAll(locked, {'x'});
  fs::permissions(locked, fs::perms(0444));
  fs::create_directory(dir.file("folder.bmp"));
  const bool root = geteuid() == 0;  // root may write a read-only file anyway
  for (const std::string& path :
       {fifo, dir.file("folder.bmp"), dir.file("missing/a.bmp"), locked}) {
    if (path == locked && root) continue;
    SCOPED_TRACE(path);
    EXPECT_EQ(WriteText(path, "new"), AtomicWriteResult::kCannotCreate);
  }
  EXPECT_EQ(Text(locked), "x");
  EXPECT_TRUE(fs::is_fifo(fifo));
  // The FIFO, the locked file and the folder: no temporary stays behind and the missing folder is
  // not made.
  EXPECT_EQ(Entries(dir.path()), 3u);
}

}  // namespace
