/*
 * Checks reading and writing of INI files through functions modelled on the Windows profile calls.
 * Callers pass UTF-8, while a file is CP932 unless it starts with the UTF-8 byte-order mark, so
 * the tests often compare raw bytes as well as values read back. A write takes in the existing
 * file, changes the lines concerned and replaces the file, keeping other lines, its mode and any
 * link to it. Names match without regard to ASCII case, and a refused write must leave the bytes
 * as they were.
 */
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
  // The ASSERT below ends only this helper and not the test that called it, so text CP932 cannot
  // hold fails here and leaves the file unwritten.
  const std::optional<std::string> bytes = Utf8ToCp932(utf8);
  ASSERT_TRUE(bytes);
  Put(path, *bytes);
}

// The default "<absent>" tells a missing key from one with an empty value, and SIZE_MAX means the
// value is never cut.
std::string Get(std::string_view section, std::string_view key, const std::string& file,
                std::string_view default_value = "<absent>") {
  std::string out;
  GetPrivateProfileString(section, key, default_value, out, SIZE_MAX, file);
  return out;
}

TEST(ParseProfileInt, ParsesAsTheWindowSystemDoes) {
  // One sign at most, directly before the digits, and reading stops at the first character that
  // does not fit. Only a lower-case 0x starts a hex number: 0X10 reads as 0 and stops at the X,
  // while 010 is decimal ten. Large values wrap to 32 bits, so 4294967295 is -1 and 4294967296 is
  // 0.
  const struct {
    const char* text;
    int value;
  } cases[] = {
      {"0", 0},
      {"75", 75},
      {"-5", -5},
      {"+7", 7},
      {"  42", 42},
      {"\t-3", -3},
      {"12abc", 12},
      {"1 2", 1},
      {"abc", 0},
      {"-", 0},
      {"+-1", 0},
      {"--1", 0},
      {"- 1", 0},
      {"0x1F", 31},
      {"0x1f", 31},
      {"-0x10", -16},
      {"0x", 0},
      {"0xG", 0},
      {"0X10", 0},
      {"010", 10},
      {"1.5", 1},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"4294967295", -1},
      {"4294967296", 0},
      {"0xFFFFFFFF", -1},
      {"２", 0},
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
  // Deleting from a file that does not exist succeeds, as there is nothing to remove, and must not
  // create it.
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
  // The key is found in spite of its case and its line is replaced where it stands, taking the
  // caller's spelling; the section header keeps its own.
  ASSERT_TRUE(WritePrivateProfileString("slide show", "pcd size", "2", ini));
  // A new section is set off by a blank line, and the UTF-8 names passed in are stored as CP932
  // bytes.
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
    // Blanks around section names, keys and values are dropped, the key is in CP932 bytes, and the
    // last line has no line end.
    Put(ini, "; comment" + e + "orphan=1" + e + "  [ Slide Show ]  " + e +
                 "  JPG\x95\x69\x8e\xbf =  250  " + e + "empty=" + e + "quoted=\"  padded  \"" + e +
                 "single='x'" + e + "odd=\"x" + e + "noequals" + e + "[Other]" + e + "k=2");
    EXPECT_EQ(GetPrivateProfileInt("Slide Show", "JPG品質", 0, ini), 250);
    EXPECT_EQ(Get("Slide Show", "empty", ini), "");
    // An empty value gives the caller's default, not 0.
    EXPECT_EQ(GetPrivateProfileInt("Slide Show", "empty", 9, ini), 9);
    // One matching pair of quotes is removed and the blanks inside it stay; a quote without a
    // partner, as in `odd`, is part of the value.
    EXPECT_EQ(Get("Slide Show", "quoted", ini), "  padded  ");
    EXPECT_EQ(Get("Slide Show", "single", ini), "x");
    EXPECT_EQ(Get("Slide Show", "odd", ini), "\"x");
    EXPECT_EQ(Get("Slide Show", "noequals", ini), "<absent>");
    // The key k exists only in [Other], so a search must stop at the end of its section.
    EXPECT_EQ(Get("Slide Show", "k", ini), "<absent>");
    EXPECT_EQ(Get("Other", "k", ini), "2");
    // A key above the first section cannot be reached, not even with an empty section name.
    EXPECT_EQ(Get("", "orphan", ini), "<absent>");
  }
}

TEST(PrivateProfile, MatchesNamesWithoutAsciiCaseOnly) {
  TempDir dir;
  const std::string ini = dir.file("case.ini");
  // "ア" is 83 41 and "ャ" is 83 61 in CP932: folding bytes would make them equal.
  PutCp932(ini,
           "[Slide Show]\r\nFilerUse=1\r\n[ア]\r\nキー=a\r\n[ャ]\r\nキー=b\r\n[Ａ]\r\nx=c\r\n");
  // Blanks inside a name count, and a name must match over its whole length. The key X finds x in
  // [Ａ], but the full-width ａ does not find Ａ.
  const struct {
    const char* section;
    const char* key;
    const char* value;
  } cases[] = {
      {"slide show", "FILERUSE", "1"},
      {"SLIDE SHOW", "filerUse", "1"},
      {"SlideShow", "FilerUse", "<absent>"},
      {"Slide Show", "FilerUs", "<absent>"},
      {"ア", "キー", "a"},
      {"ャ", "キー", "b"},
      {"Ａ", "X", "c"},
      {"ａ", "x", "<absent>"},  // full width is not folded
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(Get(c.section, c.key, ini), c.value);
  }
}

TEST(PrivateProfile, DeletesKeysAndSectionsAndKeepsEverythingElseByteForByte) {
  TempDir dir;
  const std::string ini = dir.file("keep.ini");
  // A comment, a line that is not CP932 (a lead byte without its trail) and odd spacing must
  // survive rewrites.
  const std::string head = "; kept\r\n[A]\r\n  k = 1 \r\nbad=\x82\r\n";
  Put(ini, head + "[B]\r\nx=1\r\ny=2\r\n\r\n[C]\nz=3\n[b]\r\nx=dup\r\n");
  // Deleting a key goes through all sections of that name: x=1 leaves [B] and x=dup leaves [b],
  // whose header stays.
  ASSERT_TRUE(WritePrivateProfileString("b", "X", std::nullopt, ini));
  // The rewrite also turns the bare LF line ends of [C] into CRLF.
  EXPECT_EQ(Bytes(ini), head + "[B]\r\ny=2\r\n\r\n[C]\r\nz=3\r\n[b]\r\n");
  // Without a key the sections themselves go, both [B] and [b], along with the blank line that
  // followed [B].
  ASSERT_TRUE(WritePrivateProfileString("B", std::nullopt, std::nullopt, ini));
  EXPECT_EQ(Bytes(ini), head + "[C]\r\nz=3\r\n");
  ASSERT_TRUE(WritePrivateProfileString("A", "new", "v", ini));
  ASSERT_TRUE(WritePrivateProfileString("A", "K", "1", ini));  // same value: file untouched
  // The new key stands before the line bad=\x82, because that line is not valid text and so does
  // not count as the section's last key. Setting K to the 1 it already had leaves the spacing of "
  // k = 1 " alone.
  EXPECT_EQ(Bytes(ini), "; kept\r\n[A]\r\n  k = 1 \r\nnew=v\r\nbad=\x82\r\n[C]\r\nz=3\r\n");
  EXPECT_EQ(Get("A", "bad", ini), "<absent>");
}

TEST(PrivateProfile, NewKeysGoAfterTheLastKeyOfTheFirstMatchingSection) {
  TempDir dir;
  const std::string ini = dir.file("order.ini");
  Put(ini, "[S]\r\na=1\r\n; note\r\n\r\n[T]\r\n[S]\r\nb=2\r\n");
  // The key is new to both [S] sections, so it goes into the first, after a=1 and ahead of the
  // comment and blank line.
  ASSERT_TRUE(WritePrivateProfileString("S", "c", "3", ini));
  ASSERT_TRUE(WritePrivateProfileString("S", "b", "4", ini));  // found in the second [S]
  EXPECT_EQ(Bytes(ini), "[S]\r\na=1\r\nc=3\r\n; note\r\n\r\n[T]\r\n[S]\r\nb=4\r\n");
  // Reading a section joins all sections of that name in file order.
  EXPECT_EQ((GetPrivateProfileSection("s", ini)),
            (std::vector<ProfileEntry>{{"a", "1"}, {"c", "3"}, {"b", "4"}}));
}

TEST(PrivateProfile, RefusesWritesThatWouldNotReadBack) {
  // Line breaks and NUL would split or end the value; =, a leading ; or [, and outer blanks would
  // make the line parse as something else. The last row holds bytes that are not valid UTF-8: a
  // stray ff, an overlong form and a surrogate half. The value is a std::string so that it can
  // contain the NUL.
  const struct {
    const char* section;
    const char* key;
    std::string value;
  } cases[] = {
      {"S", "k", "a\r\nb=c"}, {"S", "k", "a\nb"},     {"S", "k", std::string("a\0b", 3)},
      {"S", "k=x", "v"},      {"S", ";k", "v"},       {"S", "[k", "v"},
      {"S", "", "v"},         {"S", " k", "v"},       {"S", "k\t", "v"},
      {"", "k", "v"},         {" S", "k", "v"},       {"S\n", "k", "v"},
      {"S", "k", "bad\xff"},  {"S", "k", "\xc0\xaf"}, {"S", "\xed\xa0\x80", "v"},
  };
  TempDir dir;
  const std::string ini = dir.file("refuse.ini");
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "old", ini));
  const std::string before = Bytes(ini);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key + "/" + c.value);
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, ini));
    // The section writer must refuse the same entries, before it has removed anything from the
    // existing section.
    EXPECT_FALSE(WritePrivateProfileSection(c.section, {{c.key, c.value}}, ini));
    EXPECT_EQ(Bytes(ini), before);
  }
  EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", dir.file("no/such/folder.ini")));
}

// Text CP932 cannot hold turns the whole file into UTF-8 after a byte-order mark; once every
// line fits CP932 again, it is written as CP932 once more.
TEST(PrivateProfile, FallsBackToUtf8WhenCp932CannotHoldTheText) {
  TempDir dir;
  const std::string ini = dir.file("utf8.ini");
  // "①" (87 40) and the NEC/IBM twins ED 40 / FA 5C read as the same character: an unchanged
  // line must keep its own bytes. The lone 82 is not CP932 and is kept as it is.
  const std::string cp932 =
      *Utf8ToCp932("[画像ﾃﾞｨﾚｸﾄﾘ]\r\nﾃﾞｨﾚｸﾄﾘ=/写真①\r\n") + "twin=\xED\x40\r\nbad=\x82\r\n";
  Put(ini, cp932);
  ASSERT_TRUE(WritePrivateProfileString("画像ﾃﾞｨﾚｸﾄﾘ", "new", "ｶﾅ", ini));
  const std::string still_cp932 = Bytes(ini);
  // The new key goes in before the undecodable line, so only the text ahead of it can be compared.
  // The 10 bytes left off are that line's 7 and the last 3 of the twin line, which the next check
  // covers.
  EXPECT_EQ(still_cp932.substr(0, cp932.size() - 10), cp932.substr(0, cp932.size() - 10));
  EXPECT_NE(still_cp932.find("twin=\xED\x40\r\n"), std::string::npos);

  for (const char* value : {"/home/josé/写真", "/写真/😀", "〜"}) {
    SCOPED_TRACE(value);
    ASSERT_TRUE(WritePrivateProfileString("画像ﾃﾞｨﾚｸﾄﾘ", "ﾃﾞｨﾚｸﾄﾘ", value, ini));
    const std::string utf8 = Bytes(ini);
    EXPECT_EQ(utf8.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(utf8.find(std::string("[画像ﾃﾞｨﾚｸﾄﾘ]\r\nﾃﾞｨﾚｸﾄﾘ=") + value), std::string::npos);
    EXPECT_EQ(Get("画像ﾃﾞｨﾚｸﾄﾘ", "ﾃﾞｨﾚｸﾄﾘ", ini), value);
    EXPECT_EQ(Get("画像ﾃﾞｨﾚｸﾄﾘ", "new", ini), "ｶﾅ");
    // The line's bytes are converted with the file, yet it still reads as the character it had in
    // CP932.
    EXPECT_EQ(Get("画像ﾃﾞｨﾚｸﾄﾘ", "twin", ini), *Cp932ToUtf8("\xED\x40"));
    // The three entries are the folder key, `twin` and `new`.
    EXPECT_EQ((GetPrivateProfileSection("画像ﾃﾞｨﾚｸﾄﾘ", ini)).size(), 3u);  // "bad" never matches
    EXPECT_NE(utf8.find("bad=\x82\r\n"), std::string::npos);
  }
  ASSERT_TRUE(WritePrivateProfileString("画像ﾃﾞｨﾚｸﾄﾘ", "ﾃﾞｨﾚｸﾄﾘ", "/写真①", ini));
  // In CP932 these are the bracket and the two bytes of the first character, which shows that the
  // mark is gone.
  EXPECT_EQ(Bytes(ini).substr(0, 3), *Utf8ToCp932("[画"));
  EXPECT_EQ(Get("画像ﾃﾞｨﾚｸﾄﾘ", "ﾃﾞｨﾚｸﾄﾘ", ini), "/写真①");
  EXPECT_EQ(Get("画像ﾃﾞｨﾚｸﾄﾘ", "twin", ini), *Cp932ToUtf8("\xED\x40"));
}

// Lines that are not valid text in their file's encoding keep their bytes through a write, and
// those bytes may read otherwise in the other encoding: the file keeps the encoding that reads
// every line as before, or the write is refused. Each case writes S/k=v (or the emoji).
TEST(PrivateProfile, KeptLinesReadTheSameAfterTheEncodingIsChosen) {
  using namespace std::string_literals;
  const std::string bom = "\xEF\xBB\xBF";
  const std::string fuzzed =
      bom + "[\xFF\xFE\r\n=\0x\r\n[s]"s + std::string(19, '\xA4') + "\r\nk=\"\r\n\x81";
  // In the first case \xA4 is invalid in UTF-8 but a character in CP932, where the dead line would
  // become a live [s] header, so the file stays UTF-8. \xFF is invalid in both, so that file may
  // change to CP932. In the last case the new value needs UTF-8, where \xE3\x81\x82 is a valid
  // character and would bring [s] to life: neither encoding will do.
  const struct {
    const char* what;
    std::string before;
    const char* value;
    std::string after;  // empty: the write is refused and the file left as it was
    const char* reads;
  } cases[] = {
      {"UTF-8 file, a line CP932 would read as [s]", bom + "[s]\xA4\r\nk=old\r\n", "v",
       bom + "[s]\xA4\r\nk=old\r\n\r\n[S]\r\nk=v\r\n", "v"},
      {"the fuzzer's file", fuzzed, "v", fuzzed + "\r\n\r\n[S]\r\nk=v\r\n", "v"},
      {"UTF-8 file whose bad line is bad in CP932 too", bom + "[a]\r\nbad=\xFF\r\n", "v",
       "[a]\r\nbad=\xFF\r\n\r\n[S]\r\nk=v\r\n", "v"},
      {"CP932 file, a line UTF-8 would read as [s], a value only UTF-8 holds",
       "[s]\xE3\x81\x82\r\nk=old\r\n", "😀", "", "<absent>"},
  };
  TempDir dir;
  const std::string ini = dir.file("kept.ini");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Put(ini, c.before);
    EXPECT_EQ(WritePrivateProfileString("S", "k", c.value, ini), !c.after.empty());
    EXPECT_EQ(Bytes(ini), c.after.empty() ? c.before : c.after);
    // Looked up as "s", so a [s] line that had come to life would show its k=old here.
    EXPECT_EQ(Get("s", "k", ini), c.reads);
  }
}

TEST(PrivateProfile, ReadsAUtf8FileWithItsMark) {
  TempDir dir;
  const std::string ini = dir.file("mark.ini");
  Put(ini, "\xEF\xBB\xBF[Slide Show]\r\nJPG品質=80\r\n[FILEName]\r\n1=/ü/😀.jpg\r\n");
  EXPECT_EQ(GetPrivateProfileInt("slide show", "JPG品質", 0, ini), 80);
  EXPECT_EQ(Get("FILEName", "1", ini), "/ü/😀.jpg");
  // Without the mark the same bytes are CP932, and the line with the emoji is not valid there.
  Put(ini, "[FILEName]\r\n1=/\xc3\xbc/\xf0\x9f\x98\x80.jpg\r\n");
  EXPECT_EQ(Get("FILEName", "1", ini), "<absent>");
}

TEST(PrivateProfile, ValuesRoundTripExactly) {
  TempDir dir;
  const std::string ini = dir.file("round.ini");
  // Outer blanks and quotes would be stripped on reading, so the writer has to protect them, while
  // = and [ need no care after the first =.
  for (const char* v : {"", " ", " lead", "trail ", "\"q\"", "'q'", "\"", "'x\"", "\"\"", "a=b",
                        "[x]", "; not a comment", "C:\\画像\\表示", "ﾃﾞｨﾚｸﾄﾘ"}) {
    SCOPED_TRACE(v);
    ASSERT_TRUE(WritePrivateProfileString("S", "k", v, ini));
    EXPECT_EQ(Get("S", "k", ini), v);
  }
}

TEST(PrivateProfile, CutsAtTheBufferSizeOnACharacterBoundary) {
  TempDir dir;
  const std::string ini = dir.file("cut.ini");
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "ab画像", ini));  // 2 + 3 + 3 bytes
  const struct {
    size_t size;
    const char* value;
  } cases[] = {{0, ""}, {1, ""}, {3, "ab"}, {5, "ab"}, {6, "ab画"}, {9, "ab画像"}, {100, "ab画像"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    // Shows that the output is overwritten even when the size is 0 and nothing fits.
    std::string out = "stale";
    const size_t n = GetPrivateProfileString("S", "k", "", out, c.size, ini);
    EXPECT_EQ(n, out.size());
    EXPECT_EQ(out, c.value);
  }
}

// A folder, or a FIFO with no writer (which must not block the read), in the file's place.
TEST(PrivateProfile, AnUnreadableFileIsNeitherReadNorReplaced) {
  TempDir dir;
  const std::string folder = dir.file("folder.ini"), fifo = dir.file("fifo.ini");
  std::filesystem::create_directory(folder);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& ini : {folder, fifo}) {
    SCOPED_TRACE(ini);
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 3, ini), 3);
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "v", ini));
    // Unlike with a missing file, a deletion fails here: the content could not be read, so nothing
    // can be said to be gone.
    EXPECT_FALSE(WritePrivateProfileString("S", std::nullopt, std::nullopt, ini));
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
}

TEST(PrivateProfile, RewritingKeepsTheModeAndWritesThroughSymbolicLinks) {
  TempDir dir;
  const std::string real = dir.file("real.ini");
  const std::string link = dir.file("link.ini");
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "1", real));
  chmod(real.c_str(), 0640);
  std::filesystem::create_symlink(real, link);
  ASSERT_TRUE(WritePrivateProfileString("S", "k", "2", link));
  // The new content must go to the link's target. Replacing the link itself would leave real.ini
  // with the old value.
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(Get("S", "k", real), "2");
  struct stat st {};
  ASSERT_EQ(stat(real.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Each write reads the file, adds a key and replaces the whole. Unless that entire cycle is
// exclusive, two threads start from the same content and the later one wipes out the other's key.
TEST(PrivateProfile, ConcurrentWritersLoseNoKey) {
  TempDir dir;
  const std::string ini = dir.file("race.ini");
  constexpr int kThreads = 6;
  constexpr int kKeys = 15;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int k = 0; k < kKeys; ++k)
        WritePrivateProfileString("S", std::to_string(t * kKeys + k), "v", ini);
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(GetPrivateProfileSection("S", ini).size(), size_t{kThreads * kKeys});
}

TEST(PrivateProfile, SectionWriteReplacesAllSectionsOfThatName) {
  TempDir dir;
  const std::string ini = dir.file("sec.ini");
  Put(ini, "[L]\r\n1=a\r\n[M]\r\nm=1\r\n[l]\r\n2=b\r\n");
  // Both [L] and [l] go, and the new section is added at the end of the file rather than in their
  // place. The value with a leading blank is stored in quotes so that it reads back whole.
  ASSERT_TRUE(WritePrivateProfileSection("L", {{"1", "x"}, {"2", " y"}}, ini));
  EXPECT_EQ(Bytes(ini), "[M]\r\nm=1\r\n\r\n[L]\r\n1=x\r\n2=\" y\"\r\n");
  EXPECT_EQ(GetPrivateProfileSection("L", ini),
            (std::vector<ProfileEntry>{{"1", "x"}, {"2", " y"}}));
  // An empty list removes the section altogether; the blank line that set it off stays.
  ASSERT_TRUE(WritePrivateProfileSection("L", {}, ini));
  EXPECT_EQ(Bytes(ini), "[M]\r\nm=1\r\n\r\n");
}

}  // namespace
