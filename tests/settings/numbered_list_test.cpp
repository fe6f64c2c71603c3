/*
 * Stores lists of strings as the keys 1, 2, 3 and so on of an INI section and reads them back. The
 * first test plants raw text and checks the reader alone; the others write through
 * WriteNumberedList, then look at both the list read back and the bytes on disk. Each test has its
 * own TempDir.
 */
#include "settings/numbered_list.h"

#include <gtest/gtest.h>

#include "settings/settings_keys.h"
#include "tests/support/test_files.h"

namespace {

using List = std::vector<std::string>;

std::string Bytes(const std::string& path) {
  const std::vector<uint8_t> b = ReadAll(path);
  return {b.begin(), b.end()};
}

TEST(NumberedList, ReadStopsAtTheFirstEmptyOrAbsentKey) {
  // In the first case keys 1 and 2 are read, 3 is absent, so 4 is never reached. The key 01 is not
  // 1, and of two equal keys the first wins.
  const struct {
    const char* section_body;
    List list;
  } cases[] = {
      {"1=/a.jpg\r\n2=/b.jpg\r\n4=/d.jpg\r\n", {"/a.jpg", "/b.jpg"}},
      {"2=/b.jpg\r\n", {}},
      {"1=/a.jpg\r\n2=\r\n3=/c.jpg\r\n", {"/a.jpg"}},
      {"3=/c\r\n1=/a\r\n2=/b\r\n", {"/a", "/b", "/c"}},  // file order does not matter
      {"1=/a\r\n1=/dup\r\n", {"/a"}},
      {"01=/a\r\n", {}},
      {"", {}},
  };
  TempDir dir;
  const std::string ini = dir.file("list.ini");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.section_body);
    const std::string text = std::string("[FILEName]\r\n") + c.section_body + "[Next]\r\n5=/x\r\n";
    WriteAll(ini, {text.begin(), text.end()});
    EXPECT_EQ(ReadNumberedList(ini, ini::kSectionFileList), c.list);
  }
  EXPECT_EQ(ReadNumberedList(dir.file("absent.ini"), ini::kSectionFileList), List{});
}

TEST(NumberedList, WriteReplacesTheSectionAndSkipsEmptyEntries) {
  TempDir dir;
  const std::string ini = dir.file("list.ini");
  const std::string text =
      "[FILEName]\r\n1=old\r\n2=old\r\n3=old\r\n[Slide Show]\r\nAutoDisp=0\r\n";
  WriteAll(ini, {text.begin(), text.end()});
  // The empty entry takes no number, so /b.bmp becomes 2; a gap would end the reading there. The
  // old key 3 has to vanish too, or it would follow the new 2.
  ASSERT_TRUE(WriteNumberedList(ini, ini::kSectionFileList, {"/写真/a.jpg", "", "/b.bmp"}));
  EXPECT_EQ(Bytes(ini),
            "[Slide Show]\r\nAutoDisp=0\r\n\r\n[FILEName]\r\n1=/\x8e\xca\x90\x5e/a.jpg\r\n"
            "2=/b.bmp\r\n");
  EXPECT_EQ(ReadNumberedList(ini, ini::kSectionFileList), (List{"/写真/a.jpg", "/b.bmp"}));

  ASSERT_TRUE(WriteNumberedList(ini, ini::kSectionDirFileList, {"/c.pcd"}));
  EXPECT_EQ(ReadNumberedList(ini, ini::kSectionDirFileList), List{"/c.pcd"});

  ASSERT_TRUE(WriteNumberedList(ini, ini::kSectionFileList, {}));
  EXPECT_EQ(ReadNumberedList(ini, ini::kSectionFileList), List{});
  EXPECT_EQ(Bytes(ini).find("[FILEName]"), std::string::npos);
}

TEST(NumberedList, AnEntryCp932CannotHoldIsKeptInAUtf8File) {
  TempDir dir;
  const std::string ini = dir.file("list.ini");
  ASSERT_TRUE(WriteNumberedList(ini, ini::kSectionFileList, {"/a.jpg"}));
  // CP932 has neither é nor the emoji, so the whole file changes encoding.
  ASSERT_TRUE(WriteNumberedList(ini, ini::kSectionFileList, {"/b.jpg", "/josé/😀.jpg"}));
  EXPECT_EQ(ReadNumberedList(ini, ini::kSectionFileList), (List{"/b.jpg", "/josé/😀.jpg"}));
  EXPECT_EQ(Bytes(ini).substr(0, 3), "\xEF\xBB\xBF");
  // One entry of invalid UTF-8 refuses the whole list: /c.jpg is not stored either.
  EXPECT_FALSE(WriteNumberedList(ini, ini::kSectionFileList, {"/c.jpg", "bad\xff"}));
  EXPECT_EQ(ReadNumberedList(ini, ini::kSectionFileList), (List{"/b.jpg", "/josé/😀.jpg"}));
}

}  // namespace
