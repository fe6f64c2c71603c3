// Printing geometry and the print run to a PDF file, the About box and its version block, the
// help window.
#include <spawn.h>
#include <sys/wait.h>

#include <QFile>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <cerrno>
#include <string>
#include <vector>

#include "image/dib.h"
#include "platform/message_box.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/about_dlg.h"
#include "viewer/dib_image.h"
#include "viewer/help_window.h"
#include "viewer/printout.h"
#include "viewer/program_values.h"
#include "viewer/view_path.h"

// Checks printing at three depths: the rectangle PrintDestination computes, the pixels PrintPage
// paints on an in-memory image, and the pixels of a PDF page rendered back by Ghostscript.
// Expected rectangles are in image pixels, so the drawing tests scale them to the page before
// sampling. The fixture tests send commands to the viewer and then read what boxes_ and services_
// recorded, so a chosen answer has to be queued before its command. The About tests compare a
// version block with the dialog lines made from it, and the help tests follow one window through
// its history and its placement.
extern char** environ;

namespace {

// Runs `args` to its end, spawned: the test's threads are running, so no fork.
void RunToEnd(const std::vector<std::string>& args) {
  // The pointers refer to the strings in `args`, which outlive the call, and the closing null
  // marks the end of the list for posix_spawn.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn does not search PATH, so args[0] has to be a full path. A failed start returns
  // quietly, and the caller notices it by the missing output.
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return;
  // A signal can interrupt the wait, so it is repeated on EINTR; otherwise the output could be
  // read before the child has finished writing it. The exit status is not kept.
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

// One image size (w, h), one page size in device pixels (pw, ph) and the rectangle expected for
// them.
struct PlacementCase {
  int w, h, pw, ph;
  QRect dest;  // left, top, width, height in image pixels
};

// A printer writing a PDF page of 8 x 11 inches at `dpi`, the whole sheet printable.
void PdfPrinter(QPrinter& printer, const std::string& path, int dpi) {
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(path));
  printer.setResolution(dpi);
  // The inches turn into device pixels through the resolution: at 600 dpi the sheet is 8 * 600 =
  // 4800 by 11 * 600 = 6600. Zero margins and full-page mode put the painter's origin at the
  // corner of the sheet.
  printer.setPageLayout(QPageLayout(QPageSize(QSizeF(8, 11), QPageSize::Inch),
                                    QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  printer.setFullPage(true);
}

LmHandle SolidBlock(int w, int h, QRgb colour) {
  QImage img(w, h, QImage::Format_RGB888);
  img.fill(colour);
  return ImageToDibBlock(img);
}

}  // namespace

// For 1000 x 500 on 4800 x 6600 the tighter scale is 4800 / 1000 = 4.8, so the page spans 1000 x
// 1375 image pixels and the picture takes 900 x 450 of them. The third case is the first turned on
// its side. A zero image or page size must give an empty rectangle.
TEST(PrintGeometry, PlacesTheImageAtNinetyPercent) {
  const PlacementCase cases[] = {
      {1000, 500, 4800, 6600, QRect(50, 513, 900, 450)},
      {100, 50, 480, 660, QRect(5, 51, 90, 45)},
      {500, 1000, 6600, 4800, QRect(513, 50, 450, 900)},
      {0, 500, 4800, 6600, QRect()},
      {1000, 500, 0, 6600, QRect()},
  };
  for (const auto& c : cases) {
    const QRect got = PrintDestination(c.w, c.h, c.pw, c.ph);
    EXPECT_EQ(got, c.dest) << c.w << "x" << c.h << " on " << c.pw << "x" << c.ph;
  }
  const QRect r = PrintDestination(1000, 500, 4800, 6600);
  // The far corner is left plus width, 50 + 900 = 950 and 513 + 450 = 963, because QRect::right()
  // and bottom() give one less.
  EXPECT_EQ(QPoint(r.left() + r.width(), r.top() + r.height()), QPoint(950, 963));
}

TEST(PrintGeometry, PrintoutHasOnePageAndNoDialogRange) {
  TWindowPrintout printout("t", nullptr, nullptr);
  // The values start at 9 so that the zeros below prove that GetDialogInfo wrote them.
  int a = 9, b = 9, c = 9, d = 9;
  printout.GetDialogInfo(a, b, c, d);
  EXPECT_EQ(a + b + c + d, 0);
  EXPECT_FALSE(printout.HasPage(0));
  EXPECT_TRUE(printout.HasPage(1));
  EXPECT_FALSE(printout.HasPage(2));
}

TEST(PrintGeometry, PrintPageDrawsWhereTheGeometrySays) {
  TDib dib(SolidBlock(100, 50, qRgb(255, 0, 0)), true);
  ASSERT_TRUE(dib.IsOk());
  // The sizes repeat the second geometry case, 100 x 50 on 480 x 660, so its rectangle applies
  // here. The painter's block ends before the pixels are read, which finishes the painting.
  QImage page(480, 660, QImage::Format_RGB32);
  page.fill(Qt::white);
  TWindowPrintout printout("t", nullptr, &dib);
  {
    QPainter dc(&page);
    printout.PrintPage(dc, page.size());
  }
  // Image pixels map to 4.8 device pixels: (5, 51)-(95, 96) lands at (24, 244.8)-(456, 460.8).
  EXPECT_EQ(page.pixel(30, 250), qRgb(255, 0, 0));
  EXPECT_EQ(page.pixel(450, 455), qRgb(255, 0, 0));
  // These four points lie just outside the left, top, right and bottom edges: 20 < 24, 240 <
  // 244.8, 460 > 456 and 465 > 460.8.
  EXPECT_EQ(page.pixel(20, 250), qRgb(255, 255, 255));
  EXPECT_EQ(page.pixel(30, 240), qRgb(255, 255, 255));
  EXPECT_EQ(page.pixel(460, 455), qRgb(255, 255, 255));
  EXPECT_EQ(page.pixel(450, 465), qRgb(255, 255, 255));
}

TEST_F(ViewerTest, PrintsToAPdfFile) {
  QImage picture(1000, 500, QImage::Format_RGB888);
  picture.fill(qRgb(0, 0, 255));
  view()->OpenImageFile(Write("wide.bmp", picture, "BMP"));
  const std::string pdf = dir_.file("out.pdf");
  PdfPrinter(*view()->PrinterObject(), pdf, 600);
  // Confirms that the printer took the page layout; the rectangle checked further down holds only
  // for this page size.
  ASSERT_EQ(QSize(view()->PrinterObject()->width(), view()->PrinterObject()->height()),
            QSize(4800, 6600));
  view()->Command(CM_PRINT);
  EXPECT_EQ(boxes_.count(), 0u) << boxes_.only_text();
  const auto bytes = ReadAll(pdf);
  ASSERT_GT(bytes.size(), 100u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "%PDF");
  const QString gs = QStandardPaths::findExecutable("gs");
  // The skip leaves the test here, so without Ghostscript the checks above still count and only
  // the rendered page goes unchecked.
  if (gs.isEmpty()) GTEST_SKIP() << "ghostscript absent: the page was not rendered back";
  // At 60 dpi the page is 480 x 660 and an image pixel is 0.48 page pixels.
  const std::string png = dir_.file("page.png");
  RunToEnd({gs.toStdString(), "-q", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r60",
            "-sOutputFile=" + png, pdf});
  const QImage page(QString::fromStdString(png));
  ASSERT_EQ(page.size(), QSize(480, 660));
  auto blue = [&](int x, int y) {
    // The limits leave room for slight colour changes in rendering. The points below sit two or
    // three pixels from each edge, such as x = 26 inside and x = 21 outside the left edge at 24.
    return qBlue(page.pixel(x, y)) > 200 && qRed(page.pixel(x, y)) < 50;
  };
  // (50, 513)-(950, 963) image pixels: (24, 246)-(456, 462) on the page.
  EXPECT_TRUE(blue(26, 248));
  EXPECT_TRUE(blue(454, 460));
  EXPECT_FALSE(blue(21, 248));
  EXPECT_FALSE(blue(26, 243));
  EXPECT_FALSE(blue(459, 460));
  EXPECT_FALSE(blue(454, 465));
}

// With no printer, printing says so and offers the PDF file the printer set-up offers; No,
// or a cancelled file dialog, prints nothing.
TEST_F(ViewerTest, PrintingWithoutAPrinterOffersAPdfFile) {
  view()->OpenImageFile(Write("p.bmp", Gradient(10, 10), "BMP"));
  QPrinter* printer = view()->PrinterObject();
  printer->setOutputFormat(QPrinter::PdfFormat);
  // PDF format with an empty file name is the state in which the viewer asks its question instead
  // of printing.
  printer->setOutputFileName("");
  // This answer serves the first box only; the later commands get Yes.
  boxes_.Answer(LM_IDNO);
  view()->Command(CM_PRINT);
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text,
            "通常使うﾌﾟﾘﾝﾀがないので、印刷できません。\n\nPDF ファイルに出力しますか？");
  EXPECT_EQ(boxes_.boxes()[0].caption, "印刷ｴﾗｰ");
  // The mask keeps the low four bits, which hold the button set, and drops the icon and other
  // flags.
  EXPECT_EQ(boxes_.boxes()[0].flags & 0xFu, unsigned{LM_MB_YESNO});
  EXPECT_TRUE(services_.asked.empty());
  view()->Command(CM_PRINT);  // Yes, then the file dialog cancelled
  ASSERT_EQ(services_.asked.size(), 1u);
  EXPECT_EQ(services_.asked[0].title, "PDF ファイルに出力");
  // The suggested name is that of the open picture, p.bmp, with its extension replaced.
  EXPECT_EQ(services_.asked[0].name, "p.pdf");
  EXPECT_EQ(services_.asked[0].default_ext, "pdf");
  EXPECT_TRUE(services_.asked[0].save);
  const std::string pdf = dir_.file("p.pdf");
  services_.answers = {pdf};
  // Cleared so that the count below covers the third command alone.
  boxes_.clear();
  view()->Command(CM_PRINT);
  EXPECT_EQ(boxes_.count(), 1u);  // the question only
  const auto bytes = ReadAll(pdf);
  ASSERT_GT(bytes.size(), 100u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "%PDF");
  // The printer of the set-up is left as it was.
  EXPECT_TRUE(printer->outputFileName().isEmpty());
}

TEST_F(ViewerTest, PrintingToAFileThatCannotBeWrittenSaysSo) {
  view()->OpenImageFile(Write("p.bmp", Gradient(10, 10), "BMP"));
  QPrinter* printer = view()->PrinterObject();
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setOutputFileName(QString::fromStdString(dir_.file("no/such/dir/x.pdf")));
  view()->Command(CM_PRINT);
  // A file name is already set, so the PDF question does not come up and the failure is the only
  // box.
  ASSERT_EQ(boxes_.count(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text,
            std::string(1, '\'')  // appended, not "'" + string: GCC bug 105651
                .append(dir_.file("p.bmp"))
                .append("' は印刷されません。\n印刷中にｴﾗｰが発生しました。"));
  view()->Command(CM_PRINTERSETUP);
  EXPECT_EQ(services_.printer_setups, 1);
}

TEST(About, VersionLineFromTheVersionBlock) {
  ProjectRCVersion version;
  ASSERT_TRUE(version.HasVersionData());
  EXPECT_EQ(version.TranslationValue(), 0x041103a4u);
  const char* name = nullptr;
  const char* number = nullptr;
  const char* legal = nullptr;
  ASSERT_TRUE(version.GetProductName(name));
  ASSERT_TRUE(version.GetProductVersion(number));
  EXPECT_STREQ(name, "Lumora for Linux");
  EXPECT_STREQ(number, "1.4");
  // The block carries no legal notice: the getter returns false and the dialog shows an empty
  // line.
  EXPECT_FALSE(version.GetLegalNotice(legal));
  NesbarAboutDlg dialog(nullptr);
  EXPECT_EQ(dialog.VersionLine().toStdString(), "Lumora for Linux  1.4");
  EXPECT_EQ(dialog.LegalNotice().toStdString(), "");
  EXPECT_EQ(dialog.windowTitle().toStdString(), "    Lumoraについて");
}

TEST(About, WithoutAVersionBlockTheLinesStayEmpty) {
  ProjectRCVersion version(":/no/such/block");
  EXPECT_FALSE(version.HasVersionData());
  const char* name = nullptr;
  EXPECT_FALSE(version.GetProductName(name));
  // The dialog can still be built without a block, and its version line is empty, without even the
  // two spaces that join name and number.
  NesbarAboutDlg dialog(nullptr, ":/no/such/block");
  EXPECT_EQ(dialog.VersionLine().toStdString(), "");
  EXPECT_EQ(dialog.LegalNotice().toStdString(), "");
}

TEST_F(ViewerTest, AboutCommandRunsTheBox) {
  view()->Command(CM_ABOUT);
  ASSERT_EQ(services_.modal_titles.size(), 1u);
  EXPECT_EQ(services_.modal_titles[0], "    Lumoraについて");
}

TEST_F(ViewerTest, HelpOpensTheShippedFileAndClosesAtExit) {
  view()->Command(CM_HELPCONTENTS);
  EXPECT_EQ(view()->HelpOpened(), 1);
  EXPECT_EQ(boxes_.count(), 0u);
  // A second help command leaves the value at 1, so it does not count the commands.
  view()->Command(CM_HELPONHELP);
  EXPECT_EQ(view()->HelpOpened(), 1);
  EXPECT_TRUE(view()->CanClose());
  HelpFilePath = dir_.file("none.hlp");
  view()->Command(CM_HELPCONTENTS);
  EXPECT_EQ(view()->HelpOpened(), 0);
  EXPECT_EQ(boxes_.count(), 1u);
}

// Finds the help among the top-level widgets, skipping hidden ones, and returns null if none is
// visible. The caller does not own the result.
THelpWindow* ShownHelp() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* help = qobject_cast<THelpWindow*>(w); help && help->isVisible()) return help;
  return nullptr;
}

// F1 opens the help beside the viewer; its links keep a history that "戻る" walks back and
// "目次" goes to the contents.
TEST_F(ViewerTest, HelpHasContentsBackAndF1) {
  frame()->activateWindow();
  QTest::keyClick(frame(), Qt::Key_F1);
  EXPECT_EQ(view()->HelpOpened(), 1);
  THelpWindow* help = ShownHelp();
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->Text()->source().fragment(), "contents");
  EXPECT_FALSE(help->BackButton()->isEnabled());
  // Resolving "#movie" against the current source keeps the document and changes only the
  // fragment. setSource records the step, which enables the back button.
  help->Text()->setSource(help->Text()->source().resolved(QUrl("#movie")));  // a link clicked
  EXPECT_EQ(help->Text()->source().fragment(), "movie");
  ASSERT_TRUE(help->BackButton()->isEnabled());
  help->BackButton()->click();
  EXPECT_EQ(help->Text()->source().fragment(), "contents");
  view()->Command(CM_HELPONHELP);
  EXPECT_EQ(help->Text()->source().fragment(), "helponhelp");
  help->ContentsButton()->click();
  EXPECT_EQ(help->Text()->source().fragment(), "contents");
  EXPECT_TRUE(help->Text()->toPlainText().contains(QString::fromUtf8("連続表示")));
  help->close();
}

TEST(HelpPlacement, BesideTheFrameInsideTheScreen) {
  const QRect screen(0, 30, 1280, 970);  // a panel above
  const QSize help(560, 480);
  struct Case {
    QRect frame;
    QPoint at;
  } const cases[] = {
      {{100, 100, 400, 300}, {508, 100}},  // room on the right
      {{700, 100, 400, 300}, {132, 100}},  // room on the left only
      {{0, 10, 1280, 900}, {720, 30}},     // no room: at the right edge, below the panel
      {{100, 800, 400, 300}, {508, 520}},  // kept above the bottom
  };
  // A gap of 8 separates the windows: 100 + 400 + 8 = 508 on the right, 700 - 560 - 8 = 132 on the
  // left. With no room, x is 1280 - 560 = 720. The screen ends at y = 30 + 970 = 1000, so the
  // lowest top is 1000 - 480 = 520.
  for (const Case& c : cases) EXPECT_EQ(HelpPlacement(screen, c.frame, help), c.at) << c.frame.x();
}
