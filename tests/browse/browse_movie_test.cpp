// Browsing generated movies and projectors in the viewer: the dialog's caption and buttons, the
// clamping of go-to, the viewer's keys and mouse, close versus quit, the menu and toolbar.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "movie/cast_list.h"
#include "platform/message_box.h"
#include "settings/profile.h"
#include "settings/settings_keys.h"
#include "slideshow/img_cont1_dlg.h"
#include "tests/browse/browse_viewer.h"
#include "tests/fixtures/movie_fixture.h"
#include "tests/fixtures/sample_movies.h"
#include "viewer/browse_state.h"
#include "viewer/command_ids.h"
#include "viewer/instance_link.h"
#include "viewer/program_values.h"
#include "viewer/user_message.h"
#include "viewer/view_path.h"

namespace {

using Widths = std::vector<int>;

class BrowseMovie : public BrowseViewerTest {
 protected:
  // Records the width of the picture on screen whenever the loop waits.
  Script::Act Record() {
    return [this] { shown_.push_back(view()->Document().ImageWidth()); };
  }
  Script::Check Waits() {
    return [this] { return Waiting(); };
  }
  void GotoByPrompt(long number) {
    TImgCont1Dlg::SetNumberPrompt([number](QWidget*, int32_t) { return number; });
    Button(904)->click();
  }
  Widths shown_;
};

TEST_F(BrowseMovie, OneBitmap) {
  const std::string movie = WriteMovie("one.dir", 1, 16);
  Script script(view());
  bool prev_enabled = true, next_enabled = true, menu_empty = false, docked = true;
  bool can_close = true, dialog_flag = false;
  std::string caption;
  script
      .Then(Waits(),
            [&] {
              caption = Caption();
              prev_enabled = Button(902)->isEnabled();
              next_enabled = Button(901)->isEnabled();
              menu_empty = MenuEmpty();
              docked = frame()->IsToolBarDocked();
              can_close = view()->CanClose();
              dialog_flag = BrowseDialogOpen == 1;
              frame()->close();  // refused while browsing
              QTest::keyClick(view(), Qt::Key_PageUp);
            })
      .Then(Waits(), [&] { QTest::keyClick(dialog(), Qt::Key_N); })
      .Then(Waits(), [&] { QTest::keyClick(view(), Qt::Key_PageDown); })
      .Then(Waits(), [&] { GotoByPrompt(5); })
      .Then(Waits(), Record())
      .Then(Waits(), [&] { QTest::keyClick(dialog(), Qt::Key_Escape); });
  script.Start();
  view()->OpenImageFile(movie);
  script.RunToEnd();
  EXPECT_EQ(caption, "[ 1/1 ]");
  EXPECT_FALSE(prev_enabled);
  EXPECT_FALSE(next_enabled);
  EXPECT_TRUE(menu_empty);
  EXPECT_FALSE(docked);
  EXPECT_FALSE(can_close);
  EXPECT_TRUE(dialog_flag);
  EXPECT_EQ(shown_, (Widths{16}));
  // Ended: the dialog is gone, the menu and toolbar are back, the frame is still there.
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(BrowseDialogOpen, 0);
  EXPECT_FALSE(MenuEmpty());
  EXPECT_TRUE(frame()->IsToolBarDocked());
  EXPECT_TRUE(frame()->isVisible());
  EXPECT_EQ(view()->Document().ImageWidth(), 16);
  EXPECT_EQ(frame()->windowTitle().toStdString(), "Lumora - " + movie + "(16*9,256色)");
  EXPECT_EQ(boxes_.count(), 0u);
}

struct GotoCase {
  const char* name;
  long number;
  int width;
};

TEST_F(BrowseMovie, GotoIsClampedIntoTheMovie) {
  const GotoCase cases[] = {{"0 shows the first", 0, 11},
                            {"2 shows the second", 2, 12},
                            {"the count shows the last", 3, 13},
                            {"beyond the count shows the last", 99, 13},
                            {"far beyond", 999999999, 13}};
  const std::string movie = WriteMovie("three.dxr", 3, 11, false);
  for (const GotoCase& c : cases) {
    SCOPED_TRACE(c.name);
    shown_.clear();
    Script script(view());
    script
        .Then(Waits(), [&] { QTest::keyClick(view(), Qt::Key_End); })  // from the last
        .Then(Waits(), [&] { GotoByPrompt(c.number); })
        .Then(Waits(), Record())
        .Then(Waits(), [&] { QTest::keyClick(dialog(), Qt::Key_Q); });
    script.Start();
    view()->OpenImageFile(movie);
    script.RunToEnd();
    EXPECT_EQ(shown_, (Widths{c.width}));
  }
}

struct KeyStep {
  const char* what;
  std::function<void(BrowseMovie&)> act;
  int width;
  bool prev, next;
};

TEST_F(BrowseMovie, KeysAndMouseOfTheViewer) {
  const KeyStep steps[] = {
      {"Page Up goes forward", [](BrowseMovie& t) { QTest::keyClick(t.view(), Qt::Key_PageUp); },
       12, true, true},
      {"Space", [](BrowseMovie& t) { QTest::keyClick(t.view(), Qt::Key_Space); }, 13, true, false},
      {"Next at the last stays", [](BrowseMovie& t) { QTest::keyClick(t.view(), Qt::Key_Right); },
       13, true, false},
      {"Page Down goes back", [](BrowseMovie& t) { QTest::keyClick(t.view(), Qt::Key_PageDown); },
       12, true, true},
      {"Home is the first", [](BrowseMovie& t) { QTest::keyClick(t.view(), Qt::Key_Home); }, 11,
       false, true},
      {"Left click is next",
       [](BrowseMovie& t) { QTest::mouseClick(t.view()->viewport(), Qt::LeftButton); }, 12, true,
       true},
      {"Right click is previous",
       [](BrowseMovie& t) { QTest::mouseClick(t.view()->viewport(), Qt::RightButton); }, 11, false,
       true},
      {"C is the last", [](BrowseMovie& t) { QTest::keyClick(t.view(), Qt::Key_C); }, 13, true,
       false},
      {"P in the dialog", [](BrowseMovie& t) { QTest::keyClick(t.dialog(), 'p'); }, 12, true, true},
      {"Enter in the dialog is next",
       [](BrowseMovie& t) {
         t.Button(901)->setFocus();
         QTest::keyClick(t.dialog(), Qt::Key_Return);
       },
       13, true, false},
  };
  const std::string movie = WriteMovie("keys.dir", 3, 11);
  std::vector<std::string> failures;
  Script script(view());
  for (const KeyStep& s : steps) {
    script.Then(Waits(), [&, s] { s.act(*this); }).Then(Waits(), [&, s] {
      if (view()->Document().ImageWidth() != s.width || Button(902)->isEnabled() != s.prev ||
          Button(901)->isEnabled() != s.next)
        failures.push_back(std::string(s.what) + ": width " +
                           std::to_string(view()->Document().ImageWidth()));
    });
  }
  script.Then(Waits(), [&] { QTest::keyClick(view(), Qt::Key_Escape); });
  script.Start();
  view()->OpenImageFile(movie);
  script.RunToEnd();
  EXPECT_TRUE(failures.empty()) << ::testing::PrintToString(failures);
  EXPECT_EQ(view()->Band().CropArmed, 0);  // the right click took no part in the selection
}

TEST_F(BrowseMovie, CloseButtonGoesOnToTheNextMovieOfAProjector) {
  const std::string exe = WriteProjector("proj.exe", {2, 3});
  std::vector<std::string> captions;
  Script script(view());
  script.Then(Waits(), [&] { captions.push_back(Caption()); })
      .Then(Waits(), Record())
      .Then(Waits(), [&] { Button(903)->click(); })
      .Then(Waits(), [&] { captions.push_back(Caption()); })
      .Then(Waits(), Record())
      .Then(Waits(), [&] { QTest::keyClick(view(), Qt::Key_End); })
      .Then(Waits(), Record())
      .Then(Waits(), [&] { dialog()->close(); });  // the close box: the scan goes on to its end
  script.Start();
  view()->OpenImageFile(exe);
  script.RunToEnd();
  EXPECT_EQ(captions, (std::vector<std::string>{"[ 1/2 ]", "[ 1/3 ]"}));
  EXPECT_EQ(shown_, (Widths{20, 30, 32}));
  EXPECT_EQ(view()->Session().ProjectorScan, 0);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_FALSE(MenuEmpty());
  EXPECT_EQ(boxes_.count(), 0u);  // the false tags in the projector show nothing
}

TEST_F(BrowseMovie, QuitInTheDialogEndsTheScan) {
  struct Case {
    const char* name;
    std::function<void(BrowseMovie&)> quit;
    Widths shown;
  } const cases[] = {
      {"Esc in the dialog",
       [](BrowseMovie& t) { QTest::keyClick(t.dialog(), Qt::Key_Escape); },
       {20}},
      {"q in the dialog", [](BrowseMovie& t) { QTest::keyClick(t.dialog(), 'q'); }, {20}},
      // The viewer's own quit keys end only the current movie.
      {"Esc in the viewer",
       [](BrowseMovie& t) { QTest::keyClick(t.view(), Qt::Key_Escape); },
       {20, 30}},
  };
  const std::string exe = WriteProjector("proj.exe", {2, 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    shown_.clear();
    Script script(view());
    script.Then(Waits(), Record()).Then(Waits(), [&] { c.quit(*this); });
    if (c.shown.size() > 1)
      script.Then(Waits(), Record()).Then(Waits(), [&] { Button(903)->click(); });
    script.Start();
    view()->OpenImageFile(exe);
    script.RunToEnd();
    EXPECT_EQ(shown_, c.shown);
    EXPECT_EQ(dialog(), nullptr);
  }
}

// The wait blocks for events: a second of browsing costs next to no processor time.
TEST_F(BrowseMovie, WaitingUsesNoProcessor) {
  const std::string movie = WriteMovie("idle.dir", 2, 11);
  QElapsedTimer wall;
  std::clock_t cpu_start = 0, cpu_end = 0;
  Script script(view());
  script
      .Then(Waits(),
            [&] {
              wall.start();
              cpu_start = std::clock();
            })
      .Then([&] { return wall.elapsed() >= 1000; }, [&] { cpu_end = std::clock(); })
      .Then(Waits(), [&] { QTest::keyClick(dialog(), Qt::Key_Escape); });
  script.Start();
  view()->OpenImageFile(movie);
  script.RunToEnd();
  const double cpu_ms = 1000.0 * static_cast<double>(cpu_end - cpu_start) / CLOCKS_PER_SEC;
  EXPECT_LT(cpu_ms, 250.0);
}

TEST_F(BrowseMovie, SecondOpenWhileBrowsingIsRefused) {
  const std::string first = WriteMovie("a.dir", 2, 11);
  const std::string second = WriteMovie("b.dir", 2, 40);
  const std::string still = WriteBmp("c.bmp", 50);
  TImgCont1Dlg* first_dialog = nullptr;
  Script script(view());
  script
      .Then(Waits(),
            [&] {
              first_dialog = dialog();
              view()->OpenImageFile(second);  // returns at once
              Drop({still, still});
            })
      .Then(Waits(), Record())
      .Then(Waits(), [&] { QTest::keyClick(dialog(), Qt::Key_Escape); });
  script.Start();
  view()->OpenImageFile(first);
  script.RunToEnd();
  EXPECT_EQ(shown_, (Widths{11}));
  EXPECT_NE(first_dialog, nullptr);
  EXPECT_EQ(dialog(), nullptr);
}

// Closing the program while browsing is refused; the browsing and its dialog go on.
TEST_F(BrowseMovie, ClosingTheProgramWhileBrowsingIsRefused) {
  const std::string movie = WriteMovie("stay.dir", 2, 11);
  bool closed = true, still_browsing = false;
  Script script(view());
  script.Then(Waits(), [&] {
    closed = frame()->close();
    QApplication::processEvents();
    still_browsing = frame()->isVisible() && dialog() && dialog()->isVisible();
    QTest::keyClick(dialog(), Qt::Key_Escape);
  });
  script.Start();
  view()->OpenImageFile(movie);
  script.RunToEnd();
  EXPECT_FALSE(closed);
  EXPECT_TRUE(still_browsing);
  EXPECT_TRUE(frame()->close());
}

TEST_F(BrowseMovie, ViewerGoingAwayEndsBrowsingAndTheDialog) {
  const std::string movie = WriteMovie("gone.dir", 3, 11);
  Script script(view());
  script.Then(Waits(), [&] { frame()->hide(); });
  script.Start();
  view()->OpenImageFile(movie);
  script.RunToEnd();
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(BrowseDialogOpen, 0);
}

// A file handed over while a movie is browsed waits for the end of browsing, then opens.
TEST_F(BrowseMovie, FileHandedOverWhileBrowsingOpensAfterwards) {
  const std::string sent = WriteBmp("sent.bmp", 44);
  TProfile(ini::kSectionSendFName, IniFilePath).WriteString(ini::kKeySendFName, sent);
  const std::string movie = WriteMovie("m.dir", 2, 11);
  Script script(view());
  script
      .Then(Waits(),
            [&] {
              SendUserMessage(frame(), UM_OPENSENTFILE);
              SendUserMessage(view(), UM_OPENSENTFILE);
            })
      .Then(Waits(), Record())
      .Then(Waits(), [&] { QTest::keyClick(dialog(), Qt::Key_Escape); });
  script.Start();
  view()->OpenImageFile(movie);
  script.RunToEnd();
  EXPECT_EQ(shown_, (Widths{11}));
  EXPECT_EQ(view()->Document().ImageWidth(), 44);
  EXPECT_EQ(frame()->windowTitle().toStdString(), "Lumora - " + sent + "(44*7,FULL COLOR)");
  EXPECT_TRUE(view()->Session().Queued().empty());
}

// A file handed over and files dropped while a movie is browsed open after it, in the order
// they came.
TEST_F(BrowseMovie, FilesHandedOverAndDroppedWhileBrowsingOpenAfterwardsInOrder) {
  const std::string sent = dir_.file("sent.bmp"), still = WriteBmp("still.bmp", 30);
  WriteAll(sent, {'B', 'M', 1, 2, 3});  // its box tells that it was opened
  TProfile(ini::kSectionSendFName, IniFilePath).WriteString(ini::kKeySendFName, sent);
  const std::string movie = WriteMovie("m.dir", 2, 11);
  view()->Settings().SlideSeconds = 0;
  Script script(view());
  script
      .Then(Waits(),
            [&] {
              SendUserMessage(view(), UM_OPENSENTFILE);
              Drop({still, still});
            })
      .Then(Waits(), [&] { QTest::keyClick(dialog(), Qt::Key_Escape); });
  script.Start();
  view()->OpenImageFile(movie);
  script.RunToEnd();
  QApplication::processEvents();
  EXPECT_EQ(boxes_.count(), 1u);  // the sent file's
  EXPECT_EQ(view()->Document().Name(), still);
  EXPECT_TRUE(view()->Session().Queued().empty());
}

// The instance link's hand-over and a drop while a movie is browsed join the session's queue
// and open after it, in the order they came: here as a drop of the two, under the dialog.
TEST_F(BrowseMovie, LinkHandOverAndDropDuringABrowseOpenAfterItInOrder) {
  const std::string sent = WriteBmp("sent.bmp", 44), dropped = WriteBmp("dropped.bmp", 30);
  const std::string movie = WriteMovie("m.dir", 2, 11);
  const auto* link = view()->findChild<TInstanceLink*>();
  ASSERT_NE(link, nullptr);
  view()->Settings().AutoDisplay = 0;
  bool handed = false;
  std::vector<std::string> queued, captions;
  const auto record = [&] {
    captions.push_back(Caption());
    Record()();
  };
  Script script(view());
  script.Then(Waits(), [&] { handed = HandOverFiles(link->Address(), {sent}, IniFilePath); })
      .Then([&] { return view()->Session().Queued().size() == 1; }, [&] { Drop({dropped}); })
      .Then([&] { return view()->Session().Queued().size() == 2; },
            [&] {
              queued = view()->Session().Queued();
              Record()();
              QTest::keyClick(dialog(), Qt::Key_Escape);
            })
      .Then(Waits(),
            [&] {
              record();
              QTest::keyClick(dialog(), Qt::Key_N);
            })
      .Then(Waits(), [&] {
        record();
        QTest::keyClick(dialog(), Qt::Key_Escape);
      });
  script.Start();
  view()->OpenImageFile(movie);
  script.RunToEnd();
  EXPECT_TRUE(handed);
  EXPECT_EQ(queued, (std::vector<std::string>{sent, dropped}));
  EXPECT_EQ(shown_, (Widths{11, 44, 30}));
  EXPECT_EQ(captions, (std::vector<std::string>{"[ 1/2 ]", "[ 2/2 ]"}));
  EXPECT_TRUE(view()->Session().Queued().empty());
  EXPECT_FALSE(MenuEmpty());
}

// A message box of an open runs its own event loop: a file handed over or dropped meanwhile is
// not opened inside the open that is still on its way, but after it, all of them in order.
TEST_F(BrowseMovie, FilesArrivingDuringAMessageBoxWaitForTheOpen) {
  const std::string sent = WriteBmp("sent.bmp", 44), still = WriteBmp("still.bmp", 30);
  TProfile(ini::kSectionSendFName, IniFilePath).WriteString(ini::kKeySendFName, sent);
  const std::string bad = dir_.file("bad.bmp");
  WriteAll(bad, {'B', 'M', 1, 2, 3});
  struct Arrivals {
    BrowseMovie* test;
    std::string still;
    int boxes = 0;
  } arrivals{this, still};
  void* previous_context = nullptr;
  const LmMessageHandler previous = lm_set_message_handler(
      [](void* context, const char*, const char*, unsigned) {
        auto* a = static_cast<Arrivals*>(context);
        if (a->boxes++ == 0) {
          SendUserMessage(a->test->view(), UM_OPENSENTFILE);
          a->test->Drop({a->still, a->still});
          QApplication::processEvents();
        }
        return int{LM_IDOK};
      },
      &arrivals, &previous_context);
  view()->Settings().SlideSeconds = 0;
  view()->OpenImageFile(bad);
  ASSERT_TRUE(QTest::qWaitFor([this] { return view()->Session().Idle(); }));
  lm_set_message_handler(previous, previous_context, nullptr);
  EXPECT_EQ(arrivals.boxes, 1);
  EXPECT_EQ(view()->Document().ImageWidth(), 30);
  EXPECT_EQ(view()->Document().Name(), still);
  SendUserMessage(view(), UM_OPENSENTFILE);
  EXPECT_EQ(view()->Document().ImageWidth(), 44);
}

// Members of no pixels between ordinary ones, at each depth: browsing never stops at them.
TEST_F(BrowseMovie, EmptyMembersNeverCrash) {
  for (int depth : {1, 8, 16, 32}) {
    SCOPED_TRACE(depth);
    movie_fixture::MovieLayout desc;
    for (uint16_t w : {uint16_t{11}, uint16_t{0}, uint16_t{12}}) {
      movie_fixture::BitmapLayout b;
      b.width = w;
      b.height = w ? 9 : 0;
      b.depth = depth;
      desc.bitmaps.push_back(b);
    }
    const std::string movie = dir_.file("empty" + std::to_string(depth) + ".dir");
    WriteAll(movie, movie_fixture::BuildMovie(desc));
    shown_.clear();
    Script script(view());
    script.Then(Waits(), Record())
        .Then(Waits(), [&] { QTest::keyClick(dialog(), Qt::Key_N); })
        .Then(Waits(), Record())
        .Then(Waits(), [&] { QTest::keyClick(dialog(), Qt::Key_N); })
        .Then(Waits(), Record())
        .Then(Waits(), [&] { QTest::keyClick(dialog(), Qt::Key_Escape); });
    script.Start();
    view()->OpenImageFile(movie);
    script.RunToEnd();
    EXPECT_EQ(dialog(), nullptr);
    // The empty member is left out of the list: two pictures, the second shown to the end.
    EXPECT_EQ(shown_, (Widths{11, 12, 12}));
    EXPECT_EQ(boxes_.count(), 0u);
  }
}

// Opened from the menu, the movie is browsed while the menu that was clicked is taken away; the
// menu comes back whole when browsing ends.
TEST_F(BrowseMovie, OpenedFromTheMenuThatBrowsingTakesAway) {
  services_.files = {WriteMovie("menu.dir", 2, 11)};
  QMenu* file_menu = frame()->menuBar()->actions().value(0)->menu();
  ASSERT_NE(file_menu, nullptr);
  bool menu_empty = false;
  Script script(view());
  script.Then(Waits(), [&] {
    menu_empty = MenuEmpty();
    Record()();
    QTest::keyClick(dialog(), Qt::Key_Escape);
  });
  script.Start();
  file_menu->popup(frame()->mapToGlobal(QPoint(0, 0)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(file_menu));
  const QRect item = file_menu->actionGeometry(frame()->Action(CM_IMAGEOPEN));
  QTest::mouseClick(file_menu, Qt::LeftButton, {}, item.center());
  script.RunToEnd();
  EXPECT_TRUE(menu_empty);
  EXPECT_EQ(shown_, (Widths{11}));
  EXPECT_EQ(dialog(), nullptr);
  ASSERT_FALSE(MenuEmpty());
  EXPECT_EQ(frame()->menuBar()->actions().size(), 6);
}

TEST_F(BrowseMovie, DroppedMovieIsBrowsed) {
  const std::string movie = WriteMovie("dropped.dir", 2, 11);
  std::string caption;
  bool menu_empty = false;
  Script script(view());
  script
      .Then(Waits(),
            [&] {
              caption = Caption();
              menu_empty = MenuEmpty();
              QTest::keyClick(view(), Qt::Key_PageUp);
            })
      .Then(Waits(), Record())
      .Then(Waits(), [&] { Button(903)->click(); });
  Drop({movie});
  script.RunToEnd();
  EXPECT_EQ(caption, "[ 1/2 ]");
  EXPECT_TRUE(menu_empty);
  EXPECT_EQ(shown_, (Widths{12}));
  (void)QTest::qWaitFor([this] { return !view()->Session().DropActive; }, 5000);
  EXPECT_EQ(view()->Session().DropActive, 0);
  EXPECT_FALSE(MenuEmpty());
}

// Cast files open by their own names and are browsed like movies; the real Director 10 cast
// holds one 17 x 17 member, and a cast of no bitmaps says so as an empty movie does.
TEST_F(BrowseMovie, CastFilesAreBrowsedLikeMovies) {
  LUMORA_REQUIRE_TESTDATA();
  const std::string cast = dir_.file("ImgCast.cxt");
  std::filesystem::copy_file(TestDataDir() / "director" / "lingoengine" / "ImgCast.cst", cast);
  view()->Settings().DxrWidth = 4;
  view()->Settings().DxrHeight = 4;
  std::string caption;
  Script script(view());
  script.Then(Waits(), [&] {
    caption = Caption();
    QTest::keyClick(dialog(), Qt::Key_Escape);
  });
  script.Start();
  view()->OpenImageFile(cast);
  script.RunToEnd();
  EXPECT_EQ(caption, "[ 1/1 ]");
  EXPECT_EQ(view()->Document().ImageWidth(), 17);
  EXPECT_EQ(boxes_.count(), 0u) << boxes_.only_text();
}

TEST_F(BrowseMovie, ACastOfNoBitmapsIsAnEmptyMovie) {
  const std::string before = WriteBmp("before.bmp", 40);
  view()->OpenImageFile(before);
  // A cast of one palette member and no bitmap.
  movie_fixture::MovieLayout layout;
  layout.palettes.push_back({{{10, 20, 30}, {40, 50, 60}}});
  const std::string empty = dir_.file("empty.cst");
  WriteAll(empty, movie_fixture::BuildMovie(layout));
  boxes_.clear();
  view()->OpenImageFile(empty);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_NE(boxes_.boxes()[0].text.find(empty), std::string::npos) << boxes_.boxes()[0].text;
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_EQ(view()->Document().ImageWidth(), 40);
  EXPECT_FALSE(MenuEmpty());
}

TEST_F(BrowseMovie, UnreadableMoviesShowTheirMessage) {
  MessageRecorder boxes;
  view()->OpenImageFile(dir_.file("missing.dir"));
  EXPECT_EQ(boxes.only_text(), "can't open " + dir_.file("missing.dir") + "\n");
  boxes.clear();
  WriteAll(dir_.file("junk.dxr"), std::vector<uint8_t>(100, 'x'));
  view()->OpenImageFile(dir_.file("junk.dxr"));
  EXPECT_EQ(boxes.count(), 1u);
  EXPECT_EQ(dialog(), nullptr);
  EXPECT_FALSE(MenuEmpty());
  // A projector without movies ends its scan and says so.
  boxes.clear();
  WriteAll(dir_.file("plain.exe"), std::vector<uint8_t>(5000, 'M'));
  view()->OpenImageFile(dir_.file("plain.exe"));
  EXPECT_NE(boxes.only_text().find(dir_.file("plain.exe")), std::string::npos);
  EXPECT_NE(boxes.only_text().find("ムービーが見つかりません"), std::string::npos);
  EXPECT_EQ(view()->Session().ProjectorScan, 0);
}

}  // namespace

namespace {

// No member larger than the minimum size: the picture and caption before stay, and a box names
// the file, the size and where to change it.
TEST_F(BrowseMovie, NothingToShowSaysWhereTheMinimumSizeIsSet) {
  const std::string before = WriteBmp("before.bmp", 40);
  view()->OpenImageFile(before);
  const std::string title = frame()->windowTitle().toStdString();
  view()->Settings().DxrWidth = 250;
  view()->Settings().DxrHeight = 250;
  for (const std::string& file :
       {WriteMovie("small.dir", 3, 11), WriteProjector("small.exe", {2, 1})}) {
    SCOPED_TRACE(file);
    boxes_.clear();
    view()->OpenImageFile(file);
    ASSERT_EQ(boxes_.count(), 1u);
    const std::string& text = boxes_.boxes()[0].text;
    for (const std::string& part : {file, std::string("250 × 250"), std::string("ﾃﾞｨﾚｸﾀ有効画素")})
      EXPECT_NE(text.find(part), std::string::npos) << text;
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_EQ(frame()->windowTitle().toStdString(), title);
    EXPECT_EQ(view()->Document().ImageWidth(), 40);
    EXPECT_FALSE(MenuEmpty());
  }
}

// The sample projector of moviegen at the viewer's default minimum size: CLOSE on its first
// movie shows the second; Esc in the dialog ends the scan at the first.
TEST_F(BrowseMovie, SampleProjectorShowsItsSecondMovieAfterClose) {
  const std::string exe = dir_.file("sample.exe");
  WriteAll(exe, movie_fixture::BuildProjector(movie_fixture::SampleProjector()).bytes);
  view()->Settings().DxrWidth = 250;
  view()->Settings().DxrHeight = 250;
  std::vector<std::string> captions;
  Script script(view());
  script.Then(Waits(), [&] { captions.push_back(Caption()); })
      .Then(Waits(), [&] { Button(903)->click(); })
      .Then(Waits(), [&] { captions.push_back(Caption()); })
      .Then(Waits(), [&] { Button(903)->click(); });
  script.Start();
  view()->OpenImageFile(exe);
  script.RunToEnd();
  EXPECT_EQ(captions, (std::vector<std::string>{"[ 1/5 ]", "[ 1/2 ]"}));
  EXPECT_EQ(view()->CurrentDib()->BitsPerPixel(), 24);  // the second movie's 24-bit member
  EXPECT_EQ(boxes_.count(), 0u);

  captions.clear();
  Script quit(view());
  quit.Then(Waits(), [&] { captions.push_back(Caption()); }).Then(Waits(), [&] {
    QTest::keyClick(dialog(), Qt::Key_Escape);
  });
  quit.Start();
  view()->OpenImageFile(exe);
  quit.RunToEnd();
  EXPECT_EQ(captions, (std::vector<std::string>{"[ 1/5 ]"}));
  EXPECT_EQ(view()->CurrentDib()->BitsPerPixel(), 8);  // still the first movie's first member
  EXPECT_EQ(view()->Session().ProjectorScan, 0);
  EXPECT_EQ(dialog(), nullptr);
}

}  // namespace
