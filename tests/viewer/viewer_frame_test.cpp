// The frame at start-up: title, menu, toolbar and its hints, the toolbar toggle, the
// command-line file.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <cctype>
#include <filesystem>

#include "platform/install_dirs.h"
#include "resources/menu_resource.h"
#include "resources/pictures.h"
#include "settings/profile.h"
#include "tests/support/both_languages.h"
#include "tests/support/test_files.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/program_values.h"
#include "viewer/user_message.h"
#include "viewer/view_path.h"

namespace {

// The letter after a single "&", upper-cased; 0 without one.
char Mnemonic(const std::string& text) {
  // Testing i + 1 against the size keeps the look-ahead in range: an empty text never enters the
  // loop and a trailing "&" is ignored.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    // toupper is undefined for negative values, which the bytes of Japanese text can be as plain
    // char; hence the cast to unsigned char.
    if (text[i + 1] != '&')
      return static_cast<char>(std::toupper(static_cast<unsigned char>(text[i + 1])));
    // A doubled "&" is a literal one, so both are stepped over: "A&&B&C" gives 'C', not 'B'.
    ++i;
  }
  return 0;
}

// Walks the menu bar as the resource lists it: popups, sub-popups, separators and items.
void CollectMenu(const QList<QAction*>& actions, std::vector<MenuItemResource>& out,
                 std::vector<std::string>& texts, bool top) {
  // Each entry pushed to `out` has its text pushed to `texts`, so one index serves both. The
  // resource's own text pointer stays null because the texts travel separately.
  for (QAction* a : actions) {
    if (a->menu()) {
      texts.push_back(a->text().toStdString());
      out.push_back({top ? MenuKind::kPopup : MenuKind::kSubPopup, 0, nullptr});
      CollectMenu(a->menu()->actions(), out, texts, false);
      // Only nested popups get an end entry; a popup of the menu bar ends where the next one
      // starts or the list stops.
      if (!top) {
        out.push_back({MenuKind::kEndSubPopup, 0, nullptr});
        texts.push_back("");
      }
    } else if (a->isSeparator()) {
      out.push_back({MenuKind::kSeparator, 0, nullptr});
      texts.push_back("");
    } else {
      out.push_back({MenuKind::kItem, a->data().toInt(), nullptr});
      texts.push_back(a->text().toStdString());
    }
  }
}

}  // namespace

TEST_F(ViewerTest, StartsWithTitleAndNoImage) {
  // At start-up the title is the bare program name, although the document already has its untitled
  // name.
  EXPECT_EQ(Title(), "Lumora");
  EXPECT_EQ(view()->Document().Name(), "(無題)");
  EXPECT_EQ(view()->CurrentDib(), nullptr);
  EXPECT_EQ(MainFrame, frame());
  EXPECT_EQ(CmdLineFile, "");
  EXPECT_FALSE(frame()->windowIcon().isNull());
  EXPECT_EQ(boxes_.count(), 0u);
}

TEST_F(ViewerTest, MenuMatchesTheResourceTextsAndIds) {
  std::vector<MenuItemResource> kinds;
  std::vector<std::string> texts;
  CollectMenu(frame()->menuBar()->actions(), kinds, texts, true);
  const auto menu = LumoraMenu();
  // Stops the test on a length mismatch, as the loop indexes all three lists by the menu's size.
  ASSERT_EQ(kinds.size(), menu.size());
  for (size_t i = 0; i < menu.size(); ++i) {
    EXPECT_EQ(kinds[i].kind, menu[i].kind) << i;
    EXPECT_EQ(kinds[i].id, menu[i].id) << i;
    // Separators and end entries were collected with an empty text, so just their kind and id are
    // compared.
    if (menu[i].kind != MenuKind::kSeparator && menu[i].kind != MenuKind::kEndSubPopup) {
      EXPECT_EQ(texts[i], Tr(menu[i].text)) << i;
      // The same Alt keys in every language.
      EXPECT_EQ(Mnemonic(texts[i]), Mnemonic(menu[i].text)) << texts[i];
    }
  }
  // A few entries spelled out, so that the table and the catalogue are checked too.
  const struct {
    int id;
    const char *japanese, *english;
  } spelled[] = {{24332, "画像ﾌｧｲﾙを開く(&O)...", "&Open Image File..."},
                 {123, "等倍\u3000(&1)", "Full Size (&1)"},
                 {24310, "終了(&X)", "E&xit"},
                 {305, "環境設定(&K)", "Wor&king Environment"},
                 {203, "バージョン情報(&A)...", "&About Lumora..."}};
  // Looks each action up by command id, so these checks don't depend on its place in the menu.
  for (const auto& e : spelled)
    EXPECT_EQ(frame()->Action(e.id)->text().toStdString(), InUiLanguage(e.japanese, e.english));
}

TEST_F(ViewerTest, ToolbarHasTheTwelvePositionsAndHints) {
  QToolBar* bar = frame()->ToolBar;
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->windowTitle().toStdString(), "メインツールバー");
  EXPECT_EQ(bar->objectName().toStdString(), "120");
  EXPECT_EQ(frame()->toolBarArea(bar), Qt::TopToolBarArea);
  std::vector<int> order;
  // Actions without an id count as 0, so the gaps and their number are compared along with the
  // order of the buttons.
  for (QAction* a : bar->actions()) order.push_back(a->data().isValid() ? a->data().toInt() : 0);
  const std::vector<int> expected = {24332, 0, 116, 0, 0, 306, 0, 0, 117, 0, 303, 308, 0, 0, 201};
  EXPECT_EQ(order, expected);
  const std::pair<int, const char*> hints[] = {
      {116, "画像ファイルの保存"}, {117, "画像の一括変換"}, {303, "ｽﾗｲﾄﾞｼｮｰの実行"},
      {306, "表示画像の印刷"},     {308, "一覧表示"},       {24332, "画像ファイルを開く"}};
  for (const auto& [id, hint] : hints)
    EXPECT_EQ(frame()->Action(id)->toolTip().toStdString(), hint) << id;
  EXPECT_EQ(bar->iconSize(), QSize(20, 20));
  for (QAction* a : bar->actions()) {
    // Gaps carry no id and need no icon.
    if (a->data().isValid()) {
      EXPECT_FALSE(a->icon().isNull()) << a->data().toInt();
    }
  }
}

TEST_F(ViewerTest, ToolbarHidesAndComesBack) {
  // Held across both toggles: the toolbar must be hidden and shown again as the same object, not
  // deleted and rebuilt, which the last check compares.
  QToolBar* bar = frame()->ToolBar;
  ASSERT_TRUE(frame()->IsToolBarDocked());
  frame()->ToggleToolBar();
  Settle();
  EXPECT_FALSE(frame()->IsToolBarDocked());
  EXPECT_FALSE(bar->isVisible());
  frame()->ToggleToolBar();
  Settle();
  EXPECT_TRUE(frame()->IsToolBarDocked());
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(frame()->ToolBar, bar);
}

TEST_F(ViewerTest, MenuCanBeTakenAwayAndGivenBack) {
  frame()->RemoveMenu();
  EXPECT_TRUE(frame()->menuBar()->actions().isEmpty());
  frame()->AssignMenu();
  // Counts the popups of the bar itself, not the items inside them.
  EXPECT_EQ(frame()->menuBar()->actions().size(), 6);
}

TEST(CommandLine, ArgumentsAreJoinedWithSingleBlanks) {
  char a0[] = "lumora32", a1[] = "/My Pictures/a", a2[] = "b.jpg", a3[] = "c";
  // None of these arrays ends in a null pointer, so the join has to go by the count, which
  // includes the program name that is left out of the result.
  char* two[] = {a0, a1, a2};
  char* none[] = {a0};
  char* three[] = {a0, a1, a2, a3};
  EXPECT_EQ(JoinCommandLine(1, none), "");
  EXPECT_EQ(JoinCommandLine(3, two), "/My Pictures/a b.jpg");
  EXPECT_EQ(JoinCommandLine(4, three), "/My Pictures/a b.jpg c");
}

TEST(ProgramPaths, HelpAndProgramFolderComeFromTheProgramPath) {
  InitProgramPaths("/opt/lumora/bin/lumora32");
  // The folder keeps its trailing slash, so a file name can be appended directly.
  EXPECT_EQ(ProgramDir, "/opt/lumora/bin/");
  EXPECT_EQ(HelpFilePath, "/opt/lumora/bin/lumora.hlp");
  EXPECT_NE(IniFilePath.find("lumora32.ini"), std::string::npos);
}

TEST(ProgramPaths, InstalledProgramTakesTheHelpFileOfItsDataFolder) {
  TempDir prefix;
  const std::filesystem::path bin = prefix.path() / "bin";
  // Collapses any ".." steps in the text of the path, so that it can be compared with HelpFilePath
  // as a string.
  const std::filesystem::path data = (bin / LUMORA_DATA_FROM_BIN).lexically_normal();
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(data);
  // A single byte will do, as the test is about which file is found and not about its content.
  WriteAll((data / "lumora.hlp").string(), {'<'});
  InitProgramPaths((bin / "lumora32").string());
  EXPECT_EQ(HelpFilePath, (data / "lumora.hlp").string());
  WriteAll((bin / "lumora.hlp").string(), {'<'});  // one beside the program wins
  // The paths are worked out again on each call; the data folder's help file still exists here, so
  // this checks precedence and not just a fallback.
  InitProgramPaths((bin / "lumora32").string());
  EXPECT_EQ(HelpFilePath, (bin / "lumora.hlp").string());
}

TEST(ProgramIcon, IsTheInstalledSvgAtEverySize) {
  const QIcon icon = ProgramIcon();
  for (int s : {16, 32, 48, 64, 128, 256}) {
    const QImage img = icon.pixmap(s, s).toImage();
    // QIcon may return a smaller pixmap than asked for; stopping here also keeps the pixel read
    // below in range.
    ASSERT_EQ(img.size(), QSize(s, s));
    // The screen in the middle is drawn; an SVG that failed to load leaves it transparent.
    EXPECT_EQ(qAlpha(img.pixel(s / 2, s / 2)), 255) << s;
  }
}

TEST(FrameClassName, IsTheProgramNameFollowedByWindow) {
  // The first part comes from the running test program, so renaming that program changes the
  // expected text.
  EXPECT_EQ(TavoraFrame::GetClassName(), "viewer_testsWindow");
}

TEST_F(ViewerTest, UserMessagesSetTheNavigationCells) {
  struct Case {
    int message;
    uintptr_t wparam;
    int32_t nav;
  };
  const Case cases[] = {{0x429, 0, navNext},
                        {0x42A, 0, navPrev},
                        {0x42B, 0, navClose},
                        {0x42E, 7, navGoto},
                        {0x42F, 0, navClose}};
  for (const auto& c : cases) {
    // Both cells are reset before each message, so a value left by the previous case can't pass
    // for a new one.
    view()->Session().NavCommand = navNone;
    view()->Session().ProjectorScan = 1;
    SendUserMessage(view(), c.message, c.wparam);
    EXPECT_EQ(view()->Session().NavCommand, c.nav) << c.message;
    // Two messages give navClose; ProjectorScan tells them apart, as it is cleared just for
    // UM_QUITBROWSE.
    EXPECT_EQ(view()->Session().ProjectorScan, c.message == UM_QUITBROWSE ? 0 : 1) << c.message;
  }
  // Read after the loop, so the index sent with 0x42E must also survive the close message that
  // follows it.
  EXPECT_EQ(view()->Session().GotoIndex, 7);
  // These messages are not sent above; their numbers are pinned here.
  EXPECT_EQ(UM_GAUGECANCEL, 0x428);
  EXPECT_EQ(UM_OPENCMDFILE, 0x42C);
  EXPECT_EQ(UM_RUNSLIDESHOW, 0x42D);
  EXPECT_EQ(UM_OPENSENTFILE, 0x430);
}

TEST(StartUp, FileNamedInTwoWordsOpensOnceTheLoopRuns) {
  TempDir dir;
  MessageRecorder boxes;
  // Set before the application is built, so that its settings come from the temp folder.
  IniFilePath = dir.file("lumora32.ini");
  // A copy of these tests running beside this one must not take the file over.
  TProfile("Slide Show", IniFilePath).WriteInt("FilerUse", 0);
  QImage picture(30, 20, QImage::Format_RGB888);
  picture.fill(Qt::green);
  ASSERT_TRUE(picture.save(QString::fromStdString(dir.file("a b.jpg")), "JPEG"));
  // The path is cut at its blank, as an unquoted command line would be: "<dir>/a" and "b.jpg" must
  // be joined to "<dir>/a b.jpg". The strings are declared before the application and so outlive
  // it, since argv points into them.
  std::string first = dir.file("a"), second = "b.jpg";
  char arg0[] = "lumora32";
  char* argv[] = {arg0, first.data(), second.data(), nullptr};
  ScriptedServices services;
  TBmpViewApp app("Lumora", 3, argv);
  app.InitInstance(&services);
  EXPECT_EQ(CmdLineFile, dir.file("a b.jpg"));
  // InitInstance returns with the file named but not yet opened; the title changes once events are
  // handled.
  EXPECT_EQ(app.MainWindow()->windowTitle().toStdString(), "Lumora");
  const std::string expected = "Lumora - " + dir.file("a b.jpg") + "(30*20,FULL COLOR)";
  (void)QTest::qWaitFor([&] { return app.MainWindow()->windowTitle().toStdString() == expected; });
  // The result of the wait is ignored, so that after a timeout this comparison prints the title
  // actually reached.
  EXPECT_EQ(app.MainWindow()->windowTitle().toStdString(), expected);
  EXPECT_EQ(boxes.count(), 0u);
}
