// lumoraconv over generated inputs: its options, its output tree, its exit statuses.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "image/bmp_file.h"
#include "image/dib.h"
#include "image/png_file.h"
#include "tests/convert/movie_builder.h"
#include "tests/convert/picture.h"
#include "tests/fixtures/bmp_fixture.h"
#include "tests/fixtures/bomb_fixture.h"
#include "tests/fixtures/gif_fixture.h"
#include "tests/fixtures/jpeg_fixture.h"
#include "tests/fixtures/movie_fixture.h"
#include "tests/support/test_files.h"
#include "tools/lumoraconv/tool_args.h"

namespace fs = std::filesystem;

namespace {

const std::string kTool = std::string(LUMORA_BIN_DIR) + "/lumoraconv";

// What one run left behind: the exit status, or -1 when the command did not exit normally, and all
// the text of stderr.
struct Outcome {
  int status;
  std::string err;
};

// Runs the tool with stderr captured; stdout goes to `out_file` when given. `env` is a list
// of variable settings put before the command.
Outcome RunTool(const std::vector<std::string>& args, const TempDir& temp,
                const std::string& env = "") {
  // `env` goes in unquoted so that the shell splits it at the blanks into separate settings; a
  // value with a blank in it would break apart.
  std::string command = (env.empty() ? "" : "env " + env + " ") + kTool;
  // Single quotes keep blanks and shell characters in an argument literal. An argument that itself
  // holds a single quote would end the quoting early.
  for (const std::string& a : args) command += " '" + a + "'";
  const std::string err_file = temp.file("stderr.txt");
  // With stdin at /dev/null a yes/no question meets end of file instead of waiting for a key;
  // SameFolderQuestionRefusesWithoutYes depends on this. The two redirect paths are not quoted, so
  // the temporary folder's path must have no blanks.
  command += " >" + temp.file("stdout.txt") + " 2>" + err_file + " </dev/null";
  const int raw = std::system(command.c_str());
  const std::vector<uint8_t> err = ReadAll(err_file);
  // std::system returns a wait status, not an exit status, so it is unpacked here. The -1 equals
  // none of the statuses the tests expect, so an abnormal end fails the comparison.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, std::string(err.begin(), err.end())};
}

// Maps the path of each entry below `root` to its bytes. The keys are relative to `root`, so the
// trees of two output folders can be compared with ==.
std::map<std::string, std::vector<uint8_t>> TreeBytes(const fs::path& root) {
  std::map<std::string, std::vector<uint8_t>> tree;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    const std::string rel = fs::relative(e.path(), root).string();
    // Folders are entered with no bytes, so a folder that exists in just one of two trees still
    // makes them differ.
    tree[rel] = e.is_directory() ? std::vector<uint8_t>{} : ReadAll(e.path().string());
  }
  return tree;
}

// Writes a 24-bit BMP whose content depends on `seed`, so that pictures of one size can be told
// apart. Values wrap at 8 bits: with seed 9, pixel (30, 2) has blue 270 - 256 = 14, green 11 and
// red 40. The ASSERT leaves just this function when writing fails; the calling test goes on.
void WritePicture(const std::string& path, int w, int h, int seed) {
  DibSlot slot = MakePicture(w, h, [=](int x, int y) {
    return Bgr{static_cast<uint8_t>(x * seed), static_cast<uint8_t>(y + seed), 40};
  });
  TDib view(slot.get(), false);
  ASSERT_TRUE(view.WriteFile(path));
}

// A folder of stills, a movie and a projector, with two inputs of the same name elsewhere.
void FillInputs(const TempDir& temp) {
  fs::create_directories(temp.file("in/sub"));
  // Twelve pictures that differ in size and content, from p0 at 30 x 20 to p11 at 41 x 31, so
  // output mixed up between parallel jobs shows in the bytes.
  for (int i = 0; i < 12; ++i) {
    WritePicture(temp.file("in/p" + std::to_string(i) + ".bmp"), 30 + i, 20 + i, i + 1);
  }
  BmpFixture eight;
  eight.width = 16;
  eight.height = 9;
  WriteAll(temp.file("in/eight.dib"), MakeBmp(eight));
  // The movie's three members are all larger than the 4 x 4 that the tests pass as --min-size, so
  // three output pictures are expected. The upper-case extension also checks that types are
  // matched without regard to case.
  WriteAll(temp.file("in/SAMPLE.DIR"), BuildMovie({{12, 6, 10}, {8, 5, 20}, {10, 10, 30}}));
  // Two movies, and extra bytes that contain the letters RIFX, the same four that open the damaged
  // movie in MessagesFollowTheLocale. The jobs test checks that they do not lead to a third
  // folder, PROJ/3.
  WriteAll(temp.file("in/PROJ.EXE"),
           BuildProjector({{{12, 6, 1}}, {{6, 6, 3}}}, {'x', 'R', 'I', 'F', 'X', 'y'}));
  WriteAll(temp.file("in/readme.txt"), {'h', 'i'});
  // Same file name as in/p0.bmp but 5 x 5, so the two compete for one output name and the width of
  // the result tells which one won.
  WritePicture(temp.file("in/sub/p0.bmp"), 5, 5, 9);
}

// A damaged movie's message in the locale's language, with nothing Japanese left under English.
TEST(Lumoraconv, MessagesFollowTheLocale) {
  TempDir temp;
  // The right four-letter tag followed by junk, so the file's extension and first bytes look like
  // a movie and the failure comes from what follows.
  WriteAll(temp.file("bad.dir"), {'R', 'I', 'F', 'X', 'j', 'u', 'n', 'k', 'j', 'u', 'n', 'k'});
  const std::string ja = "Error!!: " + temp.file("bad.dir") + " は、ＤＩＲファイルではありません!!";
  const std::string en = "Error!!: " + temp.file("bad.dir") + " is not a Director file!!";
  // The four rows check which variable decides. LANG alone picks the language in the first two;
  // LC_ALL=C.UTF-8 beats both LANG and LANGUAGE in the third; in the last, LANGUAGE=ja beats the
  // German LANG.
  const struct {
    const char* env;
    // A reference, not a copy: the loop below recognises the English rows by comparing this
    // member's address with that of `en`. With a copied string the addresses would differ and the
    // ASCII check would silently be skipped.
    const std::string& message;
  } cases[] = {{"LANG=ja_JP.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE=", ja},
               {"LANG=en_US.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE=", en},
               {"LANG=ja_JP.UTF-8 LC_ALL=C.UTF-8 LC_MESSAGES= LANGUAGE=ja", en},
               {"LANG=de_DE.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE=ja", ja}};
  for (const auto& c : cases) {
    const Outcome r = RunTool({"-o", temp.file("out"), temp.file("bad.dir")}, temp, c.env);
    EXPECT_EQ(r.status, 1) << c.env;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.env << "\n" << r.err;
    if (&c.message == &en) {
      // The cast matters where char is signed: the UTF-8 byte 0xE3 would be -29 there and pass as
      // less than 0x80. The message contains the input's path, so the temporary folder's name has
      // to be ASCII as well.
      const bool ascii = std::all_of(r.err.begin(), r.err.end(),
                                     [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
      EXPECT_TRUE(ascii) << r.err;
    }
  }
}

// Converts the same inputs with one job and with eight, in both formats, and requires identical
// trees down to the bytes. Giving sub/p0.bmp after the folder adds a clash of output names, which
// has to end the same way however the jobs are timed.
TEST(Lumoraconv, JobsGiveTheSameTreeAsOneJob) {
  TempDir temp;
  FillInputs(temp);
  const std::string ini = temp.file("settings.ini");
  // The file may be empty but has to exist: a --settings path that is missing ends the run with
  // status 2, as the next test shows.
  WriteAll(ini, {});
  for (const std::string format : {"bmp", "jpeg"}) {
    const std::string out1 = temp.file(format + "1"), out8 = temp.file(format + "8");
    for (const std::string& out : {out1, out8}) {
      const Outcome r = RunTool(
          {"-q", "-f", format, "--min-size", "4x4", "--resize", "70", "--cut", "--settings", ini,
           "-j", out == out1 ? "1" : "8", "-o", out, temp.file("in"), temp.file("in/sub/p0.bmp")},
          temp);
      EXPECT_EQ(r.status, 0) << r.err;
    }
    const auto one = TreeBytes(out1);
    EXPECT_EQ(one, TreeBytes(out8)) << format;
    const std::string ext = format == "bmp" ? ".bmp" : ".jpg";
    // Members are named by four characters and a four-digit number inside a folder named after the
    // movie; a projector has a numbered folder for each of its movies. Checking names here keeps
    // two equally incomplete trees from passing as equal.
    for (const char* name :
         {"p0", "p11", "eight", "SAMPLE/SAMP0003", "PROJ/1/10000001", "PROJ/2/20000001"}) {
      EXPECT_TRUE(one.count(name + ext)) << name << ext;
    }
    EXPECT_FALSE(one.count("readme.txt"));
    EXPECT_FALSE(one.count("PROJ/3"));
  }
  // The later p0.bmp (from sub, 5 x 5 at 70 %) wins, as it does with one job.
  auto p0 = ReadPicture(temp.file("bmp8/p0.bmp"));
  ASSERT_TRUE(p0);
  // 5 x 70 / 100 is 3.5, which is cut to 3. The folder's own p0.bmp is 30 wide, 21 at 70 %.
  EXPECT_EQ(p0->Width(), 3);
}

// The first run is refused for its settings file, the second converts. With --type dir the stills
// and the projector in the same folder are passed over, and with no -f the members come out as
// .jpg.
TEST(Lumoraconv, TypeNarrowsAFolderAndJpegIsTheDefaultFormat) {
  TempDir temp;
  FillInputs(temp);
  const Outcome r = RunTool({"-q", "--type", "DIR", "--min-size", "4x4", "--settings",
                             temp.file("none.ini"), "-o", temp.file("out"), temp.file("in")},
                            temp);
  EXPECT_EQ(r.status, 2) << r.err;  // a --settings file that does not exist
  const Outcome ok = RunTool(
      {"-q", "--type", "dir", "--min-size", "4x4", "-o", temp.file("out"), temp.file("in")}, temp);
  EXPECT_EQ(ok.status, 0) << ok.err;
  std::vector<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(temp.file("out"))) {
    names.push_back(fs::relative(e.path(), temp.file("out")).string());
  }
  // Directory iteration has no defined order, so the names are sorted before they are compared
  // with a fixed list. The list includes the folder SAMPLE itself, since the iterator reports
  // folders too.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"SAMPLE", "SAMPLE/SAMP0001.jpg", "SAMPLE/SAMP0002.jpg",
                                             "SAMPLE/SAMP0003.jpg"}));
}

TEST(Lumoraconv, PngFormatWritesPngPicturesAndMembers) {
  TempDir temp;
  FillInputs(temp);
  const Outcome r = RunTool(
      {"-q", "-f", "PNG", "--min-size", "4x4", "-o", temp.file("out"), temp.file("in")}, temp);
  EXPECT_EQ(r.status, 0) << r.err;
  const std::vector<uint8_t> png = ReadAll(temp.file("out/p3.png"));
  // Must stay an ASSERT: the next check reads bytes 1 to 3, which would be out of range in an
  // empty file.
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
  EXPECT_TRUE(fs::exists(temp.file("out/eight.png")));
  EXPECT_TRUE(fs::exists(temp.file("out/SAMPLE/SAMP0003.png")));
}

TEST(Lumoraconv, JpegsAreTurnedUprightUnlessKeepOrientation) {
  TempDir temp;
  JpegFixture f;
  f.width = 24, f.height = 8, f.samples = PhotoRgb(24, 8);
  // Orientation 6 marks a picture stored a quarter turn off, so the 24 x 8 samples read upright as
  // 8 x 24. With --keep-orientation the stored 24 x 8 is expected.
  WriteAll(temp.file("turned.jpg"), WithApp1(EncodeJpeg(f), ExifPayload(6)));
  for (const bool keep : {false, true}) {
    std::vector<std::string> args = {"-q", "-f", "bmp", "-o", temp.file(keep ? "kept" : "up")};
    if (keep) args.push_back("--keep-orientation");
    args.push_back(temp.file("turned.jpg"));
    const Outcome r = RunTool(args, temp);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto out = ReadPicture(temp.file(keep ? "kept/turned.bmp" : "up/turned.bmp"));
    ASSERT_TRUE(out && out->IsOk());
    EXPECT_EQ(out->Width(), keep ? 24 : 8);
    EXPECT_EQ(out->Height(), keep ? 8 : 24);
  }
}

// Members of flat colours, 24-bit: the largest is red and a later one of the same area blue.
std::vector<uint8_t> ThumbnailMovie() {
  movie_fixture::MovieLayout layout;
  // The areas are 800, 60000, 8100 and 60000. The red and the blue member tie on purpose, with
  // their sides swapped, so both the size and the colour of the thumbnail show which one was
  // taken.
  const struct {
    uint16_t w, h;
    uint32_t colour;
  } members[] = {
      {40, 20, 0x00FF00}, {300, 200, 0xFF0000}, {90, 90, 0x808080}, {200, 300, 0x0000FF}};
  for (const auto& m : members) {
    movie_fixture::BitmapLayout b;
    b.depth = 24, b.width = m.w, b.height = m.h;
    b.pixels.assign(size_t{m.w} * m.h, m.colour);
    layout.bitmaps.push_back(b);
  }
  return movie_fixture::BuildMovie(layout);
}

// Of the two members with the largest area the first has to win: 300 x 200 fitted to 128 gives 128
// x 85 (200 x 128 / 300 = 85.3), while the blue 200 x 300 would come out upright. Pixels are in
// blue, green, red order, so {0, 0, 255} is red.
TEST(Lumoraconv, ThumbnailIsTheLargestMemberFittedToTheSize) {
  TempDir temp;
  WriteAll(temp.file("m.dxr"), ThumbnailMovie());
  const Outcome r = RunTool({"--thumbnail", "128", temp.file("m.dxr"), temp.file("t.png")}, temp);
  ASSERT_EQ(r.status, 0) << r.err;
  DibSlot slot;
  ASSERT_EQ(ReadPngFile(temp.file("t.png"), slot, true), 1);
  const TDib thumb(slot.get(), false);
  EXPECT_EQ(thumb.Width(), 128);
  EXPECT_EQ(thumb.Height(), 85);
  EXPECT_EQ(PixelAt(thumb, 64, 40), (Bgr{0, 0, 255}));
  // The bottom left corner, to show that the colour reaches the last row and the first column.
  EXPECT_EQ(PixelAt(thumb, 0, 84), (Bgr{0, 0, 255}));
}

TEST(Lumoraconv, ThumbnailOfAProjectorAndOfAPhotoCd) {
  TempDir temp;
  // The largest member of any movie of the projector: 10 x 10 in the second one.
  WriteAll(temp.file("p.exe"), BuildProjector({{{8, 6, 1}}, {{10, 10, 3}, {9, 4, 5}}}, {'x'}));
  ASSERT_EQ(RunTool({"--thumbnail", "64", temp.file("p.exe"), temp.file("p.png")}, temp).status, 0);
  DibSlot member;
  ASSERT_EQ(ReadPngFile(temp.file("p.png"), member, true), 1);
  // The wanted size is 64 but the member stays 10 x 10: a picture that already fits is not
  // enlarged.
  EXPECT_EQ(TDib(member.get(), false).Width(), 10);
  EXPECT_EQ(TDib(member.get(), false).Height(), 10);
  // The skip stands in the middle because the projector part above needs no test data; it has
  // already run when this leaves the test.
  if (TestDataDir().empty()) GTEST_SKIP() << "real test files not found at " LUMORA_TESTDATA_DIR;
  // A Photo CD gives its Base/16 picture (192 x 128), shrunk to fit.
  const std::string pcd = (TestDataDir() / "images/pcd/pillow/hopper.pcd").string();
  ASSERT_EQ(RunTool({"--thumbnail", "96", pcd, temp.file("h.png")}, temp).status, 0);
  DibSlot photo;
  ASSERT_EQ(ReadPngFile(temp.file("h.png"), photo, true), 1);
  EXPECT_EQ(TDib(photo.get(), false).Width(), 96);
  EXPECT_EQ(TDib(photo.get(), false).Height(), 64);
}

// Separates two kinds of failure. A movie with no members, a file that is no movie, a text file
// and a missing file give status 1 and leave no t.png; a missing output name or a size of 0 is a
// wrong command line and gives 2.
TEST(Lumoraconv, ThumbnailOfAFileWithoutPicturesFailsWithNoOutput) {
  TempDir temp;
  WriteAll(temp.file("empty.dir"), movie_fixture::BuildMovie({}));
  WriteAll(temp.file("text.dir"), {'n', 'o'});
  WriteAll(temp.file("readme.txt"), {'h', 'i'});
  for (const char* name : {"empty.dir", "text.dir", "readme.txt", "missing.dir"}) {
    SCOPED_TRACE(name);
    const Outcome r = RunTool({"--thumbnail", "64", temp.file(name), temp.file("t.png")}, temp);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_FALSE(fs::exists(temp.file("t.png")));
  }
  EXPECT_EQ(RunTool({"--thumbnail", "64", temp.file("empty.dir")}, temp).status, 2);
  EXPECT_EQ(RunTool({"--thumbnail", "0", temp.file("empty.dir"), temp.file("t.png")}, temp).status,
            2);
}

TEST(Lumoraconv, CastFilesListAndConvertByTheirOwnNames) {
  LUMORA_REQUIRE_TESTDATA();
  TempDir temp;
  const std::string cast = (TestDataDir() / "director" / "lingoengine" / "ImgCast.cst").string();
  ASSERT_EQ(RunTool({"--list", cast}, temp).status, 0);
  // Has to come before the next RunTool, which writes its own stdout to the same file.
  const std::vector<uint8_t> listing = ReadAll(temp.file("stdout.txt"));
  EXPECT_NE(std::string(listing.begin(), listing.end()).find("1 bitmap member"), std::string::npos);
  const Outcome r =
      RunTool({"-q", "-f", "png", "--min-size", "4x4", "-o", temp.file("out"), cast}, temp);
  EXPECT_EQ(r.status, 0) << r.err;
  DibSlot member;
  ASSERT_EQ(ReadPngFile(temp.file("out/ImgCast/ImgC0001.png"), member, true), 1);
  EXPECT_EQ(TDib(member.get(), false).Width(), 17);
  // A folder offers its casts with --type.
  fs::create_directories(temp.file("casts"));
  // The copy has another stem and an upper-case extension, so the run below checks that --type cxt
  // matches CXT and that the output folder takes the new name, Two.
  fs::copy_file(cast, temp.file("casts/Two.CXT"));
  EXPECT_EQ(RunTool({"-q", "--type", "cxt", "--min-size", "4x4", "-o", temp.file("o2"),
                     temp.file("casts")},
                    temp)
                .status,
            0);
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.file("o2/Two")), fs::directory_iterator()),
            1);
}

// Asks for output into the input's own folder, once without an answer and once with --yes. The
// upper-case input name matters: on a case-sensitive file system the output PIC.bmp is a separate
// file, so the test can see both that nothing was written and that the input kept its bytes.
TEST(Lumoraconv, SameFolderQuestionRefusesWithoutYes) {
  TempDir temp;
  fs::create_directories(temp.file("pics"));
  WritePicture(temp.file("pics/PIC.BMP"), 6, 4, 3);
  const auto before = ReadAll(temp.file("pics/PIC.BMP"));
  const Outcome no = RunTool({"-f", "bmp", "-o", temp.file("pics"), temp.file("pics")}, temp);
  EXPECT_EQ(no.status, 1);
  // RunTool sets no locale here, so the child inherits the test's own, and the text looked for is
  // the Japanese one.
  EXPECT_NE(no.err.find("警告!!: 入出力ディレクトリが同じです、"), std::string::npos) << no.err;
  EXPECT_NE(no.err.find(" [y/N] n\n"), std::string::npos) << no.err;
  EXPECT_FALSE(fs::exists(temp.file("pics/PIC.bmp")));
  EXPECT_EQ(ReadAll(temp.file("pics/PIC.BMP")), before);
  const Outcome yes =
      RunTool({"--yes", "-f", "bmp", "-o", temp.file("pics"), temp.file("pics")}, temp);
  EXPECT_EQ(yes.status, 0) << yes.err;
  // --yes does not silence the question: it is still printed, with y as its answer.
  EXPECT_NE(yes.err.find(" [y/N] y\n"), std::string::npos) << yes.err;
  EXPECT_TRUE(fs::exists(temp.file("pics/PIC.bmp")));
  // PNG into its own folder asks the same.
  fs::create_directories(temp.file("pngs"));
  {
    DibSlot slot;
    ASSERT_TRUE(ReadPicture(temp.file("pics/PIC.BMP")));
    ASSERT_EQ(ReadBmpFile(temp.file("pics/PIC.BMP"), slot), 1);
    ASSERT_TRUE(WritePngFile(TDib(slot.get(), false), temp.file("pngs/p.png")));
  }
  EXPECT_EQ(RunTool({"-f", "png", "-o", temp.file("pngs"), temp.file("pngs")}, temp).status, 1);
}

// An output name that is a symbolic link gets a file of its own; where the link pointed is
// never written. A link among the inputs is overwritten only after the same-folder question.
TEST(Lumoraconv, OutputLinksAreReplacedNotFollowed) {
  TempDir temp;
  fs::create_directories(temp.file("out"));
  fs::create_directories(temp.file("real"));
  WritePicture(temp.file("p0.bmp"), 6, 4, 3);
  WriteAll(temp.file("victim.txt"), {'v'});
  // The link sits exactly where the converted p0.bmp will go. Writing through it would change
  // victim.txt, which is why that file's content is checked afterwards.
  fs::create_symlink(temp.file("victim.txt"), temp.file("out/p0.bmp"));
  EXPECT_EQ(RunTool({"-f", "bmp", "-o", temp.file("out"), temp.file("p0.bmp")}, temp).status, 0);
  EXPECT_FALSE(fs::is_symlink(temp.file("out/p0.bmp")));
  // A 24-bit BMP converted to BMP with no other option comes out byte for byte the same, so
  // comparing with the input proves the whole file was written.
  EXPECT_EQ(ReadAll(temp.file("out/p0.bmp")), ReadAll(temp.file("p0.bmp")));
  EXPECT_EQ(ReadAll(temp.file("victim.txt")), std::vector<uint8_t>{'v'});

  WritePicture(temp.file("real/r.bmp"), 5, 5, 4);
  const auto real = ReadAll(temp.file("real/r.bmp"));
  fs::create_symlink(temp.file("real/r.bmp"), temp.file("out/l.bmp"));
  // The input is itself a link inside the output folder, so input and output are the same name.
  // The first run has to stop at the question with the link intact; the second, with --yes, turns
  // the link into a file while real/r.bmp stays as it was.
  const std::vector<std::string> args = {"-f", "bmp", "-o", temp.file("out"),
                                         temp.file("out/l.bmp")};
  EXPECT_EQ(RunTool(args, temp).status, 1);
  EXPECT_TRUE(fs::is_symlink(temp.file("out/l.bmp")));
  std::vector<std::string> yes = args;
  yes.insert(yes.begin(), "--yes");
  EXPECT_EQ(RunTool(yes, temp).status, 0);
  EXPECT_FALSE(fs::is_symlink(temp.file("out/l.bmp")));
  EXPECT_EQ(ReadAll(temp.file("out/l.bmp")), real);
  EXPECT_EQ(ReadAll(temp.file("real/r.bmp")), real);
}

// A JPEG of `w` x `h` pixels by its header, cut right after its scan header: a few hundred
// bytes that the library would complete to a whole grey picture.
std::vector<uint8_t> JpegCutAfterScanHeader(uint16_t w, uint16_t h) {
  // Encodes a small picture, writes the wanted size into its frame header and cuts the file after
  // the scan header. The search looks for the baseline frame marker FF C0, so it needs EncodeJpeg
  // to produce a baseline file. The loop bound keeps the furthest byte touched, i + 8, inside the
  // data.
  JpegFixture f;
  f.samples = PhotoRgb(f.width, f.height);
  std::vector<uint8_t> bytes = EncodeJpeg(f);
  for (size_t i = 0; i + 9 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
      // After the marker come two length bytes and one of precision, so height is at i + 5 and
      // width at i + 7, high byte first: 3000 is 0x0BB8, stored as 0B B8.
      bytes[i + 5] = static_cast<uint8_t>(h >> 8), bytes[i + 6] = static_cast<uint8_t>(h);
      bytes[i + 7] = static_cast<uint8_t>(w >> 8), bytes[i + 8] = static_cast<uint8_t>(w);
    }
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xDA) {
      // The segment length counts its own two bytes but not the marker, so the segment ends at i +
      // 2 + length: with a length of 12 the file is cut at i + 14. Stopping here also keeps the
      // search out of compressed data, where it could meet chance matches.
      bytes.resize(i + 2 + (size_t{bytes[i + 2]} << 8 | bytes[i + 3]));
      break;
    }
  }
  return bytes;
}

// Pictures whose data ends early are not converted unless --keep-partial; a GIF claiming far
// more pixels than its bytes could fill is refused before it costs memory. The summary line
// counts each kind, and the status is 1 whenever a file was not converted.
TEST(Lumoraconv, PartialPicturesAreSkippedUnlessKept) {
  TempDir temp;
  fs::create_directories(temp.file("in"));
  // 16000 x 16000 is 256 million pixels. This file fails in both rounds, with or without
  // --keep-partial, which is why both expect status 1.
  WriteAll(temp.file("in/bomb.gif"), GifBomb(16000, 16000));
  WriteAll(temp.file("in/cut.jpg"), JpegCutAfterScanHeader(3000, 3000));
  GifImage half;
  half.width = 40;
  half.height = 30;
  half.min_size = 4;
  // Codes for 40 x 15 pixels, half of the 30 rows the image declares, so the data is valid but
  // runs out early.
  half.codes = LzwEncode(std::vector<uint8_t>(40 * 15, 3), 4);
  WriteAll(temp.file("in/half.gif"),
           GifWriter(40, 30).GlobalTable(GifTestPalette(16)).Image(half).Bytes());
  WritePicture(temp.file("in/whole.bmp"), 6, 4, 3);
  // The three counts add up to the four inputs in both rows: 1 + 2 + 1 and 3 + 0 + 1.
  // --keep-partial moves the two cut pictures from skipped to converted and leaves the failure
  // alone.
  struct Case {
    std::vector<std::string> extra;
    std::vector<std::string> written;
    std::string summary;
  } cases[] = {
      {{}, {"whole.bmp"}, "lumoraconv: 1 converted, 2 skipped as partial, 1 failed\n"},
      {{"--keep-partial"},
       {"cut.bmp", "half.bmp", "whole.bmp"},
       "lumoraconv: 3 converted, 0 skipped as partial, 1 failed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.summary);
    // Both rounds write to the same folder, so files from the first would otherwise be counted in
    // the second.
    fs::remove_all(temp.file("out"));
    std::vector<std::string> args = {"-f", "bmp", "-o", temp.file("out"), temp.file("in")};
    args.insert(args.begin(), c.extra.begin(), c.extra.end());
    const Outcome r = RunTool(args, temp);
    EXPECT_EQ(r.status, 1);
    std::vector<std::string> written;
    for (const auto& e : fs::directory_iterator(temp.file("out")))
      written.push_back(e.path().filename().string());
    std::sort(written.begin(), written.end());
    EXPECT_EQ(written, c.written);
    // The reason and the line naming the file are searched as one string, so they have to be
    // adjacent and in this order even though several jobs may be reporting.
    EXPECT_NE(r.err.find("Error!!: メモリが確保出来ません!!\nlumoraconv: not converted: " +
                         temp.file("in/bomb.gif")),
              std::string::npos)
        << r.err;
    const bool kept = !c.extra.empty();
    for (const char* name : {"in/cut.jpg", "in/half.gif"}) {
      const std::string line = "lumoraconv: not converted, data ends early: " + temp.file(name);
      // Compares two truth values, so one check covers both rounds: the line has to be present
      // when partial files are skipped and absent when they are kept.
      EXPECT_EQ(r.err.find(line) != std::string::npos, !kept) << r.err;
    }
    EXPECT_TRUE(r.err.ends_with(c.summary)) << r.err;
  }
  // The same folder without the damaged inputs: a single whole picture gives status 0.
  EXPECT_EQ(RunTool({"-f", "bmp", "-o", temp.file("out"), temp.file("in/whole.bmp")}, temp).status,
            0);
}

TEST(Lumoraconv, ExitStatusesAndMessages) {
  TempDir temp;
  WriteAll(temp.file("bad.bmp"), {'B', 'M', 0});
  WriteAll(temp.file("four.bmp"), [] {
    BmpFixture f;
    f.bits = 4;
    return MakeBmp(f);
  }());
  // A picture whose output name is taken by a folder: the failure names the input.
  WriteAll(temp.file("good.bmp"), MakeBmp(BmpFixture{}));
  // A folder already has the output's name, so the picture can be read but its result cannot be
  // put in place.
  fs::create_directories(temp.file("taken/good.bmp"));
  // Most rows with status 2 name bad.bmp, which gives status 1 when the options are right. Getting
  // 2 therefore shows that the command line was refused before any conversion. A missing input
  // also gives 2 when converting but 1 with --list.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string in_err;
  } cases[] = {
      {{"-f", "bmp", "-o", temp.file("taken"), temp.file("good.bmp")},
       1,
       "lumoraconv: not converted: " + temp.file("good.bmp") + "\n"},
      {{"--help"}, 0, ""},
      {{"--version"}, 0, ""},
      {{"-o", temp.file("o")}, 2, "INPUT"},
      {{temp.file("bad.bmp")}, 2, "-o"},
      {{"-f", "tiff", "-o", temp.file("o"), temp.file("bad.bmp")}, 2, "tiff"},
      {{"--resize", "1000", "-o", temp.file("o"), temp.file("bad.bmp")}, 2, "resize"},
      {{"--border", "0-16,0-16", "-o", temp.file("o"), temp.file("bad.bmp")}, 2, "border"},
      {{"--min-size", "20", "-o", temp.file("o"), temp.file("bad.bmp")}, 2, "min-size"},
      {{"-o", temp.file("o"), temp.file("missing.bmp")}, 2, "no such file"},
      {{"-o", temp.file("o"), temp.file("stderr.txt")}, 2, "not a file type"},
      {{"-o", temp.file("o"), temp.file("bad.bmp")}, 1, "not converted"},
      {{"--resize", "50", "-o", temp.file("o"), temp.file("four.bmp")},
       1,
       "１６色以下は対応していません\nlumoraconv: not converted"},
      {{"--resize", "0", "-o", temp.file("o"), temp.file("four.bmp")}, 1, "１６色以下"},
      {{"--filter", "cubic", "-o", temp.file("o"), temp.file("bad.bmp")}, 2, "filter"},
      {{"--filter", "area", "--resize", "50", "-o", temp.file("o"), temp.file("four.bmp")},
       1,
       "１６色以下"},
      {{"--list", temp.file("missing.dir")},
       1,
       "Error!!: can't open " + temp.file("missing.dir") + "\n"},
  };
  // This file doubles as the input of the "not a file type" row: it exists, unlike missing.bmp,
  // but its extension is not one the tool converts.
  WriteAll(temp.file("stderr.txt"), {});
  for (const Case& c : cases) {
    const Outcome r = RunTool(c.args, temp);
    EXPECT_EQ(r.status, c.status) << c.args[0] << "\n" << r.err;
    EXPECT_NE(r.err.find(c.in_err), std::string::npos) << c.args[0] << "\n" << r.err;
    // Messages come from different places, some with a line break of their own; an empty line
    // would mean one was ended twice.
    EXPECT_EQ(r.err.find("\n\n"), std::string::npos) << c.args[0] << "\n" << r.err;
  }
}

TEST(Lumoraconv, ListsMovies) {
  TempDir temp;
  WriteAll(temp.file("m.dir"), BuildMovie({{12, 6, 1}}));
  EXPECT_EQ(RunTool({"--list", temp.file("m.dir")}, temp).status, 0);
  EXPECT_FALSE(ReadAll(temp.file("stdout.txt")).empty());
  WriteAll(temp.file("x.dir"), {'n', 'o'});
  EXPECT_NE(RunTool({"--list", temp.file("x.dir")}, temp).status, 0);
}

TEST(Lumoraconv, InterruptLeavesOnlyCompleteFiles) {
  TempDir temp;
  fs::create_directories(temp.file("in"));
  for (int i = 0; i < 60; ++i)
    WritePicture(temp.file("in/b" + std::to_string(i) + ".bmp"), 600, 400, i);
  // A direct fork and exec gives the tool's own process id. Started through RunTool, a shell could
  // stand between, and the call would not return before the tool had finished.
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // In the child, failures leave by _exit so that the test program's buffers and exit handlers
    // are not run a second time. The codes 126 and 127 differ from the tool's own statuses.
    if (!freopen("/dev/null", "w", stderr)) _exit(126);
    execl(kTool.c_str(), "lumoraconv", "-q", "-j", "2", "-f", "bmp", "--resize", "150", "-o",
          temp.file("out").c_str(), temp.file("in").c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  // The first finished picture shows that the tool has taken over Ctrl+C.
  const auto written = [&] {
    // The tool may not have created the output folder yet. With an error code the iterator then
    // equals the end and the answer is false, where the plain form would throw.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(temp.file("out"), ec))
      if (e.path().extension() == ".bmp") return true;
    return false;
  };
  // Waits at most 2000 x 5 ms, about 10 seconds, and then sends the signal whether or not a
  // picture has appeared.
  for (int i = 0; i < 2000 && !written(); ++i) usleep(5 * 1000);
  kill(pid, SIGINT);
  int status = 0;
  // Has to come before the folder is examined: once the tool has ended, no file can still be half
  // written. Until this call the process id stays reserved, so the signal above reaches no other
  // process even if the tool finished early.
  waitpid(pid, &status, 0);
  // The tool has to catch the signal and exit by itself; a process killed by SIGINT would fail
  // here.
  ASSERT_TRUE(WIFEXITED(status));
  size_t complete = 0;
  for (const auto& e : fs::directory_iterator(temp.file("out"))) {
    // A leftover working file under another extension would be caught here. The width below is 600
    // at 150 %, so 900.
    EXPECT_EQ(e.path().extension(), ".bmp") << e.path();
    auto pic = ReadPicture(e.path().string());
    ASSERT_TRUE(pic) << e.path();
    EXPECT_EQ(pic->Width(), 900);
    ++complete;
  }
  // A fast machine may finish all 60 pictures before the signal arrives; the status is then left
  // unchecked.
  if (complete < 60) {
    EXPECT_EQ(WEXITSTATUS(status), 1);
  }
}

TEST(ToolArgs, OptionsOverrideTheSettingsFile) {
  ToolArgs args;
  const char* argv[] = {
      "lumoraconv", "--quality", "90",       "--progressive", "--pcd-size", "2",  "--palette", "1",
      "--min-size", "100x50",    "--border", "1-2,3-4,5-255", "-o",         "/o", "x.bmp"};
  std::ostringstream out, err;
  // A false result means the arguments were accepted and the run may go on, so a refusal prints
  // its reason from `err`.
  ASSERT_FALSE(ParseToolArgs(static_cast<int>(std::size(argv)), argv, args, out, err)) << err.str();
  // Plays the part of settings read from a file. Quality 10 has to give way to the 90 on the
  // command line, while display order 7, which no option here names, has to survive.
  TViewSettings loaded;
  loaded.JpegQuality = 10;
  loaded.DisplayOrder = 7;
  const TViewSettings s = ApplySettingOptions(args, loaded);
  EXPECT_EQ(s.JpegQuality, 90);
  EXPECT_EQ(s.ProgressiveJpeg, 1);
  EXPECT_EQ(s.PcdSize, 2);
  EXPECT_EQ(s.UseDirPalette, 1);
  EXPECT_EQ(s.DxrWidth, 100);
  EXPECT_EQ(s.DxrHeight, 50);
  // --border takes low-high pairs for red, green and blue, so 1-2,3-4,5-255 gives red low 1, green
  // high 4 and blue high 255.
  EXPECT_EQ(s.PcdRLow, 1);
  EXPECT_EQ(s.PcdGHigh, 4);
  EXPECT_EQ(s.PcdBHigh, 255);
  EXPECT_EQ(s.DisplayOrder, 7);
  // No -f was given: 1 is the default format. The next check shows that arguments without options
  // leave the loaded settings alone.
  EXPECT_EQ(args.format, 1);
  const TViewSettings untouched = ApplySettingOptions(ToolArgs{}, loaded);
  EXPECT_EQ(untouched.JpegQuality, 10);
}

}  // namespace

namespace {

// Three frames on a 3 x 1 screen: red with a transparent hole, then green, then blue at x = 2.
std::vector<uint8_t> SmallAnimation() {
  GifImage first, second, third;
  first.width = 3;
  first.height = 1;
  // Index 3 is the hole: the first Control call names it as transparent, so its black table entry
  // is not meant to appear in any frame.
  first.pixels = {0, 3, 0};
  second.width = 1;
  second.height = 1;
  second.left = 1;
  second.pixels = {1};
  // Copies the 1 x 1 size, so just position and colour are set anew.
  third = second;
  third.left = 2;
  third.pixels = {2};
  return GifWriter(3, 1)
      .GlobalTable({{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}})
      .Loop(0)
      .Control(1, 5, 3)
      .Image(first)
      .Control(1, 5)
      .Image(second)
      .Control(1, 9)
      .Image(third)
      .Bytes();
}

TEST(Lumoraconv, GifFramesAreWrittenOneByOneAndListed) {
  TempDir temp;
  WriteAll(temp.file("anim.gif"), SmallAnimation());
  const Outcome r = RunTool({"--frames", "-o", temp.file("png"), temp.file("anim.gif")}, temp);
  ASSERT_EQ(r.status, 0) << r.err;
  // PNG keeps the hole transparent (colour type 6 in the header).
  const std::vector<uint8_t> first = ReadAll(temp.file("png/anim_0001.png"));
  // Byte 25 must exist before it is read. It follows 8 bytes of signature, 4 of length, 4 of type,
  // 4 each of width and height and 1 of bit depth; the value 6 there means colour with alpha.
  ASSERT_GT(first.size(), 26u);
  EXPECT_EQ(first[25], 6);
  EXPECT_FALSE(fs::exists(temp.file("png/anim_0004.png")));
  // BMP shows it over white; each frame is the composed screen.
  ASSERT_EQ(RunTool({"--frames", "-f", "bmp", "-o", temp.file("bmp"), temp.file("anim.gif")}, temp)
                .status,
            0);
  // Rows are in blue, green, red order. Frame 1 is red, white, red; frame 2 puts green over the
  // hole; frame 3 keeps that and turns the last pixel blue. The later images are one pixel each,
  // so the other pixels prove that frames build on the screen left before them.
  const struct {
    const char* name;
    std::vector<uint8_t> bgr;
  } frames[] = {{"anim_0001.bmp", {0, 0, 255, 255, 255, 255, 0, 0, 255}},
                {"anim_0002.bmp", {0, 0, 255, 0, 255, 0, 0, 0, 255}},
                {"anim_0003.bmp", {0, 0, 255, 0, 255, 0, 255, 0, 0}}};
  for (const auto& f : frames) {
    TDib dib(temp.file("bmp/") + f.name);
    ASSERT_TRUE(dib.IsOk()) << f.name;
    // Nine bytes are the three pixels; the padding that fills a BMP row to 12 is left out.
    EXPECT_EQ(std::vector<uint8_t>(dib.Row(0), dib.Row(0) + 9), f.bgr) << f.name;
  }
  ASSERT_EQ(RunTool({"--list", temp.file("anim.gif")}, temp).status, 0);
  const std::vector<uint8_t> out = ReadAll(temp.file("stdout.txt"));
  // GIF delays count hundredths of a second, so 5, 5 and 9 become 50, 50 and 90 ms, with equal
  // neighbours joined as x 2. A loop count of 0 means forever.
  EXPECT_EQ(std::string(out.begin(), out.end()),
            "anim.gif: 3x1, 3 frames, delays 50 ms x 2, 90 ms, loops forever\n");
  const Outcome bad = RunTool({"--frames", "-o", temp.file("x"), temp.file("absent.gif")}, temp);
  // With --frames a missing input gives status 1, as with --list, not the 2 of a normal
  // conversion.
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.err.find("absent.gif"), std::string::npos);
}

}  // namespace
