// Opening files: the dispatch by extension, the caption, the loaders' failures, the reduction
// on palette screens, zoom and fit, painting, the command-line photo shown as it is read.
#include <QScreen>
#include <QScrollBar>
#include <QTest>

#include <filesystem>

#include "image/gif_library.h"
#include "platform/pixel_limit.h"
#include "slideshow/browse_messages.h"
#include "tests/fixtures/gif_fixture.h"
#include "tests/fixtures/pcd_fixture.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/early_read.h"
#include "viewer/program_values.h"
#include "viewer/user_message.h"
#include "viewer/view_path.h"
#include "viewer/viewer_texts.h"

namespace {

// A 4-colour GIF of w x h pixels.
std::vector<uint8_t> SmallGif(uint16_t w, uint16_t h) {
  GifImage image;
  image.width = w;
  image.height = h;
  for (int i = 0; i < w * h; ++i) image.pixels.push_back(static_cast<uint8_t>(i % 4));
  return GifWriter(w, h).GlobalTable(GifTestPalette(4)).Image(image).Bytes();
}

struct DispatchCase {
  const char* name;
  const char* format;  // Qt writer; null: a text file
  bool opens;
};

}  // namespace

TEST_F(ViewerTest, ExtensionsDispatchByTheirBeginning) {
  const DispatchCase cases[] = {
      {"photo.JPEG", "JPEG", true}, {"a.jpe", "JPEG", true},        {"x.Jp", "JPEG", true},
      {"a.bmpx", "BMP", true},      {"b.DIB", "BMP", true},         {"a.txt", "BMP", false},
      {"noext", "BMP", false},      {"dir.jpg/none", "BMP", false}, {"shot.PNG", "PNG", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view()->Command(CM_IMAGECLOSE);
    view()->SetImageCaption("before");
    const std::string path = dir_.file(c.name);
    if (std::string(c.name).find('/') != std::string::npos)
      std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(Gradient(40, 30).save(QString::fromStdString(path), c.format));
    view()->OpenImageFile(path);
    EXPECT_EQ(view()->CurrentDib() != nullptr, c.opens);
    EXPECT_EQ(view()->Document().Name(), c.opens ? path : "before");
    // A file that does not open is named in a box.
    EXPECT_EQ(boxes_.count(), c.opens ? 0u : 1u) << boxes_.only_text();
    boxes_.clear();
  }
}

// A PNG shows as it is stored (palette pictures with their table); a corrupt one is refused
// whole with the viewer's own message, as a broken file of any other kind, and the picture
// before stays.
TEST_F(ViewerTest, PngOpensAndACorruptOneKeepsThePicture) {
  view()->OpenImageFile(Write("grey.png", Indexed(20, 10, 16), "PNG"));
  ASSERT_NE(view()->CurrentDib(), nullptr);
  EXPECT_EQ(view()->CurrentDib()->BitsPerPixel(), 8);
  const TDib& dib = *view()->CurrentDib();
  const QImage want = Indexed(20, 10, 16);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      const RgbQuad c = dib.Colors()[dib.Row(y)[x]];
      ASSERT_EQ(qRgb(c.red, c.green, c.blue), want.pixel(x, y) | 0xFF000000u) << x << "," << y;
    }
  const std::vector<uint8_t> good = ReadAll(Write("full.png", Gradient(64, 48), "PNG"));
  view()->OpenImageFile(dir_.file("full.png"));
  const QImage before = Shown();
  const std::string cut = dir_.file("cut.png");
  WriteAll(cut, {good.begin(), good.begin() + static_cast<long>(good.size() / 2)});
  boxes_.clear();
  view()->OpenImageFile(cut);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text,
            "次のファイルを開けません：\n" + cut + "\n\n" + kReasonUnreadable);
  EXPECT_EQ(boxes_.boxes()[0].caption, kCaptionError);
  EXPECT_EQ(view()->Document().Name(), dir_.file("full.png"));
  EXPECT_EQ(Shown(), before);
}

TEST_F(ViewerTest, CaptionShowsSizeAndColours) {
  view()->OpenImageFile(Write("a.bmp", Gradient(64, 48), "BMP"));
  view()->SetImageCaption("d:/pics/a.jpg");
  EXPECT_EQ(Title(), "Lumora - d:/pics/a.jpg(64*48,FULL COLOR)");
  view()->OpenImageFile(Write("b.bmp", Indexed(640, 480, 256), "BMP"));
  view()->SetImageCaption("d:/pics/a.jpg");
  EXPECT_EQ(Title(), "Lumora - d:/pics/a.jpg(640*480,256色)");
  view()->OpenImageFile(Write("C.BMP", Indexed(8, 4, 16), "BMP"));
  EXPECT_EQ(Title(), "Lumora - " + dir_.file("C.BMP") + "(8*4,16色)");
  view()->Command(CM_IMAGECLOSE);
  EXPECT_EQ(Title(), "Lumora - (無題)");
}

TEST_F(ViewerTest, FullColourJpegCaption) {
  view()->OpenImageFile(Write("A.JPG", Gradient(640, 480), "JPEG"));
  ASSERT_NE(view()->CurrentDib(), nullptr);
  EXPECT_EQ(view()->CurrentDib()->BitsPerPixel(), 24);
  EXPECT_EQ(Title(), "Lumora - " + dir_.file("A.JPG") + "(640*480,FULL COLOR)");
}

TEST_F(ViewerTest, BadJpegAfterGoodKeepsThePictureAndItsName) {
  view()->OpenImageFile(Write("good.jpg", Gradient(50, 40), "JPEG"));
  ASSERT_NE(view()->CurrentDib(), nullptr);
  const QImage before = Shown();
  const std::string bad = dir_.file("bad.jpg");
  WriteAll(bad, std::vector<uint8_t>(300, 0x41));
  view()->OpenImageFile(bad);
  EXPECT_EQ(view()->Document().Name(), dir_.file("good.jpg"));
  ASSERT_NE(view()->CurrentDib(), nullptr);
  EXPECT_EQ(view()->Document().ImageWidth(), 50);
  EXPECT_EQ(Shown(), before);
  EXPECT_EQ(boxes_.count(), 1u);
}

// Every failed open names the file in a box (or shows its reader's own); the picture, its name
// and the caption stay, and Save As still proposes the picture's name.
TEST_F(ViewerTest, FailedOpensSaySoAndChangeNothing) {
  const bool gif = LoadGifLibrary(LUMORA_BIN_DIR);
  const std::string base = Write("Base.bmp", Gradient(400, 300), "BMP");
  view()->OpenImageFile(base);
  const std::string title = Title();
  ASSERT_EQ(title, "Lumora - " + base + "(400*300,FULL COLOR)");
  std::filesystem::create_directories(dir_.file("folder.jpg"));
  WriteAll(dir_.file("empty.jpg"), {});
  WriteAll(dir_.file("early.jpg"), {0xFF, 0xD8, 0xFF, 0x01, 0x00, 0x10, 'x', 'x', 'x', 'x'});
  WriteAll(dir_.file("zero.gif"), SmallGif(0, 0));
  struct Case {
    std::string name;
    const char* why;  // null: the reader's own box
  } const cases[] = {
      {"empty.jpg", "ファイルが空です"},
      {"early.jpg", nullptr},
      {"folder.jpg", "フォルダです"},
      {"missing", "ファイルが見つかりません"},
      {"missing.bmp", "ファイルが見つかりません"},
      {"zero.gif", gif ? nullptr : "libpicdecode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.clear();
    view()->OpenImageFile(dir_.file(c.name));
    ASSERT_EQ(boxes_.count(), 1u);
    const std::string& text = boxes_.boxes()[0].text;
    if (c.why) {
      EXPECT_NE(text.find(dir_.file(c.name)), std::string::npos) << text;
      EXPECT_NE(text.find(c.why), std::string::npos) << text;
    }
    EXPECT_EQ(Title(), title);
    EXPECT_EQ(view()->Document().Name(), base);
    EXPECT_EQ(view()->Document().ImageWidth(), 400);
  }
  services_.answers.clear();
  view()->Command(CM_IMAGESAVEAS);
  ASSERT_FALSE(services_.asked.empty());
  EXPECT_EQ(services_.asked.back().name, "Base.jpg");
}

TEST_F(ViewerTest, UnreadableBitmapShowsTheBoxAndKeepsThePicture) {
  view()->OpenImageFile(Write("good.bmp", Gradient(20, 10), "BMP"));
  const std::string bad = dir_.file("bad.bmp");
  WriteAll(bad, {'B', 'M', 1, 2, 3});
  view()->OpenImageFile(bad);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text, "ビットマップファイルを開けません");
  EXPECT_EQ(boxes_.boxes()[0].caption, "Lumora");
  EXPECT_EQ(view()->Document().ImageWidth(), 20);
}

TEST_F(ViewerTest, GifWithoutTheLibraryIsNamedAndChangesNothing) {
  const std::string gif = dir_.file("a.gif");
  WriteAll(gif, SmallGif(10, 10));
  UnloadGifLibrary();
  view()->SetImageCaption("before");
  view()->OpenImageFile(gif);
  EXPECT_EQ(view()->Document().Name(), "before");
  EXPECT_EQ(view()->CurrentDib(), nullptr);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_NE(boxes_.only_text().find(gif), std::string::npos);
  EXPECT_NE(boxes_.only_text().find("libpicdecode"), std::string::npos);
}

TEST_F(ViewerTest, GifOpensThroughTheLibrary) {
  if (!LoadGifLibrary(LUMORA_BIN_DIR)) GTEST_SKIP() << "libpicdecode.so not built";
  WriteAll(dir_.file("a.gif"), SmallGif(10, 6));
  view()->OpenImageFile(dir_.file("a.gif"));
  ASSERT_NE(view()->CurrentDib(), nullptr);
  EXPECT_EQ(view()->Document().ImageWidth(), 10);
  EXPECT_EQ(view()->Document().ImageHeight(), 6);
}

// A GIF whose data stops after half its rows is shown at its full size with the rows decoded.
TEST_F(ViewerTest, PartialGifIsShownAsDecoded) {
  if (!LoadGifLibrary(LUMORA_BIN_DIR)) GTEST_SKIP() << "libpicdecode.so not built";
  GifImage half;
  half.width = 40;
  half.height = 30;
  half.min_size = 2;
  half.codes = LzwEncode(std::vector<uint8_t>(40 * 15, 3), 2);
  WriteAll(dir_.file("half.gif"),
           GifWriter(40, 30).GlobalTable(GifTestPalette(4)).Image(half).Bytes());
  view()->OpenImageFile(dir_.file("half.gif"));
  ASSERT_NE(view()->CurrentDib(), nullptr);
  EXPECT_EQ(view()->Document().ImageWidth(), 40);
  EXPECT_EQ(view()->Document().ImageHeight(), 30);
  EXPECT_EQ(view()->CurrentDib()->Row(0)[0], 3);   // the top row, decoded
  EXPECT_EQ(view()->CurrentDib()->Row(29)[0], 0);  // the bottom row, never reached
  EXPECT_EQ(boxes_.count(), 0u);
}

TEST_F(ViewerTest, PaletteScreensGetTrueColourReducedOnce) {
  ScreenBitsPerPixel = 8;
  view()->OpenImageFile(Write("t.bmp", Gradient(30, 20), "BMP"));
  ASSERT_NE(view()->CurrentDib(), nullptr);
  EXPECT_EQ(view()->CurrentDib()->BitsPerPixel(), 8);
  view()->OpenImageFile(Write("t.jpg", Gradient(30, 20), "JPEG"));
  ASSERT_NE(view()->CurrentDib(), nullptr);
  EXPECT_EQ(view()->CurrentDib()->BitsPerPixel(), 8);
  ScreenBitsPerPixel = 24;
  view()->OpenImageFile(Write("t2.bmp", Gradient(30, 20), "BMP"));
  EXPECT_EQ(view()->CurrentDib()->BitsPerPixel(), 24);
  view()->OpenImageFile(Write("i.bmp", Indexed(30, 20, 256), "BMP"));
  EXPECT_EQ(view()->CurrentDib()->BitsPerPixel(), 8);
}

struct ZoomCase {
  int command;
  QSize client;
};

TEST_F(ViewerTest, ZoomSizesTheClientAreaAndPaintsAtThatSize) {
  const QImage picture = Gradient(400, 320);
  view()->OpenImageFile(Write("z.bmp", picture, "BMP"));
  const ZoomCase cases[] = {
      {CM_ZOOMQUARTER, {100, 80}}, {CM_ZOOMHALF, {200, 160}}, {CM_ZOOMFULL, {400, 320}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    view()->Command(c.command);
    Settle();
    EXPECT_EQ(view()->viewport()->size(), Fitted(c.client));
    EXPECT_TRUE(view()->CommandChecked(c.command));
    const QImage shown = Shown();
    const int scale = 400 / c.client.width();
    for (const QPoint p : {QPoint(0, 0), QPoint(c.client.width() - 1, c.client.height() - 1),
                           QPoint(c.client.width() / 2, c.client.height() / 3)}) {
      const QRgb want = picture.pixel(p.x() * scale, p.y() * scale);
      const QRgb got = shown.pixel(p);
      EXPECT_LE(std::abs(qRed(got) - qRed(want)) + std::abs(qGreen(got) - qGreen(want)), 2 * scale)
          << p.x() << "," << p.y();
    }
  }
}

TEST_F(ViewerTest, QuarterZoomOfALargeImage) {
  view()->Command(CM_ZOOMQUARTER);
  view()->OpenImageFile(Write("big.bmp", Gradient(1000, 800), "BMP"));
  Settle();
  EXPECT_EQ(view()->viewport()->size(), Fitted(QSize(250, 200)));
  EXPECT_EQ(view()->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(view()->verticalScrollBar()->maximum(), 0);
}

TEST_F(ViewerTest, ImageLargerThanTheScreenGetsScrollBars) {
  const QSize screen = frame()->screen()->geometry().size();
  view()->OpenImageFile(Write("huge.bmp", Gradient(screen.width() + 300, 200), "BMP"));
  Settle();
  EXPECT_EQ(view()->FitPending(), 0);
  EXPECT_LE(frame()->frameGeometry().width(), screen.width());
  EXPECT_GT(view()->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(view()->horizontalScrollBar()->maximum(),
            screen.width() + 300 - view()->viewport()->width());
}

TEST_F(ViewerTest, FitWindowAfterAResize) {
  view()->OpenImageFile(Write("f.bmp", Gradient(120, 90), "BMP"));
  frame()->resize(500, 400);
  Settle();
  EXPECT_NE(view()->viewport()->size(), QSize(120, 90));
  view()->Command(CM_FITWINDOW);
  Settle();
  EXPECT_EQ(view()->viewport()->size(), Fitted(QSize(120, 90)));
  EXPECT_EQ(Shown().pixel(119, 89), Gradient(120, 90).pixel(119, 89));
}

// Scroll bars shown for a smaller frame go once the whole area holds the picture again.
TEST_F(ViewerTest, ScrollBarsGoWhenThePictureFitsAgain) {
  view()->OpenImageFile(Write("s.bmp", Gradient(120, 90), "BMP"));
  const QSize around = frame()->size() - view()->size();
  frame()->resize(around + QSize(100, 70));
  Settle();
  ASSERT_GT(view()->horizontalScrollBar()->maximum(), 0);
  frame()->resize(around + QSize(120, 90));
  Settle();
  EXPECT_EQ(view()->horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(view()->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(view()->viewport()->size(), QSize(120, 90));
}

TEST_F(ViewerTest, ClearKeepsTheZoomAndEmptiesWindowAndCaption) {
  view()->Command(CM_ZOOMHALF);
  view()->OpenImageFile(Write("c.bmp", Gradient(60, 40), "BMP"));
  view()->Command(CM_CLEARSCREEN);
  EXPECT_EQ(view()->CurrentDib(), nullptr);
  EXPECT_EQ(Title(), "Lumora - (無題)");
  EXPECT_EQ(view()->ZoomMode(), zoomHalf);
  const QImage shown = Shown();
  EXPECT_EQ(shown.pixel(0, 0), view()->palette().color(QPalette::Base).rgb());
}

// The real file, written by a converter, opens at the size of the settings; a cut-off Photo CD
// then shows its read error and leaves that picture and caption in place.
TEST_F(ViewerTest, PhotoCdOpensAtTheSizeOfTheSettingsAndACutOneKeepsIt) {
  LUMORA_REQUIRE_TESTDATA();
  const std::string real = (TestDataDir() / "images/pcd/pillow/hopper.pcd").string();
  view()->Settings().PcdSize = 1;
  view()->OpenImageFile(real);
  ASSERT_NE(view()->CurrentDib(), nullptr) << boxes_.only_text();
  EXPECT_EQ(view()->CurrentDib()->BitsPerPixel(), 24);
  EXPECT_EQ(QSize(view()->Document().ImageWidth(), view()->Document().ImageHeight()),
            QSize(384, 256));
  const std::string title = "Lumora - " + real + "(384*256,FULL COLOR)";
  EXPECT_EQ(Title(), title);
  EXPECT_EQ(boxes_.count(), 0u);
  PcdFixture cut;
  cut.truncate_at = 0xB800 + 384 * 3 * 20;
  const std::string path = dir_.file("cut.pcd");
  WriteAll(path, MakePcd(cut));
  const LmHandle shown = view()->Document().DibHandle();
  view()->OpenImageFile(path);
  EXPECT_EQ(boxes_.only_text(), "ファイルリードエラー!!");
  EXPECT_EQ(view()->Document().DibHandle(), shown);
  EXPECT_EQ(Title(), title);
}

namespace {

// A BMP header for a w x h picture of `bits` with `pixel_bytes` bytes of pixels after it.
std::vector<uint8_t> BmpHeader(int32_t w, int32_t h, uint16_t bits, size_t pixel_bytes) {
  std::vector<uint8_t> out;
  auto put = [&out](uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  const size_t offset = 14 + 40 + (bits <= 8 ? 4u << bits : 0u);
  put('B' | ('M' << 8), 2), put(offset + pixel_bytes, 4), put(0, 4), put(offset, 4);
  put(40, 4), put(static_cast<uint32_t>(w), 4), put(static_cast<uint32_t>(h), 4), put(1, 2);
  put(bits, 2), put(0, 4), put(pixel_bytes, 4);
  out.resize(out.size() + 16, 0);
  out.resize(offset + pixel_bytes, 0x55);
  return out;
}

struct DegenerateCase {
  const char* name;
  std::vector<uint8_t> bytes;
  bool needs_gif_library;
};

}  // namespace

// Pictures with no pixels, or headers that promise impossible ones: the picture shown before
// stays at its size, and painting and every command the viewer then offers still run.
TEST_F(ViewerTest, DegenerateImagesNeverCrash) {
  const bool gif = LoadGifLibrary(LUMORA_BIN_DIR);
  const std::string good = Write("good.bmp", Gradient(120, 90), "BMP");
  GifImage empty;  // a descriptor of 0 x 0 pixels, which the library hands on as such a block
  GifImage flat;
  flat.width = 5;  // 5 x 0
  const DegenerateCase cases[] = {
      {"empty.gif", GifWriter(0, 0).GlobalTable(GifTestPalette(4)).Image(empty).Bytes(), true},
      {"flat.gif", GifWriter(5, 0).GlobalTable(GifTestPalette(4)).Image(flat).Bytes(), true},
      {"screen0.gif", GifWriter(0, 0).GlobalTable(GifTestPalette(4)).Bytes(), true},
      {"w0.bmp", BmpHeader(0, 10, 24, 0), false},
      {"h0.bmp", BmpHeader(10, 0, 8, 0), false},
      {"neg.bmp", BmpHeader(-4, -4, 24, 64), false},
      {"huge.bmp", BmpHeader(0x7FFFFFFF, 0x7FFFFFFF, 24, 16), false},
      {"bits0.bmp", BmpHeader(4, 4, 0, 64), false},
      {"empty.jpg", {0xFF, 0xD8, 0xFF, 0xD9}, false},
      {"zero.jpg", {}, false},
  };
  const int commands[] = {CM_ZOOMHALF,   CM_ZOOMQUARTER, CM_ZOOMFULL,   CM_ROTATERIGHT,
                          CM_ROTATE180,  CM_ROTATELEFT,  CM_FITWINDOW,  CM_COPY,
                          CM_PALETTEOUT, CM_PASTE,       CM_CLEARSCREEN};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_gif_library && !gif) continue;
    view()->OpenImageFile(good);
    Settle();
    WriteAll(dir_.file(c.name), c.bytes);
    view()->OpenImageFile(dir_.file(c.name));
    Settle();
    EXPECT_EQ(QSize(view()->Document().ImageWidth(), view()->Document().ImageHeight()),
              QSize(120, 90));
    EXPECT_EQ(view()->viewport()->size(), Fitted(QSize(120, 90)));
    (void)Shown();
    for (int id : commands)
      if (view()->CommandEnabled(id)) view()->Command(id);
    (void)Shown();
  }
}

namespace {

// A window whose command-line photo is read by `read`, started before the window is told.
class ArrivalTest : public ViewerTest {
 protected:
  void TearDown() override {
    CmdLineFile.clear();
    ViewerTest::TearDown();
  }
  // Starts the read of a photo of w x h and has the window open the command-line file.
  std::string OpenAhead(int w, int h) {
    const std::string path = Write("photo.jpg", Gradient(w, h), "JPEG");
    view()->UseEarlyRead(read_);
    CmdLineFile = path;
    read_.Start(path);
    SendUserMessage(view(), UM_OPENCMDFILE);
    return path;
  }
  // Handles events until the read has ended and the window has dealt with its end.
  void FinishRead() {
    read_.RowsIn(UINT32_MAX);
    for (int i = 0; i < 50 && view()->Arriving(); ++i) Settle();
    Settle();
  }
  static QImage TopLeft(const QImage& shown) { return shown.copy(0, 0, 200, 150); }

  EarlyRead read_;
};

}  // namespace

// The photo is painted from the rows read so far before it is adopted, and the picture the
// read's end makes current shows the same pixels.
TEST_F(ArrivalTest, PhotoShowsWhileReadThenBecomesThePicture) {
  const std::string path = OpenAhead(1600, 1200);
  ASSERT_TRUE(view()->Arriving());
  EXPECT_TRUE(view()->Document().Empty());
  // Painted now, without handling an event: the paint waits for the rows it shows.
  const QImage early = view()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  FinishRead();
  EXPECT_FALSE(view()->Arriving());
  ASSERT_EQ(view()->Document().ImageWidth(), 1600);
  EXPECT_EQ(view()->Document().Name(), path);
  EXPECT_EQ(TopLeft(early), TopLeft(Shown()));
  EXPECT_NE(TopLeft(early).pixel(199, 149), view()->palette().color(QPalette::Base).rgb());
  EXPECT_FALSE(read_.Take(path, 24)) << "the read was taken";
  EXPECT_EQ(boxes_.count(), 0u);
}

// Another picture opened while the photo arrives stays when the read ends.
TEST_F(ArrivalTest, OtherPictureOpenedMeanwhileStays) {
  OpenAhead(800, 600);
  ASSERT_TRUE(view()->Arriving());
  const std::string other = Write("other.bmp", Gradient(50, 40), "BMP");
  view()->OpenImageFile(other);
  EXPECT_FALSE(view()->Arriving());
  FinishRead();
  EXPECT_EQ(view()->Document().Name(), other);
  EXPECT_EQ(view()->Document().ImageWidth(), 50);
  EXPECT_EQ(boxes_.count(), 0u);
}

// A read no longer good enough at its end (the pixel limit lowered meanwhile) gives the usual
// open, box and all.
TEST_F(ArrivalTest, ReadRefusedAtItsEndOpensTheFileAsUsual) {
  OpenAhead(800, 600);
  ASSERT_TRUE(view()->Arriving());
  const uint64_t old_limit = lm_set_max_pixels(800 * 599);
  FinishRead();
  lm_set_max_pixels(old_limit);
  EXPECT_FALSE(view()->Arriving());
  EXPECT_TRUE(view()->Document().Empty());
  EXPECT_EQ(boxes_.count(), 1u);
}

namespace {

// Three frames on a 2 x 1 screen, 100 ms each: red with a transparent right half, then green
// on the right, then blue on the left.
std::vector<uint8_t> ThreeFrameGif() {
  GifImage whole, right, left;
  whole.width = 2;
  whole.height = 1;
  whole.pixels = {0, 3};
  right.left = 1;
  right.width = right.height = 1;
  right.pixels = {1};
  left = right;
  left.left = 0;
  left.pixels = {2};
  return GifWriter(2, 1)
      .GlobalTable({{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}})
      .Loop(0)
      .Control(1, 10, 3)
      .Image(whole)
      .Control(1, 10)
      .Image(right)
      .Control(1, 10)
      .Image(left)
      .Bytes();
}

std::vector<uint8_t> Row0(const TDib& dib) {
  return std::vector<uint8_t>(dib.Row(0), dib.Row(0) + 6);
}

}  // namespace

// Paused and stepped, the frame shown is the picture: the caption counts it, Save As writes
// it; another picture ends the playing.
TEST_F(ViewerTest, AnimatedGifStepsAndSavesTheFrameShown) {
  if (!LoadGifLibrary(LUMORA_BIN_DIR)) GTEST_SKIP() << "libpicdecode.so not built";
  const std::string gif = dir_.file("anim.gif");
  WriteAll(gif, ThreeFrameGif());
  view()->OpenImageFile(gif);
  ASSERT_NE(view()->CurrentDib(), nullptr);
  EXPECT_EQ(Title(), "Lumora - " + gif + "(2*1,FULL COLOR) frame 1/3");
  // The transparent half over white in the picture, transparent in its alpha plane.
  EXPECT_EQ(Row0(*view()->CurrentDib()), (std::vector<uint8_t>{0, 0, 255, 255, 255, 255}));
  EXPECT_EQ(view()->Document().Alpha(), (std::vector<uint8_t>{255, 0}));
  QTest::keyClick(view(), Qt::Key_Space);
  const uint32_t paused = view()->Playback().Index();
  QTest::qWait(250);
  EXPECT_EQ(view()->Playback().Index(), paused);
  // Step to frame 3 from wherever it stopped.
  while (view()->Playback().Index() != 2) QTest::keyClick(view(), Qt::Key_Period);
  EXPECT_EQ(Title(), "Lumora - " + gif + "(2*1,FULL COLOR) frame 3/3");
  const std::vector<uint8_t> third = {255, 0, 0, 0, 255, 0};
  EXPECT_EQ(Row0(*view()->CurrentDib()), third);
  EXPECT_EQ(view()->Document().Alpha(), (std::vector<uint8_t>{255, 255}));
  QTest::keyClick(view(), Qt::Key_Comma);
  EXPECT_EQ(view()->Playback().Index(), 1u);
  QTest::keyClick(view(), Qt::Key_Period);
  services_.answers = {dir_.file("shown.bmp")};
  view()->Command(CM_IMAGESAVEAS);
  TDib saved(dir_.file("shown.bmp"));
  ASSERT_TRUE(saved.IsOk());
  EXPECT_EQ(Row0(saved), third);
  // A turned picture is a still.
  view()->Command(CM_ROTATE180);
  EXPECT_FALSE(view()->Playback().Active());
  EXPECT_EQ(Title().find("frame"), std::string::npos);
}
