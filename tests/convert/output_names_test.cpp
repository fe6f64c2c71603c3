/*
 * Checks how output paths are built, above all the numbered names for a movie's pictures.
 * NumberedName changes the path in place and may be given its own last result, so the tests try
 * both fresh names and long chains of calls.
 */
#include "convert/output_names.h"

#include <gtest/gtest.h>

namespace {

// A name has eight places. The number is index + 1, padded with zeros, after at most four
// characters of the old name; a longer number takes places from the name, so 12345 leaves only
// ABC.
TEST(NumberedName, KeepsFourCharactersAndWritesTheNumber) {
  struct Case {
    const char* path;
    int index;
    const char* expected;
  } cases[] = {
      {"/out/TITLE/TITLE.bmp", 0, "/out/TITLE/TITL0001.bmp"},
      {"/out/AB/AB.jpg", 11, "/out/AB/AB000012.jpg"},
      {"/out/P/1/1.bmp", 0, "/out/P/1/10000001.bmp"},
      {"/out/P/2/2.bmp", 2, "/out/P/2/20000003.bmp"},
      {"LONGNAMEXYZ.bmp", 9998, "LONG9999.bmp"},
      {"T.x/ABCDEFGH", 12344, "T.x/ABC12345"},  // no extension; the folder's dot stays
      {"/o/.bmp", 0, "/o/00000001.bmp"},
      {"N.bmp", 123456788, "23456789.bmp"},  // more digits than places keep the last eight
  };
  for (const Case& c : cases) {
    std::string path = c.path;
    NumberedName(path, c.index);
    EXPECT_EQ(path, c.expected) << c.path;
  }
}

TEST(NumberedName, EachCallStartsFromThePreviousName) {
  std::string path = "/out/SAMPLE/SAMPLE.bmp";
  for (int i = 0; i < 3; ++i) NumberedName(path, i);
  EXPECT_EQ(path, "/out/SAMPLE/SAMP0003.bmp");
  // Passing 9999 shortens the kept part from SAMP to SAM.
  for (int i = 3; i < 10000; ++i) NumberedName(path, i);
  EXPECT_EQ(path, "/out/SAMPLE/SAM10000.bmp");
}

TEST(OutputNames, FoldersAndExtensions) {
  EXPECT_EQ(MovieOutputBase("/out/TITLE"), "/out/TITLE/TITLE");
  EXPECT_EQ(MovieOutputBase("/out/TITLE/"), "/out/TITLE/TITLE");
  EXPECT_EQ(StripExtension("/a.b/c.d.e"), "/a.b/c.d");
  // The dot belongs to the folder, so nothing is cut off.
  EXPECT_EQ(StripExtension("/a.b/c"), "/a.b/c");
  EXPECT_EQ(ReplaceExtension("/in/photo.jpeg", ".bmp"), "/in/photo.bmp");
  EXPECT_EQ(ReplaceExtension("/in/noext", ".jpg"), "/in/noext.jpg");
  EXPECT_EQ(ExtensionOf("PIC.BMP"), ".BMP");
  EXPECT_EQ(JoinPath("/", "x"), "/x");
  EXPECT_EQ(JoinPath("/a", "x"), "/a/x");
}

}  // namespace
