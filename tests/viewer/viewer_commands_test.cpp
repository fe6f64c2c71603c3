// The commands: open and save dialogs, rotation, the selection and the crop at each zoom,
// palette output, copy and paste, the enabling of the commands.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>

#include <QAbstractButton>
#include <QListWidget>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <thread>

#include "convert/convert_texts.h"
#include "convert/gui/img_chage1_dlg.h"
#include "image/gif_library.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "settings/gui/sys_conf_set_dlg.h"
#include "settings/profile.h"
#include "settings/settings_keys.h"
#include "tests/support/watchdog.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/clipboard_formats.h"
#include "viewer/program_values.h"
#include "viewer/user_message.h"
#include "viewer/view_path.h"
#include "viewer/viewer_texts.h"

namespace {

// Sent directly: QTest takes the point (0, 0) for the widget's centre.
void Mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint p) {
  // As in Qt's own events, the button just released no longer counts as held. Moves are sent with
  // Qt::NoButton, so they report nothing held even in the middle of a drag.
  const Qt::MouseButtons held =
      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
  QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
  // sendEvent() returns after the widget has handled the event, so the tests can check its effect
  // on the next line.
  QApplication::sendEvent(w, &e);
}

// A right click toggles the arming of the selection: the first arms it, a second disarms it (see
// SelectionStates).
void RightClick(QWidget* w, QPoint p) {
  Mouse(w, QEvent::MouseButtonPress, Qt::RightButton, p);
  Mouse(w, QEvent::MouseButtonRelease, Qt::RightButton, p);
}

// Arms the selection and drags it with the left button from `from` to `to` (client points).
void DragSelection(QWidget* viewport, QPoint from, QPoint to) {
  // The click toggles, so the selection must be unarmed on entry; on an armed one this would
  // disarm it and the drag would draw no band.
  RightClick(viewport, from);
  Mouse(viewport, QEvent::MouseButtonPress, Qt::LeftButton, from);
  // A move halfway comes first, so that the band is updated more than once before it reaches its
  // end.
  Mouse(viewport, QEvent::MouseMove, Qt::NoButton, (from + to) / 2);
  Mouse(viewport, QEvent::MouseMove, Qt::NoButton, to);
  Mouse(viewport, QEvent::MouseButtonRelease, Qt::LeftButton, to);
}

}  // namespace

TEST_F(ViewerTest, OpenDialogOffersTheFiltersAndStartsAtThePicture) {
  const std::string path = Write("o.bmp", Gradient(8, 8), "BMP");
  // Without the GIF library there are nine filters. Once it is loaded the GIF entry goes in at
  // index 5, which moves PNG from 5 to 6 and the entry for all files from 8 to 9.
  UnloadGifLibrary();
  services_.answers = {path};
  view()->Command(CM_IMAGEOPEN);
  ASSERT_EQ(services_.asked.size(), 1u);
  const auto& asked = services_.asked[0];
  ASSERT_EQ(asked.filters.size(), 9u);
  EXPECT_EQ(asked.filters[0].first, "画像ﾌｧｲﾙ (*.JPG,*.BMP,*.DIB,*.DIR,*.DXR,*.PCD)");
  EXPECT_EQ(asked.filters[0].second,
            "*.JP*;*.BMP;*.DIB;*.DIR;*.DXR;*.PCD;*.PNG;*.CST;*.CXT;*.DCR;*.CCT");
  EXPECT_EQ(asked.filters[4].first, "ﾌｫﾄCDﾌｧｲﾙ (*.PCD)");
  EXPECT_EQ(asked.filters[5].first, "PNGﾌｧｲﾙ (*.PNG)");
  EXPECT_EQ(asked.filters[6].second, "*.CST;*.CXT;*.CCT");
  EXPECT_EQ(asked.filters[7].second, "*.DIR;*.DXR;*.DCR;*.EXE");
  EXPECT_EQ(asked.filters[8].second, "*");
  EXPECT_EQ(asked.default_ext, "JPG");
  EXPECT_EQ(asked.name, "");
  EXPECT_NE(view()->CurrentDib(), nullptr);
  EXPECT_EQ(LastFileName, path);

  LoadGifLibrary(LUMORA_BIN_DIR);
  view()->Command(CM_IMAGEOPEN);  // cancelled
  // A cancelled dialog is recorded too, so what it was offered can still be checked.
  ASSERT_EQ(services_.asked.size(), 2u);
  EXPECT_EQ(services_.asked[1].folder, dir_.path().string());
  EXPECT_EQ(services_.asked[1].name, "o.bmp");
  // The ten-filter checks run only where the library could be loaded; elsewhere the test still
  // covers the folder and the name.
  if (GifLibraryLoaded) {
    ASSERT_EQ(services_.asked[1].filters.size(), 10u);
    EXPECT_EQ(services_.asked[1].filters[0].second,
              "*.JP*;*.BMP;*.DIB;*.DIR;*.DXR;*.PCD;*.GIF;*.PNG;*.CST;*.CXT;*.DCR;*.CCT");
    EXPECT_EQ(services_.asked[1].filters[5].first, "GIFﾌｧｲﾙ (*.GIF)");
    EXPECT_EQ(services_.asked[1].filters[6].first, "PNGﾌｧｲﾙ (*.PNG)");
    EXPECT_EQ(services_.asked[1].filters[9].first, "すべてのﾌｧｲﾙ (*.*)");
  }
}

// Where the open and save dialogs start: the picture's folder, else the folder used last; a
// name only when it is there (open) or the picture has one (save).
TEST(DialogStart, FolderOfThePictureThenOfTheLastChoice) {
  TempDir dir;
  const std::string pics = dir.file("Pics"), last = dir.file("Last");
  std::filesystem::create_directories(pics);
  std::filesystem::create_directories(last);
  WriteAll(pics + "/Photo.JPG", {1});
  WriteAll(last + "/old.bmp", {1});
  // Open and save share the expected folder but not the name. In the first row old.bmp is not in
  // Pics, so open offers no name, while save takes the picture's stem with .jpg. In the last row
  // neither folder exists, so the folder is empty, yet save still proposes x.jpg.
  struct Case {
    std::string picture, last, folder, open_name, save_name;
  } const cases[] = {
      {pics + "/Photo.JPG", last + "/old.bmp", pics, "", "Photo.jpg"},
      {pics + "/Photo.JPG", pics + "/Photo.JPG", pics, "Photo.JPG", "Photo.jpg"},
      {"(無題)", last + "/old.bmp", last, "old.bmp", "無題.jpg"},
      {"(クリップボード)", "", "", "", "無題.jpg"},
      {"(無題)", last + "/gone.bmp", last, "", "無題.jpg"},
      {dir.file("nowhere/x.jpg"), dir.file("nowhere/y.jpg"), "", "", "x.jpg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture + " | " + c.last);
    const DialogStart open = OpenDialogStart(c.picture, c.last);
    EXPECT_EQ(open.folder, c.folder);
    EXPECT_EQ(open.name, c.open_name);
    // The last argument is the proposal for pictures without a file name, such as the untitled and
    // the clipboard ones.
    const DialogStart save = SaveDialogStart(c.picture, c.last, "無題.jpg");
    EXPECT_EQ(save.folder, c.folder);
    EXPECT_EQ(save.name, c.save_name);
  }
}

TEST_F(ViewerTest, CommandsNeedAnImage) {
  // Crop is in neither list because a picture alone does not enable it: it needs a selection too.
  // Paste is left out as well, since it depends on what the clipboard holds.
  const int with_image[] = {CM_IMAGESAVEAS, CM_PRINT,      CM_IMAGECLOSE,  CM_FITWINDOW,
                            CM_CLEARSCREEN, CM_COPY,       CM_ROTATERIGHT, CM_ROTATELEFT,
                            CM_ROTATE180,   CM_PALETTEOUT, CM_ZOOMFULL,    CM_ZOOMHALF,
                            CM_ZOOMQUARTER};
  const int always[] = {CM_IMAGEOPEN,     CM_IMAGECONVERT, CM_SLIDESHOW,
                        CM_HELPCONTENTS,  CM_HELPONHELP,   CM_ABOUT,
                        CM_SLIDESETTINGS, CM_SETTINGS,     CM_PRINTERSETUP};
  for (int id : with_image) EXPECT_FALSE(view()->CommandEnabled(id)) << id;
  for (int id : always) EXPECT_TRUE(view()->CommandEnabled(id)) << id;
  EXPECT_FALSE(view()->CommandEnabled(CM_CROP));
  // The menu action has to follow the view's own answer, both before the picture is opened and
  // after it.
  EXPECT_FALSE(frame()->Action(CM_IMAGESAVEAS)->isEnabled());
  view()->OpenImageFile(Write("e.bmp", Gradient(8, 8), "BMP"));
  for (int id : with_image) EXPECT_TRUE(view()->CommandEnabled(id)) << id;
  EXPECT_TRUE(frame()->Action(CM_IMAGESAVEAS)->isEnabled());
  // A freshly opened picture is shown at full size, and the zoom entries are checked to match.
  EXPECT_TRUE(frame()->Action(CM_ZOOMFULL)->isChecked());
  EXPECT_FALSE(frame()->Action(CM_ZOOMHALF)->isChecked());
}

TEST_F(ViewerTest, CommandsWithoutAnImageSayWhy) {
  struct Case {
    int id;
    const char* caption;
  };
  // Command() is called directly here, past the disabled menu entries, so each command has to test
  // for a picture itself. Print differs from the others only in its caption.
  const Case cases[] = {{CM_IMAGESAVEAS, "エラー"},
                        {CM_ROTATERIGHT, "エラー"},
                        {CM_COPY, "エラー"},
                        {CM_PRINT, "警告"}};
  for (const auto& c : cases) {
    boxes_.clear();
    view()->Command(c.id);
    ASSERT_EQ(boxes_.count(), 1u) << c.id;
    EXPECT_EQ(boxes_.boxes()[0].text, "画像データがありません！！");
    EXPECT_EQ(boxes_.boxes()[0].caption, c.caption);
  }
  boxes_.clear();
  // Palette output has its own wording, caption and icon, so it is checked apart from the table
  // above.
  view()->Command(CM_PALETTEOUT);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text, "画像ファイルがありません！！");
  EXPECT_EQ(boxes_.boxes()[0].caption, "Error!!");
  EXPECT_EQ(boxes_.boxes()[0].flags, unsigned{LM_MB_ICONWARNING});
}

TEST_F(ViewerTest, RotationTurnsThePicture) {
  QImage img = Gradient(30, 20);
  // One red corner pixel is followed through the turns. In 30 x 20 it starts at (0, 0); the right
  // turn makes 20 x 30 and puts it at (19, 0), the half turn at (0, 29), and the left turn, back
  // to 30 x 20, at (29, 19). Each turn works on the result of the one before.
  img.setPixel(0, 0, qRgb(255, 0, 0));
  view()->OpenImageFile(Write("r.bmp", img, "BMP"));
  view()->Command(CM_ROTATERIGHT);
  EXPECT_EQ(view()->Document().ImageWidth(), 20);
  EXPECT_EQ(view()->Document().ImageHeight(), 30);
  EXPECT_EQ(Shown().pixel(19, 0), qRgb(255, 0, 0));
  view()->Command(CM_ROTATE180);
  EXPECT_EQ(Shown().pixel(0, 29), qRgb(255, 0, 0));
  view()->Command(CM_ROTATELEFT);
  EXPECT_EQ(view()->Document().ImageWidth(), 30);
  EXPECT_EQ(Shown().pixel(29, 19), qRgb(255, 0, 0));
}

// The caption follows the picture: its new size after a turn or a cut.
TEST_F(ViewerTest, CaptionShowsTheSizeAfterATurnAndACut) {
  const std::string path = Write("t.bmp", Gradient(30, 20), "BMP");
  view()->OpenImageFile(path);
  view()->Command(CM_ROTATERIGHT);
  EXPECT_EQ(Title(), "Lumora - " + path + "(20*30,FULL COLOR)");
  // Both end points belong to the cut: 11 - 2 + 1 = 10 wide and 7 - 3 + 1 = 5 high, measured on
  // the turned picture.
  DragSelection(view()->viewport(), {2, 3}, {11, 7});
  view()->Command(CM_CROP);
  EXPECT_EQ(Title(), "Lumora - " + path + "(10*5,FULL COLOR)");
}

// One selection and what it must cut: `from` and `to` are client points at the given zoom, `cut`
// is in image pixels.
struct CropCase {
  int zoom;
  QPoint from, to;
  QSize cut;
  QPoint first;  // image pixel at the new top-left
};

TEST_F(ViewerTest, SelectionCropsAtEachZoom) {
  // Client points are scaled up to image pixels and the end pixel is included. At a quarter, 10 to
  // 20 becomes 40 to 80, so 80 - 40 + 1 = 41 pixels; at half, 5 to 15 becomes 10 to 30, which is
  // 21. The second row drags backwards and must cut the same area as the first.
  const CropCase cases[] = {
      {CM_ZOOMQUARTER, {10, 10}, {20, 20}, {41, 41}, {40, 40}},
      {CM_ZOOMQUARTER, {20, 20}, {10, 10}, {41, 41}, {40, 40}},
      {CM_ZOOMHALF, {5, 6}, {15, 26}, {21, 41}, {10, 12}},
      {CM_ZOOMFULL, {30, 40}, {3, 4}, {28, 37}, {3, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zoom);
    // The zoom outlasts a single case, so it is set back before the next picture is opened.
    view()->Command(CM_ZOOMFULL);
    view()->OpenImageFile(Write("s.bmp", Gradient(200, 200), "BMP"));
    view()->Command(c.zoom);
    Settle();
    DragSelection(view()->viewport(), c.from, c.to);
    EXPECT_TRUE(view()->CommandEnabled(CM_CROP));
    // The band keeps the client point as it was dragged, even when it lies above and left of the
    // start; the corners are put in order only for the cut.
    EXPECT_EQ(view()->Band().BandEnd, c.to);
    view()->Command(CM_CROP);
    EXPECT_EQ(QSize(view()->Document().ImageWidth(), view()->Document().ImageHeight()), c.cut);
    // The cut uses up the selection: a second crop needs a new one.
    EXPECT_FALSE(view()->CommandEnabled(CM_CROP));
    EXPECT_TRUE(view()->Band().BandCorner.isNull());
    // Back to full size, so that the pixel read below is one image pixel and not a scaled one.
    view()->Command(CM_ZOOMFULL);
    // Gradient() carries x in red and y in green, so the colour of the new top-left pixel tells
    // where the cut began. This works while coordinates fit in a byte; here they stay below 200.
    EXPECT_EQ(QColor(Shown().pixel(0, 0)).red(), c.first.x());
    EXPECT_EQ(QColor(Shown().pixel(0, 0)).green(), c.first.y());
  }
}

TEST_F(ViewerTest, SelectionStates) {
  QWidget* vp = view()->viewport();
  // The click must have no effect at all without a picture, otherwise the click after opening
  // would disarm instead of arm.
  RightClick(vp, {5, 5});  // no image: nothing arms
  EXPECT_EQ(view()->Band().CropArmed, 0);
  view()->OpenImageFile(Write("s.bmp", Gradient(100, 100), "BMP"));
  RightClick(vp, {5, 5});
  EXPECT_EQ(view()->Band().CropArmed, 1);
  EXPECT_EQ(vp->cursor().shape(), Qt::CrossCursor);
  RightClick(vp, {5, 5});  // a second right click disarms
  EXPECT_EQ(view()->Band().CropArmed, 0);
  Mouse(vp, QEvent::MouseButtonPress, Qt::LeftButton, {7, 7});  // unarmed: no band
  Mouse(vp, QEvent::MouseButtonRelease, Qt::LeftButton, {7, 7});
  // A null point, which in Qt is (0, 0), stands for no band end.
  EXPECT_TRUE(view()->Band().BandEnd.isNull());
  // A band ending at (0, 0) leaves the crop disabled.
  DragSelection(vp, {30, 30}, {0, 0});
  // A finished drag uses up the arming, so the next DragSelection() starts unarmed, as it has to.
  EXPECT_EQ(view()->Band().CropArmed, 0);
  // This end point equals the null BandEnd checked above for a press without arming, so the two
  // states cannot be told apart.
  EXPECT_FALSE(view()->CommandEnabled(CM_CROP));
  DragSelection(vp, {30, 30}, {40, 45});
  EXPECT_TRUE(view()->CommandEnabled(CM_CROP));
  // The band starts where the left button went down, not at a corner sorted by position.
  EXPECT_EQ(view()->Band().BandStart, QPoint(30, 30));
  // Rotation keeps the selection; close clears it.
  view()->Command(CM_ROTATERIGHT);
  EXPECT_TRUE(view()->CommandEnabled(CM_CROP));
  view()->Command(CM_IMAGECLOSE);
  EXPECT_FALSE(view()->CommandEnabled(CM_CROP));
}

TEST_F(ViewerTest, SaveAsChoosesTheWriterByExtension) {
  view()->OpenImageFile(Write("Pic.bmp", Gradient(16, 12), "BMP"));
  struct Case {
    const char* name;
    const char* magic;  // "" for no file
    const char* box;
  };
  // The extension is compared without regard to case, as out.JPEG and out.Png show. A .dib file
  // can be opened but not saved, and a name without an extension is refused in the same way;
  // neither leaves a file behind.
  const Case cases[] = {{"out.JPEG", "\xFF\xD8", nullptr},
                        {"out.bmp", "BM", nullptr},
                        {"out.Png", "\x89P", nullptr},
                        {"out.dib", "", "ファイルの拡張子が違います！！"},
                        {"out", "", "ファイルの拡張子が違います！！"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.clear();
    services_.answers = {dir_.file(c.name)};
    view()->Command(CM_IMAGESAVEAS);
    const auto bytes = ReadAll(dir_.file(c.name));
    // The minimum keeps the range inside a file shorter than two bytes; a missing file gives an
    // empty string, which matches the empty magic.
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + std::min<size_t>(2, bytes.size())),
              c.magic);
    if (c.box) {
      ASSERT_EQ(boxes_.count(), 1u);
      EXPECT_EQ(boxes_.boxes()[0].text, c.box);
      EXPECT_EQ(boxes_.boxes()[0].caption, "入力エラー");
    } else {
      EXPECT_EQ(boxes_.count(), 0u);
    }
  }
  // The proposed name still comes from the opened picture, with .jpg as its extension, although
  // other names were chosen in the cases before.
  EXPECT_EQ(services_.asked.back().name, "Pic.jpg");
  EXPECT_TRUE(services_.asked.back().save);
  ASSERT_EQ(services_.asked.back().filters.size(), 3u);
  EXPECT_EQ(services_.asked.back().filters[1].first, "ﾋﾞｯﾄﾏｯﾌﾟﾌｧｲﾙ (*.BMP)");
  EXPECT_EQ(services_.asked.back().filters[2].first, "PNGﾌｧｲﾙ (*.PNG)");
  // Saving under another name does not rename the document.
  EXPECT_EQ(view()->Document().Name(), dir_.file("Pic.bmp"));
  // The BMP written holds the same picture.
  QImage back(QString::fromStdString(dir_.file("out.bmp")));
  // QImage's equality also compares the pixel format, so the loaded picture is converted first.
  EXPECT_EQ(back.convertToFormat(QImage::Format_RGB888), Gradient(16, 12));
  QImage png(QString::fromStdString(dir_.file("out.Png")), "PNG");
  EXPECT_EQ(png.convertToFormat(QImage::Format_RGB888), Gradient(16, 12));
}

TEST_F(ViewerTest, SaveAsIntoAMissingFolderSaysSo) {
  view()->OpenImageFile(Write("p.bmp", Gradient(4, 4), "BMP"));
  // The folder is not created on the way: the writer fails to open the file and reports it in a
  // single box.
  services_.answers = {dir_.file("no/such/out.bmp")};
  view()->Command(CM_IMAGESAVEAS);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text, "ファイルが開けません！！");
  EXPECT_EQ(boxes_.boxes()[0].caption, "エラー");
}

TEST_F(ViewerTest, PaletteOutputWritesTheTableAndZeros) {
  view()->OpenImageFile(Write("p16.bmp", Indexed(8, 8, 16), "BMP"));
  ASSERT_EQ(view()->CurrentDib()->NumColors(), 16u);
  view()->Command(CM_PALETTEOUT);
  auto bytes = ReadAll(ProgramDir + "paldata1.dat");
  // The file has a fixed size: 256 entries of 4 bytes, however many colours the picture has.
  ASSERT_EQ(bytes.size(), 1024u);
  const QImage src = Indexed(8, 8, 16);
  // Entries are stored blue, green, red and a fourth byte. Sixteen colours fill the first 16 * 4 =
  // 64 bytes, and the rest must be zero.
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(bytes[4 * i + 0], qBlue(src.color(i))) << i;
    EXPECT_EQ(bytes[4 * i + 1], qGreen(src.color(i))) << i;
    EXPECT_EQ(bytes[4 * i + 2], qRed(src.color(i))) << i;
  }
  EXPECT_TRUE(std::all_of(bytes.begin() + 64, bytes.end(), [](uint8_t b) { return b == 0; }));

  // A true-colour picture has no table, yet the file is written all the same, full of zeros. The
  // colours of the run before must be gone from it.
  view()->OpenImageFile(Write("t.bmp", Gradient(8, 8), "BMP"));
  view()->Command(CM_PALETTEOUT);
  bytes = ReadAll(ProgramDir + "paldata1.dat");
  ASSERT_EQ(bytes.size(), 1024u);
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; }));
  EXPECT_EQ(boxes_.count(), 0u);

  // File names are appended to ProgramDir directly, so it has to end with a slash.
  ProgramDir = dir_.file("missing") + "/";
  view()->Command(CM_PALETTEOUT);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text, "ﾌｧｲﾙがｵｰﾌﾟﾝ出来ません！！");
}

TEST_F(ViewerTest, CopyThenPaste) {
  const QImage picture = Indexed(24, 16, 200);
  view()->OpenImageFile(Write("cp.bmp", picture, "BMP"));
  view()->Command(CM_COPY);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->hasFormat(kDibMimeType));
  EXPECT_TRUE(data->hasFormat(kPaletteMimeType));
  // Only the colours in use are copied, four bytes each, not a full table of 256.
  EXPECT_EQ(data->data(kPaletteMimeType).size(), 200 * 4);
  EXPECT_TRUE(data->hasImage());
  // With the picture closed, whatever is shown after the paste can only come from the clipboard.
  view()->Command(CM_IMAGECLOSE);
  EXPECT_TRUE(view()->CommandEnabled(CM_PASTE));
  view()->Command(CM_PASTE);
  ASSERT_NE(view()->CurrentDib(), nullptr);
  // Depth and colour count survive the round trip, so the DIB was pasted and not a true-colour
  // rendering of it.
  EXPECT_EQ(view()->CurrentDib()->BitsPerPixel(), 8);
  EXPECT_EQ(view()->PaletteSize(), 200);
  EXPECT_EQ(view()->Document().Name(), "(クリップボード)");
  EXPECT_EQ(Title(), "Lumora - (クリップボード)(24*16,200色)");
  // Only the area of the picture is compared, with the indexed source converted to RGB32 first.
  EXPECT_EQ(Shown().copy(0, 0, 24, 16), picture.convertToFormat(QImage::Format_RGB32));
  // With no answer left the dialog is cancelled, but the name it proposed is recorded.
  services_.answers.clear();
  view()->Command(CM_IMAGESAVEAS);
  EXPECT_EQ(services_.asked.back().name, "無題.jpg");  // a neutral name, not the caption's
}

TEST_F(ViewerTest, PastePrefersTheDibOverAnyImage) {
  view()->OpenImageFile(Write("a.bmp", Gradient(10, 10), "BMP"));
  view()->Command(CM_COPY);
  // The clipboard takes ownership in setMimeData(), so this object is not deleted here. The DIB
  // must be copied out before that call, because it replaces the data that `copied` points to.
  auto* mixed = new QMimeData;
  const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
  mixed->setData(kDibMimeType, copied->data(kDibMimeType));
  // The sizes differ on purpose: a width of 10 means that the DIB was taken, 5 that the image was.
  mixed->setImageData(Gradient(5, 7));
  QGuiApplication::clipboard()->setMimeData(mixed);
  view()->Command(CM_PASTE);
  EXPECT_EQ(view()->Document().ImageWidth(), 10);

  // With no DIB on offer the plain image is used, and it arrives as 24 bits per pixel.
  QGuiApplication::clipboard()->setImage(Gradient(5, 7));
  view()->Command(CM_PASTE);
  EXPECT_EQ(view()->Document().ImageWidth(), 5);
  EXPECT_EQ(view()->CurrentDib()->BitsPerPixel(), 24);
  EXPECT_EQ(Shown().pixel(4, 6), Gradient(5, 7).pixel(4, 6));

  QGuiApplication::clipboard()->setText("no picture");
  EXPECT_FALSE(view()->CommandEnabled(CM_PASTE));
  // Run in spite of being disabled, the command must leave the picture as it is.
  view()->Command(CM_PASTE);
  EXPECT_EQ(view()->Document().ImageWidth(), 5);
}

// Unlike the show itself, its settings leave the viewer's picture alone and ask nothing.
TEST_F(ViewerTest, SlideSettingsKeepThePictureAndAskNothing) {
  view()->OpenImageFile(Write("a.bmp", Gradient(10, 10), "BMP"));
  view()->Command(CM_SLIDESETTINGS);
  EXPECT_NE(view()->CurrentDib(), nullptr);
  EXPECT_EQ(boxes_.count(), 0u);
}

namespace {

// The dialogs' buttons carry their numeric id as object name. In the settings dialog 1 applies the
// changes and 2 cancels them. An unknown id gives null, which the callers do not test.
QAbstractButton* DialogButton(QDialog& d, int id) {
  return d.findChild<QAbstractButton*>(QString::number(id));
}

TEST_F(ViewerTest, SettingsCommandAppliesTheToolbarAtOnce) {
  ASSERT_TRUE(frame()->IsToolBarDocked());
  // Plays the user while the command has its dialog up: it ticks the toolbar box and then
  // confirms.
  services_.on_modal = [](QDialog& d) {
    DialogButton(d, TSysConfSetDlg::idToolbar)->click();
    DialogButton(d, 1)->click();
  };
  view()->Command(CM_SETTINGS);
  EXPECT_EQ(services_.modal_titles, std::vector<std::string>{"動作環境の設定"});
  // The change has to reach three places: the setting in memory, the visible toolbar and the
  // profile file. The default of -1 tells a missing key from a stored 0.
  EXPECT_EQ(ShowToolbar, 0);
  EXPECT_FALSE(frame()->IsToolBarDocked());
  EXPECT_EQ(GetPrivateProfileInt(ini::kSectionEnvironment, ini::kKeyToolbar, -1, IniFilePath), 0);
  // Cancel after toggling it back changes nothing.
  services_.on_modal = [](QDialog& d) {
    DialogButton(d, TSysConfSetDlg::idToolbar)->click();
    DialogButton(d, 2)->click();
  };
  view()->Command(CM_SETTINGS);
  EXPECT_EQ(ShowToolbar, 0);
  EXPECT_FALSE(frame()->IsToolBarDocked());
}

TEST_F(ViewerTest, ConvertCommandRunsTheDialogAndTheViewerStaysOpenMeanwhile) {
  bool close_refused = false;
  services_.on_modal = [&](QDialog& d) {
    // The cast is unchecked and relies on this command handing over the conversion dialog.
    auto& convert = static_cast<TImgChage1Dlg&>(d);
    // runStarted arrives from within RunConversion(), so the frame is asked to close while the
    // conversion runs. close() returns false when refused; if the signal never came, the flag
    // would stay false and the test would fail.
    QObject::connect(&convert, &TImgChage1Dlg::runStarted,
                     [&] { close_refused = !frame()->close(); });
    convert.RunConversion();
  };
  view()->Command(CM_IMAGECONVERT);
  EXPECT_EQ(services_.modal_titles, std::vector<std::string>{"ファイルの変換"});
  EXPECT_TRUE(close_refused);
  EXPECT_TRUE(frame()->isVisible());
}

// A worker's message box is shown on the GUI thread while the worker holds the box service; a
// file handed over meanwhile must wait for the run: opened there, its own box would wait for
// the worker, and the worker for the GUI thread.
TEST_F(ViewerTest, FileHandedOverDuringAConversionBoxOpensAfterTheRun) {
  namespace fs = std::filesystem;
  const fs::path in = dir_.path() / "in", out = dir_.path() / "out";
  fs::create_directories(in);
  fs::create_directories(out);
  // A 1 x 1 picture reduced to 1 %: the worker's box says it would be nothing.
  Write("in/dot.bmp", Gradient(1, 1), "BMP");
  const std::string sent = dir_.file("sent.bmp");
  // Too short even for the 14-byte file header of a BMP, so opening it must raise a box. That box
  // later proves that the file was tried after the run.
  WriteAll(sent, {'B', 'M', 1, 2, 3});
  // The conversion's settings go into the profile before the command creates its dialog.
  TProfile convert(ini::kSectionConvert, IniFilePath);
  convert.WriteString(ini::kKeyFileType, "4");
  convert.WriteString(ini::kKeyResizeOn, "1");
  convert.WriteString(ini::kKeyResizeRate, "1");
  convert.WriteString(ini::kKeyInputDir, in.string());
  convert.WriteString(ini::kKeyOutputDir, out.string());
  // The name travels through the profile; the message sent below only says that a file is waiting.
  TProfile(ini::kSectionSendFName, IniFilePath).WriteString(ini::kKeySendFName, sent);

  // Tells a run that showed no box from a box during which nothing was queued, which leaves an
  // empty string.
  std::string pending_during_run = "<no box>";
  boxes_.while_shown = [&](const RecordedBox&) {
    // Acts on the first box of the run only. The box for the handed-over file comes after the run
    // and must not send the message again.
    if (!TImgChage1Dlg::AnyRunning() || pending_during_run != "<no box>") return;
    // The second copy's message, handled in the box's own event loop.
    SendUserMessage(frame(), UM_OPENSENTFILE);
    // Handles whatever is pending while the box is still up, so the queue is read after the
    // message has had its chance to open the file.
    QApplication::processEvents();
    const auto& pending = view()->Session().Queued();
    pending_during_run = pending.empty() ? std::string() : pending.back();
  };
  services_.on_modal = [&](QDialog& d) {
    auto& dialog = static_cast<TImgChage1Dlg&>(d);
    // The steps of a user: choose the kind, select all the files listed, start the run.
    d.findChild<QAbstractButton*>(QString::number(TImgChage1Dlg::idBmp))->click();
    d.findChild<QListWidget*>(QString::number(TImgChage1Dlg::idFiles))->selectAll();
    dialog.RunConversion();
  };
  {
    // If the two threads waited for each other the command would never return, so the time limit
    // ends the test instead. The block stops the watch as soon as the command is done.
    Watchdog watch("a conversion with a file handed over during its box", std::chrono::seconds(60));
    view()->Command(CM_IMAGECONVERT);
  }
  // The hook refers to this function's local string, while boxes_ belongs to the fixture and
  // outlives it.
  boxes_.while_shown = nullptr;
  EXPECT_EQ(pending_during_run, sent);
  // Exactly two boxes, in this order: first the worker's, then the one for the handed-over file.
  ASSERT_EQ(boxes_.count(), 2u);
  EXPECT_EQ(boxes_.boxes()[0].text,
            std::string(convert_text::kResizeToNothing) + "\n" + (in / "dot.bmp").string());
  // The handed-over file was opened after the run.
  EXPECT_EQ(boxes_.boxes()[1].text, kBitmapOpenFailed);
  // The queue is emptied by opening the file, so it isn't opened a second time.
  EXPECT_TRUE(view()->Session().Queued().empty());
}

}  // namespace
