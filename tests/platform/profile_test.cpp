#include "platform/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <thread>

#include "platform/text_codec.h"
#include "tests/support/test_files.h"

namespace {

std::string Bytes(const std::string& path) {
  const std::vector<uint8_t> b = ReadAll(path);
  return {b.begin(), b.end()};
}

void Put(const std::string& path, std::string_view bytes) {
  WriteAll(path, {bytes.begin(), bytes.end()});
}

void PutCp932(const std::string& path, std::string_view utf8) {
  const std::optional<std::string> bytes = Utf8ToCp932(utf8);
  ASSERT_TRUE(bytes);
  Put(path, *bytes);
}

std::string Get(std::string_view section, std::string_view key, const std::string& file,
                std::string_view default_value = "<absent>") {
  std::string out;
  GetPrivateProfileString(section, key, default_value, out, SIZE_MAX, file);
  return out;
}

TEST(ParseProfileInt, ParsesAsTheWindowSystemDoes) {
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"0", 0},          {"75", 75},       {"-5", -5},        {"+7", 7},
      {"  42", 42},      {"\t-3", -3},     {"12abc", 12},     {"1 2", 1},
      {"abc", 0},        {"-", 0},         {"+-1", 0},        {"--1", 0},
      {"- 1", 0},        {"0x1F", 31},     {"0x1f", 31},      {"-0x10", -16},
      {"0x", 0},         {"0xG", 0},       {"0X10", 0},       {"010", 10},
      {"1.5", 1},        {"2147483647", 2147483647},          {"-2147483648", INT32_MIN},
      {"4294967295", -1}, {"4294967296", 0}, {"0xFFFFFFFF", -1}, {"２", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseProfileInt(c.text), c.value);
  }
}

TEST(PrivateProfile, MissingFileGivesDefaultsAndIsNotCreatedByReads) {
  TempDir dir;
  const std::string ini = dir.file("none.ini");
  EXPECT_EQ(GetPrivateProfileInt("S", "k", 17, ini), 17);
  EXPECT_EQ(Get("S", "k", ini, "def  "), "def");  // the default loses its trailing blanks
  EXPECT_TRUE(GetPrivateProfileSection("S", ini).empty());
  EXPECT_TRUE(WritePrivateProfileString("S", std::nullopt, std::nullopt, ini));
  EXPECT_TRUE(WritePrivateProfileString("S", "k", std::nullopt, ini));
  EXPECT_FALSE(std::filesystem::exists(ini));
}

TEST(PrivateProfile, FirstWriteCreatesTheFileWithCrlfLines) {
  TempDir dir;
  const std::string ini = dir.file("new.ini");
  ASSERT_TRUE(WritePrivateProfileString("Slide Show", "PCD SIZE", "1", ini));
  EXPECT_EQ(Bytes(ini), "[Slide Show]\r\nPCD SIZE=1\r\n");
  ASSERT_TRUE(WritePrivateProfileString("Slide Show", "AutoDisp", "0", ini));
  ASSERT_TRUE(WritePrivateProfileString("画像ﾃﾞｨﾚｸﾄﾘ", "ﾃﾞｨﾚｸﾄﾘ", "/写真", ini));
  ASSERT_TRUE(WritePrivateProfileString("slide show", "pcd size", "2", ini));
  EXPECT_EQ(Bytes(ini),
            "[Slide Show]\r\npcd size=2\r\nAutoDisp=0\r\n\r\n"
            "[\x89\xe6\x91\x9c\xc3\xde\xa8\xda\xb8\xc4\xd8]\r\n"
            "\xc3\xde\xa8\xda\xb8\xc4\xd8=/\x8e\xca\x90\x5e\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
      << "no temporary file may be left behind";
}

TEST(PrivateProfile, ReadsHandWrittenFilesWithLfOrCrlf) {
  TempDir dir;
  const std::string ini = dir.file("hand.ini");
  for (const char* eol : {"\r\n", "\n"}) {
    SCOPED_TRACE(eol == std::string("\n") ? "LF" : "CRLF");
    const std::string e = eol;
    Put(ini, "; comment" + e + "orphan=1" + e + "  [ Slide Show ]  " + e + "  JPG\x95\x69\x8e\xbf =  250  " +
                 e + "empty=" + e + "quoted=\"  padded  \"" + e + "single='x'" + e + "odd=\"x" +
                 e + "noequals" + e + "[Other]" + e + "k=2");
    EXPECT_EQ(GetPrivateProfileInt("Slide Show", "JPG品質", 0, ini), 250);
    EXPECT_EQ(Get("Slide Show", "empty", ini), "");
    EXPECT_EQ(GetPrivateProfileInt("Slide Show", "empty", 9, ini), 9);
    EXPECT_EQ(Get("Slide Show", "quoted", ini), "  padded  ");
    EXPECT_EQ(Get("Slide Show", "single", ini), "x");
    EXPECT_EQ(Get("Slide Show", "odd", ini), "\"x");
    EXPECT_EQ(Get("Slide Show", "noequals", ini), "<absent>");
    EXPECT_EQ(Get("Slide Show", "k", ini), "<absent>");
    EXPECT_EQ(Get("Other", "k", ini), "2");
    EXPECT_EQ(Get("", "orphan", ini), "<absent>");
  }
}

TEST(PrivateProfile, MatchesNamesWithoutAsciiCaseOnly) {
  TempDir dir;
  const std::string ini = dir.file("case.ini");
  // "ア" is 83 41 and "ャ" is 83 61 in CP932: folding bytes would make them equal.
  PutCp932(ini, "[Slide Show]\r\nFilerUse=1\r\n[ア]\r\nキー=a\r\n[ャ]\r\nキー=b\r\n[Ａ]\r\nx=c\r\n");
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"slide show", "FILERUSE", "1"},  {"SLIDE SHOW", "filerUse", "1"},
      {"SlideShow", "FilerUse", "<absent>"}, {"Slide Show", "FilerUs", "<absent>"},
      {"ア", "キー", "a"},              {"ャ", "キー", "b"},
      {"Ａ", "X", "c"},                 {"ａ", "x", "<absent>"},  // full width is not folded
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(Get(c.section, c.key, ini), c.value);
  }
}

}  // namespace
