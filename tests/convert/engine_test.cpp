/*
 * Runs the conversion engine on real files in a temporary folder and checks what it leaves behind:
 * the output tree, the pictures read back, the gauge and pump calls, and the message boxes. A test
 * puts its input files in place, sets the options, then calls the fixture's Run or builds an
 * engine itself to call ConvertFile on one path. The engine reports through hooks that lead back
 * into the fixture, so gauge values, boxes and pump counts add up over the runs of one test. Tests
 * without the fixture cover the overwrite question, the choice of input kind by name and the
 * progress text of parallel runs.
 */
#include "convert/engine.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "convert/convert_texts.h"
#include "convert/output_file.h"
#include "convert/output_names.h"
#include "convert/parallel_run.h"
#include "image/gif_library.h"
#include "platform/message_box.h"
#include "tests/convert/movie_builder.h"
#include "tests/convert/picture.h"
#include "tests/fixtures/bmp_fixture.h"
#include "tests/fixtures/gif_fixture.h"
#include "tests/fixtures/jpeg_fixture.h"
#include "tests/fixtures/pcd_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Keeps the calls in the order they came, so a test can compare a whole sequence and notice a step
// that is missing, doubled or out of place.
class RecordingGauge : public ConversionGauge {
 public:
  void SetGaugeValue(int percent) override { values.push_back(percent); }
  void SetGaugeText(const std::string& text) override { texts.push_back(text); }
  void FileFailed(const std::string& path) override { failed.push_back(path); }
  std::vector<int> values;
  std::vector<std::string> texts;
  std::vector<std::string> failed;
};

// The hooks hold the addresses of gauge and cancel, and pump captures this, so an engine may not
// outlive the fixture. Tests change options or hooks before they build an engine or call Run.
class EngineTest : public ::testing::Test {
 protected:
  EngineTest() {
    fs::create_directories(in_dir());
    fs::create_directories(out_dir());
    options.InputDir = in_dir();
    options.OutputDir = out_dir();
    options.OutputFormat = kOutputBmp;
    // With 4 by 4 here, the 2x2 member in MovieBecomesAFolderOfNumberedPictures gets no picture
    // while the 8x5 one does. Other tests expect members as small as 6x6 to be written.
    options.Settings.DxrWidth = 4;
    options.Settings.DxrHeight = 4;
    hooks.gauge = &gauge;
    hooks.CancelRequested = &cancel;
    hooks.pump = [this] { ++pumps; };
  }
  std::string in_dir() const { return temp.file("in"); }
  std::string out_dir() const { return temp.file("out"); }
  std::string in(const std::string& name) const { return in_dir() + "/" + name; }
  std::string out(const std::string& name) const { return out_dir() + "/" + name; }
  void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
    WriteAll(in(name), bytes);
  }
  void PutPicture(const std::string& name, DibSlot slot) {
    TDib view(slot.get(), false);
    // A failed ASSERT leaves only this helper, not the test that called it; the test then goes on
    // without its input file.
    ASSERT_TRUE(view.WriteFile(in(name)));
  }
  int Run(const std::vector<std::string>& names) {
    // The engine is new on each call, so the returned count covers this run alone, while gauge,
    // pumps and boxes keep what earlier runs added.
    ConversionEngine engine(options, hooks);
    engine.RunConversion(names);
    return engine.Failures();
  }
  std::vector<std::string> Tree() const {
    std::vector<std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(out_dir())) {
      // Folders end in a slash, so an empty folder shows up in the list and cannot be taken for a
      // file of the same name.
      files.push_back(fs::relative(e.path(), out_dir()).string() + (e.is_directory() ? "/" : ""));
    }
    // Directory iteration has no fixed order. Sorting by bytes puts capitals before small letters,
    // so "M/" comes before "a.bmp" in expected lists.
    std::sort(files.begin(), files.end());
    return files;
  }

  TempDir temp;
  ConversionOptions options;
  RecordingGauge gauge;
  std::atomic<int> cancel{0};
  int pumps = 0;
  ConversionHooks hooks;
  MessageRecorder boxes;
};

std::vector<uint8_t> Bmp(uint16_t bits, int32_t width, int32_t height) {
  BmpFixture f;
  f.bits = bits;
  f.width = width;
  f.height = height;
  return MakeBmp(f);
}

// Blue grows by 7 per column and green by 5 per row, so a pixel tells where it came from. The
// bytes wrap from column 37 on: 37 * 7 = 259 is stored as 3.
DibSlot Photo(int w, int h) {
  return MakePicture(w, h, [](int x, int y) {
    return Bgr{static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 5), 200};
  });
}

TEST_F(EngineTest, StillImageKeepsItsNameWithTheNewExtension) {
  PutPicture("photo.BMP", Photo(9, 4));
  EXPECT_EQ(Run({"photo.BMP", "notes.txt"}), 0);
  EXPECT_EQ(Tree(), (std::vector<std::string>{"photo.bmp"}));
  auto pic = ReadPicture(out("photo.bmp"));
  ASSERT_TRUE(pic);
  // The last pixel of the 9x4 picture: blue 8 * 7 = 56, green 3 * 5 = 15. A flipped or shifted
  // picture would fail here.
  EXPECT_EQ(PixelAt(*pic, 8, 3), (Bgr{56, 15, 200}));
  // The total counts the names passed in, so the text file is part of the 2 although it gets no
  // text, no pump call and no box.
  EXPECT_EQ(gauge.texts, (std::vector<std::string>{"photo.BMP[1/2中] を変換中です..."}));
  EXPECT_EQ(gauge.values, (std::vector<int>{50}));  // the skipped text file moves nothing
  EXPECT_EQ(pumps, 1);
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(EngineTest, ProgressTextKeepsALongName) {
  PutPicture("p.bmp", Photo(2, 2));
  std::string shown;
  for (int i = 0; i < 500; ++i) shown += "あ";  // 1500 bytes
  ConversionEngine engine(options, hooks);
  // ConvertFile takes the shown name apart from the path, so the name can be far longer than a
  // file name may be. Index 0 of 1 is shown as 1/1.
  engine.ConvertFile(in("p.bmp"), out("p.bmp"), shown, 0, 1);
  EXPECT_EQ(gauge.texts, (std::vector<std::string>{shown + "[1/1中] を変換中です..."}));
}

TEST_F(EngineTest, EveryStillFormatIsReadAndWritten) {
  // The GIF case needs the library loaded before the run; it stays loaded until the end of the
  // test.
  ASSERT_TRUE(LoadGifLibrary(LUMORA_BIN_DIR));
  JpegFixture jpeg;
  jpeg.width = 20;
  jpeg.height = 12;
  jpeg.samples = PhotoRgb(20, 12);
  PcdFixture pcd;
  // The fixture has three picture packs; the converted picture is expected at 384x256.
  for (int i = 0; i < 3; ++i) pcd.packs[i] = PatternPcdPlanes(i);
  GifImage gif_image;
  gif_image.width = 5;
  gif_image.height = 3;
  // Fifteen indices for 5x3 pixels, all below 4 to fit the four-colour table.
  gif_image.pixels = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2};
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int width, height, bits;
  } cases[] = {
      {"photo.jpeg", EncodeJpeg(jpeg), 20, 12, 24},
      {"scan.PCD", MakePcd(pcd), 384, 256, 24},
      {"anim.gif", GifWriter(5, 3).GlobalTable(GifTestPalette(4)).Image(gif_image).Bytes(), 5, 3,
       8},
      {"old.dib", Bmp(8, 7, 2), 7, 2, 8},
  };
  std::vector<std::string> names;
  for (const Case& c : cases) {
    Put(c.name, c.bytes);
    names.push_back(c.name);
  }
  EXPECT_EQ(Run(names), 0);
  EXPECT_EQ(boxes.count(), 0u);
  for (const Case& c : cases) {
    // The input extensions differ in length and case, but each output is looked up under the same
    // stem with .bmp.
    auto pic = ReadPicture(out(ReplaceExtension(c.name, ".bmp")));
    ASSERT_TRUE(pic) << c.name;
    EXPECT_EQ(pic->Width(), c.width) << c.name;
    EXPECT_EQ(pic->Height(), c.height) << c.name;
    // The GIF and the 8-bit bitmap keep their palette depth, as neither resizing nor cutting is
    // on; the JPEG and PCD pictures come out as 24 bits.
    EXPECT_EQ(pic->BitsPerPixel(), c.bits) << c.name;
  }
  // The second run reads the same input; only the output format differs, and .jpeg becomes .jpg.
  options.OutputFormat = kOutputJpeg;
  EXPECT_EQ(Run({"photo.jpeg"}), 0);
  EXPECT_TRUE(fs::exists(out("photo.jpg")));
  UnloadGifLibrary();
}

TEST_F(EngineTest, ResizingRefusesSixteenColoursAndExpandsEightBits) {
  Put("four.bmp", Bmp(4, 8, 4));
  Put("eight.bmp", Bmp(8, 8, 4));
  options.ResizeOn = 1;
  options.ResizeRate = 50;
  // One failure out of two: the refused 4-bit file does not stop the 8-bit one.
  EXPECT_EQ(Run({"four.bmp", "eight.bmp"}), 1);
  EXPECT_EQ(boxes.only_text(), "１６色以下は対応していません");
  EXPECT_EQ(boxes.boxes()[0].caption, "");
  EXPECT_EQ(Tree(), (std::vector<std::string>{"eight.bmp"}));
  auto pic = ReadPicture(out("eight.bmp"));
  ASSERT_TRUE(pic);
  // Half of 8x4 is 4x2. The depth rises from 8 to 24 because resizing mixes neighbouring pixels,
  // and a mixed colour need not be in the palette.
  EXPECT_EQ(pic->BitsPerPixel(), 24);
  EXPECT_EQ(pic->Width(), 4);
  EXPECT_EQ(pic->Height(), 2);
  // The refused file still moves the gauge to 50, unlike a rate of zero in the next test.
  EXPECT_EQ(gauge.values, (std::vector<int>{50, 100}));
}

TEST_F(EngineTest, RateZeroIsRefusedForTheFileWithoutMovingTheGauge) {
  PutPicture("a.bmp", Photo(10, 10));
  options.ResizeOn = 1;
  options.ResizeRate = 0;
  EXPECT_EQ(Run({"a.bmp"}), 1);
  EXPECT_EQ(boxes.only_text(), convert_text::kResizeToNothing);
  EXPECT_TRUE(Tree().empty());
  // No value is sent although the file counts as failed, so the gauge cannot serve as a count of
  // files dealt with.
  EXPECT_TRUE(gauge.values.empty());
}

TEST_F(EngineTest, CutAppliesToTrueColourOnly) {
  Put("eight.bmp", Bmp(8, 12, 6));
  PutPicture("framed.bmp", MakePicture(20, 10, [](int x, int y) {
               // The grey area covers columns 4 to 15 and rows 2 to 7. The cut starts one row
               // lower and ends one column earlier than that, which gives 11x5 and not 12x6.
               return x >= 4 && x < 16 && y >= 2 && y < 8 ? Bgr{90, 90, 90} : Bgr{0, 0, 0};
             }));
  options.CutImage = 1;
  EXPECT_EQ(Run({"eight.bmp", "framed.bmp"}), 0);
  auto eight = ReadPicture(out("eight.bmp"));
  ASSERT_TRUE(eight);
  // An 8-bit picture passes through with its depth and width unchanged and without an error.
  EXPECT_EQ(eight->BitsPerPixel(), 8);
  EXPECT_EQ(eight->Width(), 12);
  auto framed = ReadPicture(out("framed.bmp"));
  ASSERT_TRUE(framed);
  EXPECT_EQ(framed->Width(), 11);  // columns 4..14
  EXPECT_EQ(framed->Height(), 5);  // rows 3..7
}

TEST_F(EngineTest, CutAfterResizingAnEightBitPicture) {
  Put("eight.bmp", Bmp(8, 12, 6));
  options.CutImage = 1;
  options.ResizeOn = 1;
  // A rate of 100 keeps the size but still takes the resize path, which turns the 8-bit picture
  // into 24 bits before the cut. Without the resize, the test above shows 8 bits.
  options.ResizeRate = 100;
  EXPECT_EQ(Run({"eight.bmp"}), 0);
  auto pic = ReadPicture(out("eight.bmp"));
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->BitsPerPixel(), 24);
}

TEST_F(EngineTest, MovieBecomesAFolderOfNumberedPictures) {
  // The fourth member, 2x2, is left out of the files and also out of the total, so the texts say 3
  // and not 4.
  Put("SAMPLE.DIR", BuildMovie({{12, 6, 10}, {8, 5, 20}, {10, 10, 30}, {2, 2, 0}}));
  EXPECT_EQ(Run({"SAMPLE.DIR"}), 0);
  EXPECT_EQ(Tree(), (std::vector<std::string>{"SAMPLE/", "SAMPLE/SAMP0001.bmp",
                                              "SAMPLE/SAMP0002.bmp", "SAMPLE/SAMP0003.bmp"}));
  auto second = ReadPicture(out("SAMPLE/SAMP0002.bmp"));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->Width(), 8);
  EXPECT_EQ(second->Height(), 5);
  EXPECT_EQ(second->BitsPerPixel(), 8);
  // The pixel at column 2 of row 1 holds 20 + 2 + 1 = 23. If the rows were upside down, row 1
  // would be the member's row 3 and give 25.
  EXPECT_EQ(second->Row(1)[2], 23);
  const std::string movie = in("SAMPLE.DIR");
  // A movie is shown by its full input path, while a still picture is shown by the name from the
  // list. The first text comes with the value 0, before any member is counted.
  EXPECT_EQ(gauge.texts,
            (std::vector<std::string>{movie + " を変換中...", movie + "[1/3中] を変換中です...",
                                      movie + "[2/3中] を変換中です...",
                                      movie + "[3/3中] を変換中です..."}));
  // Whole percents, rounded down: 100 / 3 gives 33 and 200 / 3 gives 66.
  EXPECT_EQ(gauge.values, (std::vector<int>{0, 33, 66, 100}));
  EXPECT_EQ(pumps, 3);
}

TEST_F(EngineTest, RealMoviesOfEachDepth) {
  LUMORA_REQUIRE_TESTDATA();
  const fs::path dir = TestDataDir() / "director";
  struct Case {
    const char* file;
    int bits;
  } cases[] = {{"scummvm_saving_bitmap_8bpp.dir", 8},
               {"scummvm_saving_bitmap_16bpp.dir", 24},
               {"scummvm_saving_bitmap_d4_win.dir", 8}};
  for (const Case& c : cases) {
    ConversionEngine engine(options, hooks);
    // These files lie outside the input folder, so ConvertFile gets their full path in place of a
    // name for Run.
    engine.ConvertFile((dir / c.file).string(), out(c.file), c.file, 0, 1);
    EXPECT_EQ(engine.Failures(), 0) << c.file;
    auto pic = ReadPicture(out(StripExtension(c.file) + "/scum0001.bmp"));
    ASSERT_TRUE(pic) << c.file;
    // The 16-bit movie is expected as a 24-bit picture; the other two keep 8 bits.
    EXPECT_EQ(pic->BitsPerPixel(), c.bits) << c.file;
    EXPECT_GT(pic->Width(), 100) << c.file;
  }
}

TEST_F(EngineTest, ProjectorFalseTagFolderIsUsedByTheNextMovie) {
  // A RIFX tag with no movie behind it, placed between the two movies by BuildProjector.
  const std::vector<uint8_t> fake = {'d', 'a', 't', 'a', 'R', 'I', 'F', 'X', 'o', 'o', 'p', 's'};
  Put("PROJ.EXE", BuildProjector({{{12, 6, 1}, {8, 8, 2}}, {{6, 6, 3}}}, fake));
  EXPECT_EQ(Run({"PROJ.EXE"}), 0);
  // The false tag does not use up a number: the second real movie still lands in folder 2. The
  // folder name starts the file names, so "1" and picture 1 give 10000001.
  EXPECT_EQ(Tree(),
            (std::vector<std::string>{"PROJ/", "PROJ/1/", "PROJ/1/10000001.bmp",
                                      "PROJ/1/10000002.bmp", "PROJ/2/", "PROJ/2/20000001.bmp"}));
  EXPECT_EQ(boxes.count(), 0u);
}

TEST_F(EngineTest, ProjectorFalseTagAfterTheLastMovieLeavesAnEmptyFolder) {
  std::vector<uint8_t> bytes = BuildProjector({{{12, 6, 1}}}, {});
  const char tail[] = "..XFIR..";
  // Eight characters, without the terminating zero. XFIR is the RIFX tag in the other byte order,
  // so both orders are tried by these two tests.
  bytes.insert(bytes.end(), tail, tail + 8);
  Put("P.exe", bytes);
  EXPECT_EQ(Run({"P.exe"}), 0);
  // The folder for the next movie is already there when the tag proves false, and with no movie
  // after it the folder stays empty. This does not count as a failure.
  EXPECT_EQ(Tree(), (std::vector<std::string>{"P/", "P/1/", "P/1/10000001.bmp", "P/2/"}));
}

TEST_F(EngineTest, CancelStopsAfterTheCurrentFileOrMember) {
  PutPicture("a.bmp", Photo(4, 4));
  PutPicture("b.bmp", Photo(4, 4));
  Put("M.dxr", BuildMovie({{12, 6, 1}, {12, 6, 2}}));
  // The flag is raised from inside the run, as a user's click would be while the window handles
  // its messages.
  hooks.pump = [this] { cancel = 1; };
  // Files left out by a cancel are not failures, so the count stays 0 although b.bmp was not
  // written.
  EXPECT_EQ(Run({"a.bmp", "b.bmp"}), 0);
  EXPECT_EQ(Tree(), (std::vector<std::string>{"a.bmp"}));
  ConversionEngine engine(options, hooks);
  engine.ConvertFile(in("M.dxr"), out("M.dxr"), "M.dxr", 0, 1);
  // The first member is complete and the second is missing, so a cancel also takes effect between
  // the members of one movie.
  EXPECT_EQ(Tree(), (std::vector<std::string>{"M/", "M/M0000001.bmp", "a.bmp"}));
}

TEST_F(EngineTest, FailuresAreReportedAndTheRunGoesOn) {
  Put("bad.bmp", {'B', 'M', 1, 2});
  Put("NOTMOVIE.DIR", {'n', 'o', 'p', 'e'});
  WriteAll(out("BLOCKED"), {1});  // a file where a movie's folder would go
  Put("BLOCKED.dxr", BuildMovie({{12, 6, 1}}));
  PutPicture("ok.bmp", Photo(3, 3));
  // Each bad input fails at another stage: a cut-off bitmap, a file that is no movie, and a folder
  // that cannot be made. The good file comes last to show that the run got past them.
  EXPECT_EQ(Run({"bad.bmp", "NOTMOVIE.DIR", "BLOCKED.dxr", "ok.bmp"}), 3);
  EXPECT_EQ(gauge.failed.size(), 3u);
  // Three failures but two boxes: the broken bitmap is reported through the gauge only, so the
  // first box belongs to NOTMOVIE.DIR.
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_NE(boxes.boxes()[0].text.find("ＤＩＲファイルではありません"), std::string::npos);
  EXPECT_EQ(boxes.boxes()[1].text, "ディレクトリが作れません！！");
  EXPECT_EQ(boxes.boxes()[1].caption, "エラー");
  EXPECT_TRUE(fs::exists(out("ok.bmp")));
  // The folder is made before the content proves wrong, and it is not removed afterwards.
  EXPECT_TRUE(fs::is_directory(out("NOTMOVIE")));
}

TEST(OverwriteQuestion, AskedForTheSameFolderAndType) {
  struct Case {
    int format, type;
    const char *in, *out;
    // The question is due when the folders match, without regard to case, and the input type is
    // the one being written: type 4 with format 0, or type 3 with format 1.
    bool asked;
  } cases[] = {{0, 4, "/x/Pics", "/x/pics", true},
               {1, 3, "/x/a", "/x/a", true},
               {1, 4, "/x/a", "/x/a", false},
               {0, 3, "/x/a", "/x/a", false},
               {0, 4, "/x/a", "/x/b", false}};
  for (const Case& c : cases) {
    ConversionOptions o;
    o.OutputFormat = c.format;
    o.FileType = c.type;
    o.InputDir = c.in;
    o.OutputDir = c.out;
    EXPECT_EQ(OverwriteQuestionNeeded(o), c.asked) << c.in << " " << c.format << c.type;
  }
  MessageRecorder boxes;
  // One answer is queued. The second call finds none and gets the recorder's default, which
  // AskOverwrite takes as yes.
  boxes.Answer(LM_IDNO);
  EXPECT_FALSE(AskOverwrite());
  EXPECT_TRUE(AskOverwrite());
  EXPECT_EQ(boxes.boxes()[0].caption, "警告!!");
  // The low four bits of the flags hold the button set; icon and other bits are masked off.
  EXPECT_EQ(boxes.boxes()[0].flags & 0xF, unsigned{LM_MB_YESNO});
}

TEST(KindOfName, DispatchesOnTheExtensionPrefix) {
  EXPECT_EQ(KindOfName("a.JPEG"), InputKind::kJpeg);
  // The start of the extension is enough here, so .jpx counts as JPEG. A name without a dot, such
  // as "jpg", has no kind.
  EXPECT_EQ(KindOfName("a.jpx"), InputKind::kJpeg);
  EXPECT_EQ(KindOfName("a.Dxr"), InputKind::kMovie);
  EXPECT_EQ(KindOfName("a.exe"), InputKind::kProjector);
  EXPECT_EQ(KindOfName("a.dib"), InputKind::kBmp);
  EXPECT_EQ(KindOfName("a.gif"), InputKind::kGif);
  EXPECT_EQ(KindOfName("a.pcd"), InputKind::kPcd);
  EXPECT_EQ(KindOfName("a.txt"), InputKind::kNone);
  EXPECT_EQ(KindOfName("jpg"), InputKind::kNone);
  EXPECT_EQ(KindOfName("a.Png"), InputKind::kPng);
  EXPECT_EQ(KindOfName("ImgCast.cst"), InputKind::kMovie);
  EXPECT_EQ(KindOfName("ImgCast.CXT"), InputKind::kMovie);
  EXPECT_EQ(KindOfName("race.DCR"), InputKind::kMovie);
  EXPECT_EQ(KindOfName("lib.cct"), InputKind::kMovie);
  EXPECT_TRUE(NameMatchesFileType("x.dcr", 11));
  EXPECT_TRUE(NameMatchesFileType("x.CCT", 12));
  EXPECT_TRUE(NameMatchesFileType("x.PNG", 8));
  EXPECT_TRUE(NameMatchesFileType("x.cst", 9));
  EXPECT_TRUE(NameMatchesFileType("x.Cxt", 10));
  // Cast types are told apart here, although KindOfName treats .cst and .cxt alike as movies.
  EXPECT_FALSE(NameMatchesFileType("x.cst", 10));
  EXPECT_TRUE(NameMatchesFileType("x.jpeg", 3));
  // Stricter than KindOfName's prefix rule: a longer extension does not pass as .bmp.
  EXPECT_FALSE(NameMatchesFileType("x.bmpx", 4));
  EXPECT_TRUE(NameMatchesFileType("x.BMP", 99));
}

}  // namespace

namespace {

// With several workers the text of a file starting shows the files finished so far, as the
// gauge does, never a place further on.
TEST(ParallelRun, TheTextCountsFinishedFilesAsTheGaugeDoes) {
  TempDir dir;
  std::vector<PlannedFile> files;
  for (int i = 0; i < 12; ++i) {
    std::string name(1, 'p');  // appended, not "p" + string: GCC bug 105651
    name.append(std::to_string(i)).append(".bmp");
    WriteAll(dir.file(name), MakeBmp(BmpFixture{}));
    files.push_back({dir.file(name), dir.file("out/" + name), name, i});
  }
  fs::create_directories(dir.file("out"));
  ConversionOptions options;
  options.OutputFormat = 0;
  options.OutputDir = dir.file("out");
  std::atomic<int> finished{0}, ahead{0}, texts{0};
  // A local class cannot use the test's local variables, so the counters come in by reference.
  // They are atomic because gauges of different workers change them at the same time.
  class Gauge : public ConversionGauge {
   public:
    Gauge(std::atomic<int>& finished, std::atomic<int>& ahead, std::atomic<int>& texts)
        : finished_(finished), ahead_(ahead), texts_(texts) {}
    void SetGaugeValue(int) override {}
    void SetGaugeText(const std::string& text) override {
      const size_t open = text.find('[');
      ASSERT_NE(open, std::string::npos) << text;
      ++texts_;
      // The number after the bracket may be at most one above the finished count: with 3 files
      // done, 4 is right and 5 is ahead. As finished only grows, a delay before this check cannot
      // cause a false alarm.
      if (std::atoi(text.c_str() + open + 1) > finished_.load() + 1) ++ahead_;
    }

   private:
    std::atomic<int>&finished_, &ahead_, &texts_;
  };
  ParallelHooks hooks;
  hooks.make_gauge = [&](size_t) { return std::make_unique<Gauge>(finished, ahead, texts); };
  hooks.file_done = [&](const PlannedFile&) { ++finished; };
  // Four workers share the twelve files, so several files start before earlier ones are done; a
  // text built from the file's own index would run ahead.
  EXPECT_EQ(RunInParallel(options, GroupByOutput(files, 0), 4, hooks).failures, 0);
  EXPECT_EQ(finished.load(), 12);
  EXPECT_EQ(texts.load(), 12);
  EXPECT_EQ(ahead.load(), 0);
}

}  // namespace
