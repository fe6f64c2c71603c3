// The sheet beside the viewer: Ctrl+L opens it, also from the navigation dialog while a movie
// is browsed; Enter on a cell shows that member, the browse going on from it.
#include <QTest>

#include "sheet/gui/sheet_window.h"
#include "slideshow/img_cont1_dlg.h"
#include "tests/browse/browse_viewer.h"

namespace {

class BrowseSheet : public BrowseViewerTest {
 protected:
  bool SheetReady() const {
    const TSheetWindow* s = view()->SheetWindow();
    return s && s->isVisible() && const_cast<TSheetWindow*>(s)->Model().rowCount() > 0;
  }
  // Enter on cell `row` of the sheet.
  void EnterOn(int row) {
    SheetView& grid = view()->SheetWindow()->View();
    grid.setCurrentIndex(view()->SheetWindow()->Model().index(row));
    QTest::keyClick(&grid, Qt::Key_Return);
  }
};

TEST_F(BrowseSheet, CtrlLWhileBrowsingAndEnterGoesToTheMember) {
  view()->Settings().DxrWidth = 0;  // the browse lists every member at this minimum width
  view()->Settings().DxrHeight = 0;
  const std::string movie = WriteMovie("five.dir", 5, 20);
  Script script(view());
  std::string caption;
  int shown = 0;
  script
      .Then([this] { return Waiting(); },
            [this] { QTest::keyClick(dialog(), Qt::Key_L, Qt::ControlModifier); })
      .Then([this] { return SheetReady(); }, [this] { EnterOn(2); })
      .Then([this] { return Waiting() && view()->Document().ImageWidth() == 22; },
            [&] {
              caption = Caption();
              shown = view()->Document().ImageWidth();
              QTest::keyClick(dialog(), Qt::Key_Escape);
            });
  script.Start();
  view()->OpenImageFile(movie);
  script.RunToEnd();
  EXPECT_EQ(shown, 22) << "the third member";
  EXPECT_EQ(caption, "[ 3/5 ]");
  ASSERT_NE(view()->SheetWindow(), nullptr);
  EXPECT_EQ(view()->SheetWindow()->windowTitle(), QString::fromUtf8("一覧表示 - five.dir"));

  // With no browse under way, Enter shows the member on its own.
  EnterOn(4);
  EXPECT_EQ(view()->Document().ImageWidth(), 24);
  EXPECT_TRUE(boxes_.boxes().empty());
}

TEST_F(BrowseSheet, FollowsTheViewerToAnotherFile) {
  const std::string bmp = WriteBmp("a.bmp", 12);
  WriteBmp("b.bmp", 14);
  view()->OpenImageFile(bmp);
  QTest::keyClick(frame(), Qt::Key_L, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([this] { return SheetReady(); }));
  EXPECT_EQ(view()->SheetWindow()->Model().rowCount(), 2) << "the pictures of its folder";
  EnterOn(1);
  EXPECT_EQ(view()->Document().ImageWidth(), 14);
  EXPECT_EQ(view()->SheetWindow()->View().currentIndex().row(), 1) << "the same folder stays";
  const std::string movie = WriteMovie("m.dir", 3, 20);
  Script script(view());
  script.Then([this] { return Waiting(); }, [this] { QTest::keyClick(dialog(), Qt::Key_Escape); });
  script.Start();
  view()->OpenImageFile(movie);
  script.RunToEnd();
  EXPECT_EQ(view()->SheetWindow()->windowTitle(), QString::fromUtf8("一覧表示 - m.dir"));
  EXPECT_EQ(view()->SheetWindow()->Model().rowCount(), 3);
}

}  // namespace
