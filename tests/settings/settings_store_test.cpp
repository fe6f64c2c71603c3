/*
 * Checks the settings file at two levels: single values through TProfile, which is bound to one
 * section of one file, and a whole TViewSettings filled by LoadViewSettings. Some tests plant raw
 * bytes with Put and others inspect them with Bytes, so the CP932 names and CRLF line ends on disk
 * are pinned apart from the code that handles them. Each test has its own TempDir, so the file is
 * the only state that passes from one TProfile to the next.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "platform/text_codec.h"
#include "settings/profile.h"
#include "settings/settings_keys.h"
#include "settings/view_settings.h"
#include "tests/support/test_files.h"

namespace {

std::string Bytes(const std::string& path) {
  const std::vector<uint8_t> b = ReadAll(path);
  return {b.begin(), b.end()};
}

void Put(const std::string& path, std::string_view bytes) {
  WriteAll(path, {bytes.begin(), bytes.end()});
}

// Compares raw memory, so a field added to TViewSettings is covered with no change here. Padding
// bytes would be compared as well, which suits a struct made only of equally sized integers.
bool SameSettings(const TViewSettings& a, const TViewSettings& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(SettingsStore, WritesNamesInCp932ByteForByte) {
  TempDir dir;
  const std::string ini = dir.file("lumora32.ini");
  // Four separate objects write to one path, so each has to keep what the earlier ones stored. New
  // sections go to the end in the order of these calls, with a blank line between them.
  ASSERT_TRUE(TProfile(ini::kSectionImageDir, ini).WriteString(ini::kKeyImageDir, "/画像"));
  ASSERT_TRUE(TProfile(ini::kSectionDirFileList, ini).WriteString("1", "a.jpg"));
  // The first character of this key ends in the byte 0x5C, the ASCII backslash, which must reach
  // the file as it is and not be taken for an escape.
  ASSERT_TRUE(TProfile(ini::kSectionSlideShow, ini).WriteInt(ini::kKeyDisplayOrder, -1));
  ASSERT_TRUE(TProfile(ini::kSectionEnvironment, ini).WriteInt(ini::kKeyToolbar, 0));
  EXPECT_EQ(Bytes(ini),
            "[\x89\xe6\x91\x9c\xc3\xde\xa8\xda\xb8\xc4\xd8]\r\n"  // [画像ﾃﾞｨﾚｸﾄﾘ], half-width
            "\xc3\xde\xa8\xda\xb8\xc4\xd8=/\x89\xe6\x91\x9c\r\n"  // ﾃﾞｨﾚｸﾄﾘ=/画像
            "\r\n"
            "[\x89\xe6\x91\x9c\xcc\xa7\xb2\xd9\x82\x51]\r\n"  // [画像ﾌｧｲﾙ２], full-width digit
            "1=a.jpg\r\n"
            "\r\n"
            "[Slide Show]\r\n"
            "\x95\x5c\x8e\xa6\x8f\x87\x8f\x98=-1\r\n"  // 表示順序
            "\r\n"
            "[\x8a\xc2\x8b\xab\x90\xdd\x92\xe8]\r\n"  // [環境設定]
            "\xc2\xb0\xd9\xca\xde\xb0=0\r\n");        // ﾂｰﾙﾊﾞｰ
}

TEST(SettingsStore, EveryNameIsStorable) {
  const char* names[] = {
      ini::kSectionSlideShow,   ini::kSectionEnvironment, ini::kSectionImageDir,
      ini::kSectionFileList,    ini::kSectionDirFileList, ini::kSectionSendFName,
      ini::kSectionConvert,     ini::kKeyDisplayOrder,    ini::kKeyDisplayPosition,
      ini::kKeyEffectMode,      ini::kKeySlideSeconds,    ini::kKeyPcdSize,
      ini::kKeyJpegQuality,     ini::kKeyDxrWidth,        ini::kKeyDxrHeight,
      ini::kKeyProgressiveJpeg, ini::kKeyPcdRLow,         ini::kKeyPcdRHigh,
      ini::kKeyPcdGLow,         ini::kKeyPcdGHigh,        ini::kKeyPcdBLow,
      ini::kKeyPcdBHigh,        ini::kKeyUseDirPalette,   ini::kKeyImageSelect,
      ini::kKeyAutoDisplay,     ini::kKeyFilerLink,       ini::kKeyToolbar,
      ini::kKeyImageDir,        ini::kKeySendFName,       ini::kKeyFileType,
      ini::kKeyOutputFormat,    ini::kKeyCutImage,        ini::kKeyInputDir,
      ini::kKeyOutputDir,       ini::kKeyResizeOn,        ini::kKeyResizeRate,
  };
  TempDir dir;
  const std::string ini = dir.file("all.ini");
  for (const char* name : names) {
    SCOPED_TRACE(name);
    // The name serves as section, key and value at once, so one pass tries it in all three places.
    ASSERT_TRUE(TProfile(name, ini).WriteString(name, name));
    std::string value;
    EXPECT_TRUE(TProfile(name, ini).GetString(name, value));
    EXPECT_EQ(value, name);
    std::string header(1, '[');  // appended, not "[" + string: GCC bug 105651
    header.append(*Utf8ToCp932(name)).push_back(']');
    // The round trip above would also succeed with the file in another encoding; only the search
    // for the CP932 header rules that out.
    EXPECT_NE(Bytes(ini).find(header), std::string::npos);
  }
}

TEST(SettingsStore, ReadsAHandWrittenCp932FileWithCrlfLines) {
  TempDir dir;
  const std::string ini = dir.file("hand.ini");
  Put(ini,
      "[Slide Show]\r\n"
      "\x95\x5c\x8e\xa6\x8f\x87\x8f\x98=1\r\n"  // 表示順序
      "\x89\xe6\x91\x9c\x8c\xf8\x89\xca=9\r\n"  // 画像効果
      "PCD SIZE=2\r\n"
      "JPG\x95\x69\x8e\xbf=90\r\n"  // JPG品質
      "DXR\x89\xa1=320\r\n"         // DXR横
      "DXR\x8f\x63=-240\r\n"        // DXR縦
      "FilerUse=0\r\n"
      "\r\n"
      "[\x89\xe6\x91\x9c\xc3\xde\xa8\xda\xb8\xc4\xd8]\r\n"
      "\xc3\xde\xa8\xda\xb8\xc4\xd8=/home/\x8e\xca\x90\x5e\r\n"  // ﾃﾞｨﾚｸﾄﾘ=/home/写真
      "[\x89\xe6\x91\x9c\x95\xcf\x8a\xb7\xca\xdf\xd7\xd2\xb0\xc0]\r\n"  // [画像変換ﾊﾟﾗﾒｰﾀ]
      "\x8f\x6f\x97\xcd\xc3\xde\xa8\xda\xb8\xc4\xd8=/out\r\n"  // 出力ﾃﾞｨﾚｸﾄﾘ
      "imageChgRate1=50\r\n");
  // Starts from the defaults, so fields whose keys the planted file lacks, such as PcdRHigh, must
  // come out of the load with their default values.
  TViewSettings expected;
  expected.DisplayOrder = 1;
  expected.EffectMode = 9;
  expected.PcdSize = 2;
  expected.JpegQuality = 90;
  expected.DxrWidth = 320;
  expected.DxrHeight = -240;  // only the quality is checked at load
  expected.FilerLink = 0;
  EXPECT_TRUE(SameSettings(LoadViewSettings(ini), expected));

  std::string dir_value;
  EXPECT_TRUE(TProfile(ini::kSectionImageDir, ini).GetString(ini::kKeyImageDir, dir_value));
  EXPECT_EQ(dir_value, "/home/写真");
  const TProfile convert(ini::kSectionConvert, ini);
  std::string out_dir, in_dir;
  EXPECT_TRUE(convert.GetString(ini::kKeyOutputDir, out_dir));
  EXPECT_EQ(out_dir, "/out");
  // The section exists but this key does not, and with no default given GetString reports false.
  EXPECT_FALSE(convert.GetString(ini::kKeyInputDir, in_dir));
  // The rate comes from the planted imageChgRate1=50, whereas the output format has no key there
  // and falls back to its default, 1.
  EXPECT_EQ(convert.GetInt(ini::kKeyResizeRate, ini::kDefaultResizeRate), 50);
  EXPECT_EQ(convert.GetInt(ini::kKeyOutputFormat, ini::kDefaultOutputFormat), 1);
}

TEST(SettingsStore, MissingFileGivesTheDefaults) {
  TempDir dir;
  const std::string ini = dir.file("absent.ini");
  const TViewSettings s = LoadViewSettings(ini);
  // Nineteen 32-bit values are matched against the start of the struct, 76 bytes in all. This
  // fixes the order and width of the fields as well as their values: swapping two fields with
  // different defaults fails the test.
  const int32_t defaults[19] = {0, 1, 1, 5, 1, 75, 250, 250, 0, 0, 16, 0, 16, 0, 16, 0, 0, 1, 1};
  EXPECT_EQ(std::memcmp(&s, defaults, sizeof defaults), 0);
  EXPECT_EQ(TProfile(ini::kSectionEnvironment, ini).GetInt(ini::kKeyToolbar, ini::kDefaultToolbar),
            1);
  // Reading alone must not create the file.
  EXPECT_FALSE(std::filesystem::exists(ini));
}

TEST(SettingsStore, ClampsOnlyTheJpegQualityAtLoad) {
  // Numbers are limited to 0 to 100, so 250 gives 100 and -5 gives 0. An empty value counts as
  // absent and yields the default 75, while text without digits reads as 0. A 0x prefix means
  // hexadecimal: 0x40 is 64.
  const struct {
    const char* text;
    int32_t quality;
  } cases[] = {{"250", 100}, {"-5", 0},  {"101", 100}, {"100", 100}, {"0", 0},
               {"-1", 0},    {"75", 75}, {"", 75},     {"abc", 0},   {"0x40", 64}};
  TempDir dir;
  const std::string ini = dir.file("q.ini");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // PCDRHIGH=999 rides along in each case to show that a neighbouring setting passes through the
    // load unlimited.
    Put(ini, std::string("[Slide Show]\r\nJPG\x95\x69\x8e\xbf=") + c.text + "\r\nPCDRHIGH=999\r\n");
    const TViewSettings s = LoadViewSettings(ini);
    EXPECT_EQ(s.JpegQuality, c.quality);
    EXPECT_EQ(s.PcdRHigh, 999);
  }
}

TEST(TProfile, GetStringIsTrueOnlyWhenSomethingWasCopied) {
  TempDir dir;
  const std::string ini = dir.file("s.ini");
  Put(ini, "[S]\r\nempty=\r\nfull=x\r\n");
  const TProfile p("S", ini);
  // A key that is present but empty beats the default: "empty" with "def" still gives an empty
  // string and false. The default is used only for an absent key, and then a non-empty one counts
  // as copied, hence true.
  const struct {
    const char* key;
    const char* default_value;
    bool result;
    const char* value;
  } cases[] = {{"full", "", true, "x"},
               {"empty", "", false, ""},
               {"empty", "def", false, ""},
               {"absent", "", false, ""},
               {"absent", "def", true, "def"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + "/" + c.default_value);
    // The old content shows that the output is overwritten even when the result is false, so
    // callers can't keep a preset value in it.
    std::string value = "stale";
    EXPECT_EQ(p.GetString(c.key, value, c.default_value), c.result);
    EXPECT_EQ(value, c.value);
  }
}

TEST(TProfile, WritesIntegersInSignedDecimalAndReadsThemBack) {
  TempDir dir;
  const std::string ini = dir.file("i.ini");
  const TProfile p("S", ini);
  // INT_MIN is the hard case: its magnitude, 2147483648, does not fit in an int, so the sign can't
  // be handled by negating an int.
  for (const int v : {0, 7, -5, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(v);
    ASSERT_TRUE(p.WriteInt("k", v));
    // Comparing the whole file shows that each write replaces the line of the one before instead
    // of adding a second k.
    EXPECT_EQ(Bytes(ini), "[S]\r\nk=" + std::to_string(v) + "\r\n");
    // The default 1 is not among the tested values, so a failed read can't pass for a good one.
    EXPECT_EQ(p.GetInt("k", 1), v);
  }
}

TEST(TProfile, ClearSectionDeletesOnlyThatSection) {
  TempDir dir;
  const std::string ini = dir.file("c.ini");
  // Section names match without regard to case, and a section may occur twice: both [FILEName] and
  // [filename] must go, while A and B around them stay.
  Put(ini, "[A]\r\nk=1\r\n[FILEName]\r\n1=x\r\n2=y\r\n[B]\r\nk=2\r\n[filename]\r\n3=z\r\n");
  ASSERT_TRUE(TProfile(ini::kSectionFileList, ini).ClearSection());
  EXPECT_EQ(Bytes(ini), "[A]\r\nk=1\r\n[B]\r\nk=2\r\n");
}

TEST(TProfile, RefusedWritesLeaveTheFileUnchanged) {
  TempDir dir;
  const std::string ini = dir.file("r.ini");
  const TProfile p(ini::kSectionImageDir, ini);
  ASSERT_TRUE(p.WriteString(ini::kKeyImageDir, "/old"));
  const std::string before = Bytes(ini);
  // Stored as it is, the first text would break into two lines and add a key b; the second is not
  // valid UTF-8.
  for (const char* text : {"a\r\nb=c", "bad\xff"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(p.WriteString(ini::kKeyImageDir, text));
    EXPECT_EQ(Bytes(ini), before);
  }
  // The line would read k=v=1, which comes back as key k with the value v=1.
  EXPECT_FALSE(p.WriteInt("k=v", 1));
  EXPECT_EQ(Bytes(ini), before);
}

TEST(TProfile, LongAndPaddedValuesComeBackWhole) {
  TempDir dir;
  const std::string ini = dir.file("l.ini");
  const TProfile p("S", ini);
  // With 7 bytes of UTF-8 a round, the path grows to 1 + 200 * 7 = 1401 bytes, and a reader with a
  // short fixed buffer would cut it.
  std::string long_path = "/";
  for (int i = 0; i < 200; ++i) long_path += "画像/";
  // INI readers commonly trim outer blanks and strip a pair of quotes, so such values survive only
  // if the writer protects them.
  for (const std::string& v : {long_path, std::string(" lead"), std::string("trail "),
                               std::string("\"quoted\""), std::string("'q'")}) {
    SCOPED_TRACE(v.substr(0, 20));
    ASSERT_TRUE(p.WriteString("k", v));
    std::string back;
    EXPECT_TRUE(p.GetString("k", back));
    EXPECT_EQ(back, v);
  }
}

}  // namespace
