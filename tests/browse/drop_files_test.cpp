// Files dropped on the viewer: one opens at once; several go on the timer or under the dialog;
// the interruption of the timed display; a file that cannot be read in the middle.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <string>
#include <vector>

#include "slideshow/img_cont1_dlg.h"
#include "tests/browse/browse_viewer.h"
#include "viewer/browse_state.h"
#include "viewer/program_values.h"

namespace {

using Widths = std::vector<int>;

class DropFiles : public BrowseViewerTest {
 protected:
  void SetUp() override {
    BrowseViewerTest::SetUp();
    files_ = {WriteBmp("a.bmp", 21), WriteBmp("b.bmp", 22), WriteBmp("c.bmp", 23)};
    view()->Settings().SlideSeconds = 1;
  }
  Script::Check Waits() {
    return [this] { return Waiting(); };
  }
  Script::Check Showing(int width) {
    return [this, width] { return view()->Document().ImageWidth() == width; };
  }
  // Notes the dialog's caption and the width of the picture shown.
  Script::Act Record() {
    return [this] {
      captions_.push_back(Caption());
      shown_.push_back(view()->Document().ImageWidth());
    };
  }
  std::vector<std::string> files_;
  std::vector<std::string> captions_;
  Widths shown_;
};

TEST_F(DropFiles, OneFileOpensAtOnceWhateverAutoDisplaySays) {
  for (int auto_display : {0, 1}) {
    SCOPED_TRACE(auto_display);
    view()->Settings().AutoDisplay = auto_display;
    const int width = 30 + auto_display;
    const std::string file = WriteBmp("one.bmp", width);
    bool menu_kept = false, no_dialog = false;
    Script script(view());
    script.Then(Showing(width), [&] {
      menu_kept = !MenuEmpty();
      no_dialog = dialog() == nullptr;
    });
    Drop({file});
    script.RunToEnd();
    EXPECT_TRUE(menu_kept);
    EXPECT_TRUE(no_dialog);
    EXPECT_EQ(view()->Session().DropActive, 0);
  }
}

TEST_F(DropFiles, ThreeFilesOnTheTimer) {
  view()->Settings().AutoDisplay = 1;
  QElapsedTimer clock;
  clock.start();
  std::vector<qint64> at;
  bool menu_empty = false, undocked = false, timed = false;
  Script script(view());
  script
      .Then(Showing(21),
            [&] {
              at.push_back(clock.elapsed());
              menu_empty = MenuEmpty();
              undocked = !frame()->IsToolBarDocked();
              timed = view()->Session().AutoShowRunning == 1 && dialog() == nullptr;
            })
      .Then(Showing(22), [&] { at.push_back(clock.elapsed()); })
      .Then(Showing(23), [&] { at.push_back(clock.elapsed()); });
  Drop(files_);
  script.RunToEnd();
  EXPECT_TRUE(menu_empty);
  EXPECT_TRUE(undocked);
  EXPECT_TRUE(timed);
  ASSERT_EQ(at.size(), 3u);
  // Each picture stays about SlideSeconds (1 s here). The script sees a picture up to one late
  // poll after it appeared, so the gaps measured may fall short by that much on a busy machine.
  EXPECT_GE(at[1] - at[0], 750);
  EXPECT_GE(at[2] - at[1], 750);
  EXPECT_LT(at[2] - at[0], 6000);
  // The display is over: menu and toolbar are back.
  (void)QTest::qWaitFor([this] { return !view()->Session().DropActive; }, 5000);
  EXPECT_EQ(view()->Session().DropActive, 0);
  EXPECT_EQ(view()->Session().AutoShowRunning, 0);
  EXPECT_FALSE(MenuEmpty());
  EXPECT_TRUE(frame()->IsToolBarDocked());
}

struct InterruptCase {
  const char* name;
  std::function<void(DropFiles&)> interrupt;
};

TEST_F(DropFiles, InterruptingTheTimedDisplayOpensTheDialogAtTheFileShown) {
  const InterruptCase cases[] = {
      {"Esc", [](DropFiles& t) { QTest::keyClick(t.view(), Qt::Key_Escape); }},
      {"Q", [](DropFiles& t) { QTest::keyClick(t.view(), Qt::Key_Q); }},
      {"Ctrl+Break",
       [](DropFiles& t) { QTest::keyClick(t.view(), Qt::Key_Pause, Qt::ControlModifier); }},
      {"double click",
       [](DropFiles& t) { QTest::mouseDClick(t.view()->viewport(), Qt::LeftButton); }},
  };
  view()->Settings().AutoDisplay = 1;
  for (const InterruptCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string caption;
    bool prev = false, next = false;
    int width = 0;
    Script script(view());
    // During the second wait, that is while file 2 is shown.
    script.Then(Showing(22), [&] { c.interrupt(*this); }).Then(Waits(), [&] {
      caption = Caption();
      prev = Button(902)->isEnabled();
      next = Button(901)->isEnabled();
      width = view()->Document().ImageWidth();
      QTest::keyClick(dialog(), Qt::Key_Escape);
    });
    Drop(files_);
    script.RunToEnd();
    EXPECT_EQ(caption, "[ 2/3 ]");
    EXPECT_TRUE(prev);
    EXPECT_TRUE(next);
    EXPECT_EQ(width, 22);
    (void)QTest::qWaitFor([this] { return !view()->Session().DropActive; }, 5000);
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(view()->Session().DropActive, 0);
    EXPECT_FALSE(MenuEmpty());
  }
}

TEST_F(DropFiles, WithoutAutoDisplayTheDialogOpensAtFileOne) {
  view()->Settings().AutoDisplay = 0;
  Script script(view());
  script.Then(Waits(), Record())
      .Then(Waits(), [&] { QTest::keyClick(dialog(), Qt::Key_N); })
      .Then(Waits(), Record())
      .Then(Waits(), [&] { QTest::keyClick(view(), Qt::Key_End); })
      .Then(Waits(), Record())
      .Then(Waits(), [&] { Button(903)->click(); });
  Drop(files_);
  script.RunToEnd();
  EXPECT_EQ(captions_, (std::vector<std::string>{"[ 1/3 ]", "[ 2/3 ]", "[ 3/3 ]"}));
  EXPECT_EQ(shown_, (Widths{21, 22, 23}));
}

TEST_F(DropFiles, UnreadableFileInTheMiddle) {
  view()->Settings().AutoDisplay = 0;
  WriteAll(dir_.file("bad.bmp"), std::vector<uint8_t>(40, 0x42));
  const std::vector<std::string> files = {files_[0], dir_.file("bad.bmp"), dir_.file("notes.txt"),
                                          files_[2]};
  WriteAll(files[2], {'h', 'i'});
  size_t boxes_at_bad = 0;
  Script script(view());
  script.Then(Waits(), Record())
      .Then(Waits(), [&] { QTest::keyClick(dialog(), Qt::Key_N); })
      .Then(Waits(),
            [&] {
              Record()();
              boxes_at_bad = boxes_.count();
              QTest::keyClick(dialog(), Qt::Key_N);
            })
      .Then(Waits(),
            [&] {
              Record()();
              QTest::keyClick(dialog(), Qt::Key_N);
            })
      .Then(Waits(), [&] {
        Record()();
        QTest::keyClick(dialog(), Qt::Key_Q);
      });
  Drop(files);
  script.RunToEnd();
  EXPECT_EQ(captions_, (std::vector<std::string>{"[ 1/4 ]", "[ 2/4 ]", "[ 3/4 ]", "[ 4/4 ]"}));
  // The picture before stays on screen for the file that cannot be read and for the text;
  // each of them is named in a box.
  EXPECT_EQ(shown_, (Widths{21, 21, 21, 23}));
  EXPECT_EQ(boxes_at_bad, 1u);
  ASSERT_EQ(boxes_.count(), 2u);
  EXPECT_NE(boxes_.boxes()[1].text.find(files[2]), std::string::npos);
}

// A movie among the files on the timer is browsed when its turn comes; the display waits for it,
// its menu still away, and then goes on.
TEST_F(DropFiles, MovieOnTheTimerIsBrowsedThenTheDisplayGoesOn) {
  view()->Settings().AutoDisplay = 1;
  const std::string movie = WriteMovie("m.dir", 2, 11);
  std::string caption;
  bool menu_away = false;
  Script script(view());
  script
      .Then(Waits(),
            [&] {
              caption = Caption();
              Button(903)->click();
            })
      .Then([this] { return !dialog() && view()->Document().ImageWidth() == 11; },
            [&] { menu_away = MenuEmpty(); })
      .Then(Showing(23), [] {});
  Drop({files_[0], movie, files_[2]});
  script.RunToEnd();
  EXPECT_EQ(caption, "[ 1/2 ]");
  EXPECT_TRUE(menu_away);
  EXPECT_EQ(view()->Session().DropActive, 0);
  EXPECT_FALSE(MenuEmpty());
}

// A drop while the dialog shows starts no second display; its last file opens at the end.
TEST_F(DropFiles, SecondDropWhileShowingWaitsForTheEnd) {
  view()->Settings().AutoDisplay = 0;
  const std::string other = WriteBmp("other.bmp", 60);
  std::string caption;
  Script script(view());
  script
      .Then(Waits(),
            [&] {
              Drop({other});
              Drop({other, other});
            })
      .Then(Waits(), Record())
      .Then(Waits(), [&] { QTest::keyClick(dialog(), Qt::Key_Escape); })
      // The files dropped meanwhile come next, all three under the dialog.
      .Then(Waits(), [&] { caption = dialog()->windowTitle().toStdString(); })
      .Then(Waits(), [&] { QTest::keyClick(dialog(), Qt::Key_Escape); });
  Drop(files_);
  script.RunToEnd();
  for (int i = 0; i < 10; ++i) QTest::qWait(10);
  EXPECT_EQ(shown_, (Widths{21}));
  EXPECT_EQ(caption, "[ 1/3 ]");
  EXPECT_EQ(view()->Document().ImageWidth(), 60);
}

}  // namespace
