/*
 * Checks how a path is cut into folder, name and extension: the folder part keeps its final slash,
 * and the extension starts at the last dot after it and keeps that dot.
 */
#include "platform/path_split.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
  const char* path;
  const char* dir;
  const char* name;
  const char* ext;
};

TEST(SplitPath, PartsAsTheRuntimeSplitterGivesThem) {
  const SplitCase cases[] = {
      {"/usr/bin/lumora32", "/usr/bin/", "lumora32", ""},
      {"/home/a/photo.JPG", "/home/a/", "photo", ".JPG"},
      {"/home/a/archive.tar.gz", "/home/a/", "archive.tar", ".gz"},
      {"/home/a.b/noext", "/home/a.b/", "noext", ""},  // dots of folders do not count
      {"photo.bmp", "", "photo", ".bmp"},
      {"/", "/", "", ""},
      {"/home/a/", "/home/a/", "", ""},
      {"/home/a/.hidden", "/home/a/", "", ".hidden"},
      {"/home/a/name.", "/home/a/", "name", "."},
      {"", "", "", ""},
      {"/写真/画像ﾌｧｲﾙ.jpeg", "/写真/", "画像ﾌｧｲﾙ", ".jpeg"},
  };
  // The drive part is empty for each of these paths, and the four parts joined give the path back
  // unchanged, so a splitter may neither drop nor add a character.
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.path);
    const PathParts p = SplitPath(c.path);
    EXPECT_EQ(p.drive, "");
    EXPECT_EQ(p.dir, c.dir);
    EXPECT_EQ(p.name, c.name);
    EXPECT_EQ(p.ext, c.ext);
    EXPECT_EQ(p.drive + p.dir + p.name + p.ext, c.path);
  }
}

}  // namespace
