// The show's window on the offscreen platform, its ticks driven by hand with a seeded generator.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "settings/numbered_list.h"
#include "settings/settings_keys.h"
#include "slideshow/my_bmp_file.h"
#include "slideshow/slide_state.h"
#include "slideshow/slide_texts.h"
#include "slideshow/slide_view_wnd.h"
#include "tests/support/message_recorder.h"
#include "tests/support/test_files.h"

namespace {

// Runs the show's window by hand: small one-colour pictures are written and listed in a settings
// file, the window is created, its timer is stopped, and each call of OnTimer is one tick. The
// tests then read the state, the canvas pixels and the cursor stack. A closed window is deleted
// later through the event queue, so tests hold it in a QPointer and call Settle before they expect
// it gone. The last test reads picture files without a window.
void WritePicture(const std::string& path, int w, int h, QRgb colour) {
  QImage img(w, h, QImage::Format_RGB888);
  img.fill(colour);
  ASSERT_TRUE(img.save(QString::fromStdString(path), "BMP"));
}

// Deletes what WA_DeleteOnClose queued.
void Settle() {
  for (int i = 0; i < 5; ++i) {
    QCoreApplication::processEvents();
    // processEvents does not deliver deferred deletions in this situation, so they are sent
    // explicitly. The rounds repeat for events that an earlier round queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

class SlideViewTest : public testing::Test {
 protected:
  void SetUp() override {
    ini_ = dir_.file("lumora32.ini");
    settings_.ImageSelect = 0;
    settings_.DisplayPosition = 0;
    settings_.DisplayOrder = 0;
    settings_.SlideSeconds = 1;  // T 5, S 1
    settings_.EffectMode = EffectBlindsDown;
    // A cursor of our own below the show's, so that showing it twice or never is seen.
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
  }
  void TearDown() override {
    // The window has to be gone first, because the restore below must take off the fixture's
    // cursor and not one the show still holds.
    Settle();
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "the show's cursor was left";
  }

  // Starts a show as the viewer does and stops its timer, so that the test runs the ticks.
  QPointer<SlideViewWnd> Start(const std::vector<std::string>& files) {
    WriteNumberedList(ini_, ini::kSectionFileList, files);
    auto* wnd = new SlideViewWnd(nullptr, kSlideWindowTitle, settings_, {ini_, 24, false});
    // Seeded before Create, so whatever is drawn from there on is the same in each run.
    wnd->State().Generator.Seed(11);
    wnd->Create();
    // No events are processed between Create and this line, so the timer has not ticked yet.
    wnd->Timer().stop();
    // An empty list ends the show at once, which leaves no blank cursor to check.
    if (!files.empty()) {
      EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BlankCursor);
    }
    return wnd;
  }

  void ExpectCursorBack() {
    // Checked first because the next line dereferences the pointer.
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
  }

  std::string Pic(const char* name, QRgb colour, int w = 40, int h = 20) {
    WritePicture(dir_.file(name), w, h, colour);
    return dir_.file(name);
  }

  QRgb At(const SlideViewWnd* wnd, int x, int y) const {
    // The mask drops the alpha byte, so a pixel compares directly with 0xRRGGBB.
    return wnd->Canvas()->Image().pixel(x, y) & 0xffffff;
  }

  TempDir dir_;
  std::string ini_;
  TViewSettings settings_;
  MessageRecorder boxes_;
};

TEST_F(SlideViewTest, ShowsEachPictureThroughItsEffectThenTheNext) {
  QPointer<SlideViewWnd> wnd =
      Start({Pic("a.bmp", qRgb(255, 0, 0)), Pic("b.bmp", qRgb(0, 0, 255))});
  ASSERT_TRUE(wnd);
  const QSize screen = wnd->size();
  // The top left corner of the centred 40 x 20 picture: cx + 39 is its last column and cx - 1 the
  // first one outside.
  const int cx = (screen.width() - 40) / 2, cy = (screen.height() - 20) / 2;
  wnd->OnTimer();  // tick 0: a.bmp loaded, nothing drawn yet by effect 2
  EXPECT_EQ(wnd->State().SlideIndex, 1);
  EXPECT_EQ(wnd->State().SlideTick, 1);
  EXPECT_EQ(At(wnd, cx + 5, cy + 5), 0u);
  wnd->OnTimer();  // tick 1: whole
  EXPECT_EQ(At(wnd, cx, cy), 0xff0000u);
  EXPECT_EQ(At(wnd, cx + 39, cy + 19), 0xff0000u);
  EXPECT_EQ(At(wnd, cx - 1, cy), 0u);
  for (int t = 2; t < 5; ++t) wnd->OnTimer();
  // An interval of 1 gives five ticks, 0 to 4. After the fifth the counter is back at 0, and the
  // next call loads b.bmp.
  EXPECT_EQ(wnd->State().SlideTick, 0);
  wnd->OnTimer();  // b.bmp: tick 0 blackens a's place
  EXPECT_EQ(wnd->State().SlideIndex, 2);
  EXPECT_EQ(At(wnd, cx + 5, cy + 5), 0u);
  wnd->OnTimer();
  EXPECT_EQ(At(wnd, cx + 5, cy + 5), 0x0000ffu);
  // While a box of the show is open the timer does nothing.
  wnd->State().SlideReady = 0;
  const int tick = wnd->State().SlideTick;
  wnd->OnTimer();
  EXPECT_EQ(wnd->State().SlideTick, tick);
  wnd->State().SlideReady = 1;
  EXPECT_EQ(boxes_.count(), 0u);
  wnd->close();
  Settle();
  EXPECT_FALSE(wnd);
  ExpectCursorBack();
}

// Interval 0: a new picture at every timer event, drawn whole whatever the effect.
TEST_F(SlideViewTest, AnIntervalOfZeroShowsEveryPictureWhole) {
  // Zero seconds means zero ticks per picture, so no later tick could finish an effect.
  settings_.SlideSeconds = 0;
  settings_.EffectMode = EffectFrames;
  QPointer<SlideViewWnd> wnd =
      Start({Pic("a.bmp", qRgb(255, 0, 0)), Pic("b.bmp", qRgb(0, 255, 0))});
  const int cx = (wnd->width() - 40) / 2, cy = (wnd->height() - 20) / 2;
  wnd->OnTimer();
  EXPECT_EQ(At(wnd, cx + 20, cy + 10), 0xff0000u);
  wnd->OnTimer();
  EXPECT_EQ(wnd->State().SlideIndex, 2);
  EXPECT_EQ(At(wnd, cx + 20, cy + 10), 0x00ff00u);
  wnd->close();
}

// However the show ends, the cursor comes back once: the fixture's own cursor is then on top.
TEST_F(SlideViewTest, TheCursorComesBackOnceWhateverEndsTheShow) {
  const std::string good = Pic("a.bmp", qRgb(255, 0, 0));
  const std::string text = dir_.file("notes.txt");
  WriteAll(text, {'h', 'i'});
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::function<void(SlideViewWnd*)> end;
    // The text of the one box expected; empty when the show should end without a box.
    std::string box;
  };
  const std::string cant_open = "画像ﾌｧｲﾙ(" + text + ")が開けません！！";
  const Case cases[] = {
      {"key", {good}, [](SlideViewWnd* w) { QTest::keyClick(w, Qt::Key_Space); }, ""},
      {"left click", {good}, [](SlideViewWnd* w) { QTest::mouseClick(w, Qt::LeftButton); }, ""},
      {"right click", {good}, [](SlideViewWnd* w) { QTest::mouseClick(w, Qt::RightButton); }, ""},
      {"closed by the system", {good}, [](SlideViewWnd* w) { w->close(); }, ""},
      {"unsupported entry", {good, text}, [](SlideViewWnd*) {}, cant_open},
      {"missing entry",
       {dir_.file("gone.jpg")},
       [](SlideViewWnd*) {},
       "画像ﾌｧｲﾙ(" + dir_.file("gone.jpg") + ")が開けません！！"},
      {"empty list", {}, [](SlideViewWnd*) {}, kSlideEmptyListText},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.clear();
    QPointer<SlideViewWnd> wnd = Start(c.files);
    // An empty list has already ended the show inside Start. Otherwise seven ticks are enough:
    // five show the first picture and the sixth reaches the second entry, where the unsupported
    // file stops the show.
    if (wnd && wnd->Count() > 0) {
      // Up to the failing entry, or the first picture.
      for (int t = 0; t < 7 && wnd && wnd->State().SlideReady; ++t) wnd->OnTimer();
      // A show that failed by itself has cleared SlideReady and must not be ended a second time.
      if (wnd && wnd->State().SlideReady) c.end(wnd);
    }
    Settle();
    EXPECT_FALSE(wnd);
    ExpectCursorBack();
    EXPECT_EQ(boxes_.only_text(), c.box);
    if (!c.box.empty() && c.box != kSlideEmptyListText) {
      EXPECT_EQ(boxes_.boxes()[0].caption, kSlideCantOpenCaption);
    }
  }
}

TEST_F(SlideViewTest, RandomPlacementKeepsALargerPictureAtTheCorner) {
  settings_.DisplayPosition = 1;
  // Without an effect one tick draws the whole picture.
  settings_.EffectMode = EffectNone;
  // The picture must exceed the screen both ways; with room left over, the random place would not
  // be fixed at 0, 0.
  QPointer<SlideViewWnd> wnd = Start({Pic("big.bmp", qRgb(0, 0, 255), 2000, 1200)});
  wnd->OnTimer();
  EXPECT_EQ(wnd->CurrentRect().left, 0);
  EXPECT_EQ(wnd->CurrentRect().top, 0);
  EXPECT_EQ(At(wnd, wnd->width() - 1, wnd->height() - 1), 0x0000ffu);
  wnd->close();
}

TEST(SlidePicture, IndexedAndTrueColourBlocksKeepTheirColours) {
  QImage src(3, 2, QImage::Format_RGB888);
  src.fill(qRgb(10, 20, 30));
  // The odd pixel sits in the last column of the last row, so flipped rows or swapped colour
  // channels would show. Three pixels make 9 bytes, which BMP pads to 12, so the padding is
  // covered too.
  src.setPixel(2, 1, qRgb(200, 100, 50));
  TempDir dir;
  ASSERT_TRUE(src.save(QString::fromStdString(dir.file("p.bmp")), "BMP"));
  MyBMPFile file(dir.file("p.bmp"), nullptr, TViewSettings{}, 24, false);
  ASSERT_TRUE(file.HasImage());
  // 10, 20, 30 is 0a, 14, 1e in hex, and 200, 100, 50 is c8, 64, 32.
  EXPECT_EQ(file.Picture().ToImage().pixel(0, 0) & 0xffffff, 0x0a141eu);
  EXPECT_EQ(file.Picture().ToImage().pixel(2, 1) & 0xffffff, 0xc86432u);
  MyBMPFile reduced(dir.file("p.bmp"), nullptr, TViewSettings{}, 8, false);
  ASSERT_TRUE(reduced.HasImage());
  EXPECT_EQ(reduced.Dib()->BitsPerPixel(), 8);
  const QRgb near =
      reduced.Picture().ToImage().pixel(2, 1);  // the median cut keeps 5 bits a channel
  // Five bits a channel leave steps of 8, hence the tolerance.
  EXPECT_NEAR(qRed(near), 200, 8);
  EXPECT_NEAR(qGreen(near), 100, 8);
  EXPECT_NEAR(qBlue(near), 50, 8);
}

}  // namespace
