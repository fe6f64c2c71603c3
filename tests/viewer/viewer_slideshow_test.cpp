// The viewer's side of the slide show: the select-all open dialog, the dialog error report,
// the settings command and the start of a show.
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include "platform/profile.h"
#include "slideshow/my_bmp_file.h"
#include "slideshow/slide_state.h"
#include "slideshow/slide_texts.h"
#include "slideshow/slide_view_wnd.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/dialog_error.h"
#include "viewer/program_values.h"
#include "viewer/select_all_dialog.h"

namespace {

// Checks how the viewer reports dialog errors, picks slide files and starts a show. Error codes go
// straight to ReportDialogError, whose boxes a recorder collects; it is cleared before each code
// so that exactly one box can be expected. The file dialog tests compare the returned result with
// the global SelectAllChosen, and the show tests send commands and inspect the SlideViewWnd found
// under the view.
TEST(DialogErrorReport, TheTextOfEachCodeAndNothingForACancel) {
  MessageRecorder boxes;
  struct Case {
    unsigned code;
    const char* text;
  };
  for (const Case& c :
       {Case{0xFFFF, "Creation of CD failed on call to DialogBox()"},
        Case{2, "Failure initializing CD.  Possibly\n\r do to insufficient memory."},
        Case{0x1008, "No default printer was found"},
        Case{0x3003, "Buffer passed to CD too small to accomodate string"},
        Case{0x4242, "Unknown error."}, Case{12, "Unknown error."}}) {
    SCOPED_TRACE(c.code);
    boxes.clear();
    ReportDialogError(c.code, nullptr);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, c.text);
    EXPECT_EQ(boxes.boxes()[0].caption, "Error");
  }
  boxes.clear();
  ReportDialogError(0, nullptr);
  EXPECT_EQ(boxes.count(), 0u);
}

// The dialog runs for real on the offscreen platform; a timer presses its buttons.
TEST(SelectAllDialog, TheButtonEndsWithSuccessAndMarksAllPlainOkDoesNot) {
  TempDir dir;
  // The plain OK case needs an existing file to accept.
  WriteAll(dir.file("a.jpg"), {'x'});
  const SlideBrowseRequest request{"ファイル名の取得", "jpg", {{"JPGﾌｧｲﾙ (*.JPG)", "*.JP*"}}, true};
  {
    SelectAllFileDialog dialog(nullptr);
    dialog.setDirectory(QString::fromStdString(dir.path().string()));
    ASSERT_EQ(dialog.SelectAllButton()->text().toStdString(), "全て選択");
    // RunSlideFileDialog blocks until the dialog ends, so the click is queued first and fires once
    // the dialog's event loop runs.
    QTimer::singleShot(0, &dialog, [&] { dialog.SelectAllButton()->click(); });
    const SlideBrowseResult r = RunSlideFileDialog(dialog, request);
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(r.all);
    EXPECT_EQ(SelectAllChosen, 1);
    EXPECT_EQ(r.folder, dir.path().string());
  }
  {
    SelectAllFileDialog dialog(nullptr);
    dialog.setDirectory(QString::fromStdString(dir.path().string()));
    QTimer::singleShot(0, &dialog, [&] {
      dialog.selectFile(QString::fromStdString(dir.file("a.jpg")));
      // QFileDialog declares accept() protected; calling it by name through the meta-object gets
      // round that.
      QMetaObject::invokeMethod(&dialog, "accept");
    });
    const SlideBrowseResult r = RunSlideFileDialog(dialog, request);
    EXPECT_TRUE(r.ok);
    EXPECT_FALSE(r.all);
    // The run before left this at 1, so a 0 shows that each run sets it afresh.
    EXPECT_EQ(SelectAllChosen, 0);
    EXPECT_EQ(r.path, dir.file("a.jpg"));
  }
  {
    SelectAllFileDialog dialog(nullptr);
    QTimer::singleShot(0, &dialog, [&] { dialog.reject(); });
    const SlideBrowseResult r = RunSlideFileDialog(dialog, request);
    EXPECT_FALSE(r.ok);
    // A cancel carries code 0, for which ReportDialogError shows no box.
    EXPECT_EQ(r.error, 0u);
  }
}

TEST_F(ViewerTest, SlideSettingsOpenTheirDialog) {
  view()->Command(CM_SLIDESETTINGS);
  EXPECT_EQ(services_.modal_titles, std::vector<std::string>{kSlideSetCaption});
}

// Starting a show lets the viewer's picture go; with nothing registered the show says so and
// ends, and the viewer stays empty.
TEST_F(ViewerTest, AShowReleasesThePictureAndReportsAnEmptyList) {
  view()->OpenImageFile(Write("a.bmp", Gradient(30, 20), "BMP"));
  // Makes sure a picture is loaded, or the null after the command would prove nothing.
  ASSERT_NE(view()->CurrentDib(), nullptr);
  view()->Command(CM_SLIDESHOW);
  EXPECT_EQ(view()->CurrentDib(), nullptr);
  EXPECT_EQ(boxes_.only_text(), kSlideEmptyListText);
  // The window goes away through pending events, so they have to be handled before the search. No
  // override cursor may remain after the show.
  Settle();
  EXPECT_EQ(view()->findChild<SlideViewWnd*>(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ViewerTest, AShowTakesTheScreenDepthTheViewerRecorded) {
  const std::string pic = Write("a.bmp", Gradient(30, 20), "BMP");
  WritePrivateProfileString("FILEName", "1", pic, IniFilePath);
  // Has to be set before the command for the show to take it up. The picture shown must then have
  // 8 bits per pixel.
  ScreenBitsPerPixel = 8;
  view()->Settings().SlideSeconds = 1;
  view()->Command(CM_SLIDESHOW);
  auto* show = view()->findChild<SlideViewWnd*>();
  ASSERT_NE(show, nullptr);
  // With the timer stopped, the direct OnTimer call is the only step, so the test does not depend
  // on the one-second interval.
  show->Timer().stop();
  show->OnTimer();
  ASSERT_NE(show->Current(), nullptr);
  ASSERT_TRUE(show->Current()->HasImage());
  EXPECT_EQ(show->Current()->Dib()->BitsPerPixel(), 8);
  // The depth is a global, so it is set to 24 again for whatever runs next.
  ScreenBitsPerPixel = 24;
  show->close();
  Settle();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
