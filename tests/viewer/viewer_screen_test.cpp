// The viewer on a real X server: the frame within the screen's usable area for a picture larger
// than the screen, every menu title shown for a tiny picture, the navigation dialog wide enough
// for its caption.
#include <QApplication>
#include <QFontMetrics>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <filesystem>

#include "convert/gui/img_chage1_dlg.h"
#include "platform/profile.h"
#include "settings/profile.h"
#include "settings/settings_keys.h"
#include "slideshow/img_cont1_dlg.h"
#include "slideshow/slide_view_wnd.h"
#include "viewer/program_values.h"
#include "tests/viewer/screen_test.h"
#include "tests/viewer/viewer_fixture.h"

namespace {

class ScreenTest : public ViewerTest {
 protected:
  void SetUp() override {
    if (!ScreenAvailable()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
    ViewerTest::SetUp();
  }
  QRect Usable() const { return frame()->screen()->availableGeometry(); }
};

TEST_F(ScreenTest, LargePictureKeepsTheFrameWithinTheScreen) {
  frame()->move(Usable().right() - 100, Usable().bottom() - 100);  // mostly off the screen
  Settle();
  view()->OpenImageFile(Write("big.bmp", Gradient(1500, 1100), "BMP"));
  for (int zoom : {CM_ZOOMFULL, CM_ZOOMHALF, CM_ZOOMQUARTER, CM_ZOOMFULL}) {
    SCOPED_TRACE(zoom);
    view()->Command(zoom);
    Settle();
    EXPECT_TRUE(Usable().contains(frame()->frameGeometry()))
        << frame()->frameGeometry().x() << "," << frame()->frameGeometry().y() << " "
        << frame()->frameGeometry().width() << "x" << frame()->frameGeometry().height();
  }
  // At 1:1 the picture is larger than the screen: both scroll bars reach its far corner.
  EXPECT_GT(view()->horizontalScrollBar()->maximum(), 0);
  EXPECT_GT(view()->verticalScrollBar()->maximum(), 0);
  EXPECT_EQ(view()->horizontalScrollBar()->maximum() + view()->viewport()->width(), 1500);
  EXPECT_EQ(view()->verticalScrollBar()->maximum() + view()->viewport()->height(), 1100);
}

TEST_F(ScreenTest, TinyPictureLeavesEveryMenuTitleShown) {
  QImage dot(1, 1, QImage::Format_RGB888);
  dot.fill(qRgb(200, 10, 10));
  view()->OpenImageFile(Write("dot.bmp", dot, "BMP"));
  Settle();
  QMenuBar* bar = frame()->menuBar();
  ASSERT_EQ(bar->actions().size(), 6);
  for (QAction* title : bar->actions()) {
    const QRect r = bar->actionGeometry(title);
    EXPECT_FALSE(r.isEmpty()) << title->text().toStdString();
    EXPECT_TRUE(bar->rect().contains(r)) << title->text().toStdString();
  }
  for (auto* more : bar->findChildren<QToolButton*>()) EXPECT_FALSE(more->isVisible());
  // The picture keeps its size and place; the rest is background.
  const QImage shown = Shown();
  EXPECT_EQ(shown.pixel(0, 0), qRgb(200, 10, 10));
  EXPECT_EQ(shown.pixel(5, 0), view()->palette().color(QPalette::Base).rgb());
}

TEST_F(ScreenTest, NavigationDialogHasRoomForItsCaption) {
  for (int count : {12, 12345}) {
    TImgCont1Dlg dialog(view(), "IDD_IMGCONT1", nullptr, count);
    dialog.Create();
    Settle();
    QFont title = QApplication::font();
    title.setBold(true);
    const QString caption = QString("[ %1/%1 ]").arg(count);
    // The caption, the icon before it and the close button after it.
    const int needed = QFontMetrics(title).horizontalAdvance(caption) +
                       2 * dialog.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &dialog);
    EXPECT_GE(dialog.width(), needed) << count;
    dialog.close();
  }
}

// A frame sized ahead (as for a photo still being read when the frame shows) is not resized
// again when the picture comes, whether the picture fits the screen or not.
TEST_F(ScreenTest, FrameSizedAheadKeepsItsSizeWhenThePictureComes) {
  struct Resizes : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      count += e->type() == QEvent::Resize;
      return false;
    }
  };
  for (const QSize size : {QSize(300, 200), QSize(1500, 1100), QSize(320, 240)}) {
    SCOPED_TRACE(size.width());
    // As at the start: shown, then sized ahead before any event is handled.
    frame()->hide();
    view()->ReleaseImage();
    frame()->show();
    view()->FitFrameAhead(static_cast<uint32_t>(size.width()),
                          static_cast<uint32_t>(size.height()));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame()));
    Settle();
    const QSize ahead = frame()->size();
    Resizes resizes;
    frame()->installEventFilter(&resizes);
    // Appended, not "p" + string: GCC bug 105651.
    const std::string name = std::string(1, 'p').append(std::to_string(size.width())) + ".jpg";
    view()->OpenImageFile(Write(name, Gradient(size.width(), size.height()), "JPEG"));
    Settle();
    frame()->removeEventFilter(&resizes);
    ASSERT_EQ(view()->Document().ImageWidth(), size.width());
    EXPECT_EQ(frame()->size(), ahead);
    EXPECT_EQ(resizes.count, 0);
  }
}

// Counts the keys that reach a window.
struct KeysSeen : QObject {
  int count = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    count += e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease;
    return false;
  }
};

// Alt+F4 during a show: Alt alone does not end it, the desktop's close (its answer to F4)
// ends the show only, once Alt is let go; the viewer's window stays and sees no key. A key
// that ends the show is the show's alone, and a show started from its settings dialog leaves
// the dialog open.
TEST_F(ScreenTest, AltF4DuringAShowEndsTheShowOnly) {
  WritePrivateProfileString("FILEName", "1", Write("a.bmp", Gradient(30, 20), "BMP"), IniFilePath);
  KeysSeen keys;
  frame()->installEventFilter(&keys);
  view()->installEventFilter(&keys);
  auto start_show = [&] {
    view()->Command(CM_SLIDESHOW);
    auto* show = view()->findChild<SlideViewWnd*>();
    EXPECT_NE(show, nullptr);
    if (show) {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(show));
    }
    return QPointer<SlideViewWnd>(show);
  };
  QPointer<SlideViewWnd> show = start_show();
  ASSERT_TRUE(show);
  QTest::keyPress(show, Qt::Key_Alt, Qt::AltModifier);
  Settle();
  ASSERT_TRUE(show && show->isVisible()) << "Alt alone ended the show";
  show->close();  // what the desktop does on Alt+F4
  Settle();
  ASSERT_TRUE(show) << "closed while Alt was still down: its release would reach the viewer";
  QTest::keyRelease(show, Qt::Key_Alt);
  Settle();
  EXPECT_FALSE(show);
  EXPECT_TRUE(frame()->isVisible());
  EXPECT_EQ(keys.count, 0);

  // Started from the settings dialog's Run, a show ended by Enter leaves the dialog open.
  bool dialog_open = false;
  services_.on_modal = [&](QDialog& dialog) {
    dialog.findChild<QPushButton*>("519")->click();
    QPointer<SlideViewWnd> run = view()->findChild<SlideViewWnd*>();
    ASSERT_TRUE(run);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(run));
    QTest::keyPress(run, Qt::Key_Return);
    Settle();
    EXPECT_TRUE(run);
    QTest::keyRelease(run, Qt::Key_Return);
    Settle();
    EXPECT_FALSE(run);
    dialog_open = dialog.isVisible() && dialog.result() == 0;
    dialog.reject();
  };
  view()->Command(CM_SLIDESETTINGS);
  EXPECT_TRUE(dialog_open);
}

// After the conversion dialog (and its gauge) the viewer is the active window again, so its
// menu keys work at once.
TEST_F(ScreenTest, TheViewerIsActiveAgainAfterTheConversionDialog) {
  namespace fs = std::filesystem;
  const fs::path in = dir_.path() / "in", out = dir_.path() / "out";
  fs::create_directories(in);
  fs::create_directories(out);
  Write("in/a.bmp", Gradient(20, 20), "BMP");
  TProfile convert(ini::kSectionConvert, IniFilePath);
  convert.WriteString(ini::kKeyFileType, "4");
  convert.WriteString(ini::kKeyOutputFormat, "0");
  convert.WriteString(ini::kKeyInputDir, in.string());
  convert.WriteString(ini::kKeyOutputDir, out.string());
  frame()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(frame()));
  services_.on_modal = [&](QDialog& d) {
    d.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    d.findChild<QListWidget*>(QString::number(TImgChage1Dlg::idFiles))->selectAll();
    static_cast<TImgChage1Dlg&>(d).RunConversion();
  };
  view()->Command(CM_IMAGECONVERT);
  EXPECT_TRUE(fs::exists(out / "a.bmp"));
  EXPECT_TRUE(QTest::qWaitForWindowActive(frame(), 2000));
  EXPECT_EQ(QApplication::activeWindow(), frame());
}

}  // namespace
