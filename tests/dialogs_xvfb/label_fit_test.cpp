// Each dialog shown on X in its real fonts: every static text, check box, radio button, push
// button and group title fits its control, and a screenshot is kept for a person to look at.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <filesystem>
#include <memory>

#include "convert/gui/disp_gauge1_dlg.h"
#include "convert/gui/img_chage1_dlg.h"
#include "platform/translate.h"
#include "settings/gui/sys_conf_set_dlg.h"
#include "settings/profile.h"
#include "settings/settings_keys.h"
#include "slideshow/slide_browse.h"
#include "slideshow/slide_set_dlg.h"
#include "tests/support/test_files.h"

// Shows real dialogs on the X display, measures their texts against the width their controls
// leave, and drives the conversion dialog from the keyboard. ExpectEveryTextFits shows a dialog,
// saves a picture of it, asks RoomOf for the text and room of each child and compares them by the
// child's own font; a second pass looks for labels lying over inputs. The string below is defined
// beside main and has to be set before the tests run: when it isn't empty, the fixture skips the
// test and gives it as the reason.
extern std::string g_no_x_reason;

namespace {

// Gives the caption as drawn. Pairs are parked as \x01 before single markers are removed, or both
// halves of a pair would go: "A&&B &C" becomes "A\x01B &C", then "A\x01B C", then "A&B C".
QString Visible(QString text) {
  // "&&" shows one ampersand; a single "&" marks the mnemonic and is not drawn.
  text.replace("&&", "\x01");
  text.remove('&');
  text.replace("\x01", "&");
  return text;
}

// The room a control leaves for its text, and the text it draws.
struct TextRoom {
  QString text;
  // Width in pixels; heights are compared separately by the caller.
  int room = 0;
};

// Finds the kind of control by cast, so subclasses count too. A kind not handled here, such as a
// list or an edit, gives nullopt and the caller passes over it.
std::optional<TextRoom> RoomOf(QWidget* w) {
  QStyle* style = w->style();
  // A label's text is measured as it stands, ampersands included; contentsRect leaves out the
  // frame and margins.
  if (auto* label = qobject_cast<QLabel*>(w))
    return TextRoom{label->text(), label->contentsRect().width()};
  if (auto* box = qobject_cast<QGroupBox*>(w)) {
    QStyleOptionGroupBox option;
    option.initFrom(box);
    // initFrom copies only what any widget has (rectangle, font metrics, state), so the title and
    // the parts shown are filled in by hand before the style can place the label.
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    const QRect label =
        style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    // The style sizes the title's rectangle to its text; the box's own width is the limit.
    return TextRoom{Visible(box->title()), box->width() - label.left()};
  }
  if (auto* check = qobject_cast<QCheckBox*>(w)) {
    QStyleOptionButton option;
    option.initFrom(check);
    // The contents rectangle leaves out the indicator and its gap, so only the part where the
    // caption is drawn counts.
    const QRect r = style->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
    return TextRoom{Visible(check->text()), r.width()};
  }
  if (auto* radio = qobject_cast<QRadioButton*>(w)) {
    QStyleOptionButton option;
    option.initFrom(radio);
    const QRect r = style->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
    return TextRoom{Visible(radio->text()), r.width()};
  }
  if (auto* combo = qobject_cast<QComboBox*>(w)) {
    // The widest entry, in the field the closed box shows it in.
    QStyleOptionComboBox option;
    option.initFrom(combo);
    const QRect r =
        style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    // Starts from an empty text of width 0. A box without entries therefore returns an empty text,
    // which the caller skips; of two equally wide entries the first stays.
    TextRoom widest{QString(), r.width()};
    const QFontMetrics metrics(combo->font());
    for (int i = 0; i < combo->count(); ++i)
      if (metrics.horizontalAdvance(combo->itemText(i)) > metrics.horizontalAdvance(widest.text))
        widest.text = combo->itemText(i);
    return widest;
  }
  if (auto* push = qobject_cast<QPushButton*>(w)) {
    QStyleOptionButton option;
    option.initFrom(push);
    const QRect r = style->subElementRect(QStyle::SE_PushButtonContents, &option, push);
    return TextRoom{Visible(push->text()), r.width()};
  }
  return std::nullopt;
}

// The ASSERTs here leave only this helper, not the calling test, so a test should call it last.
void ExpectEveryTextFits(QDialog& dialog, const std::string& shot_name) {
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // Runs the event loop a little longer, so that the controls can paint before the screen is read.
  QTest::qWait(100);
  const QPixmap shot = dialog.screen()->grabWindow(dialog.winId());
  ASSERT_FALSE(shot.isNull());
  const std::filesystem::path out = std::filesystem::path(LUMORA_BIN_DIR) / "screenshots";
  std::filesystem::create_directories(out);
  // One shot for each language, for a person to compare.
  const std::string name = (UiIsJapanese() ? "" : "en_") + shot_name;
  // The result of save is ignored: a picture that can't be written fails no test. In English
  // "gauge.png" is stored as "en_gauge.png".
  shot.save(QString::fromStdString((out / name).string()));
  int checked = 0;
  for (QWidget* w : dialog.findChildren<QWidget*>()) {
    const std::optional<TextRoom> room = RoomOf(w);
    if (!room || room->text.isEmpty() || !w->isVisible()) continue;
    const QFontMetrics metrics(w->font());
    const int needed = metrics.horizontalAdvance(room->text);
    // A text exactly as wide as its room still fits.
    EXPECT_LE(needed, room->room) << "\"" << room->text.toStdString() << "\" in "
                                  << w->metaObject()->className() << " "
                                  << w->objectName().toStdString();
    // Checks the height of one line, whatever the text's length.
    EXPECT_LE(metrics.height(), w->height()) << room->text.toStdString();
    ++checked;
  }
  // Without this, a dialog in which nothing could be measured would pass.
  EXPECT_GT(checked, 0);
  // No label lies over a list, a box or an edit: it would hide their last row or their text.
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    if (!label->isVisible() || label->text().isEmpty()) continue;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
      const bool input = qobject_cast<QAbstractItemView*>(w) || qobject_cast<QComboBox*>(w) ||
                         qobject_cast<QLineEdit*>(w);
      // geometry() is relative to the parent, so two rectangles can be compared only between
      // siblings. This also leaves out the edit inside an editable combo box, whose parent is the
      // box.
      if (!input || !w->isVisible() || w->parentWidget() != label->parentWidget()) continue;
      EXPECT_FALSE(label->geometry().intersects(w->geometry()))
          << "\"" << label->text().toStdString() << "\" over " << w->objectName().toStdString();
    }
  }
}

class DialogsOnX : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test body from running, so no dialog is built without X.
    if (!g_no_x_reason.empty()) GTEST_SKIP() << g_no_x_reason;
  }
};

TEST_F(DialogsOnX, SettingsDialogTextsFit) {
  // The settings and the toolbar value are handed over by address; declared before the dialog,
  // they outlive it.
  TViewSettings s;
  int toolbar = 1;
  TSysConfSetDlg dlg(nullptr, "IDD_SYS_CONFIGURE", &s, &toolbar, "/nonexistent/x.ini");
  ExpectEveryTextFits(dlg, "settings_dialog.png");
}

TEST_F(DialogsOnX, ConversionDialogTextsFit) {
  TempDir dir;
  ConvertDialogContext c;
  c.ini_path = dir.file("x.ini");
  c.volumes = {"/"};
  c.current_folder = dir.path().string();
  TImgChage1Dlg dlg(nullptr, "IDD_EXCHANGE1", TViewSettings{}, c);
  ExpectEveryTextFits(dlg, "conversion_dialog.png");
}

TEST_F(DialogsOnX, SlideShowSettingsTextsFit) {
  struct NoBrowser : SlideBrowser {
    SlideBrowseResult Browse(QWidget*, const SlideBrowseRequest&) override { return {}; }
    void ReportError(unsigned, QWidget*) override {}
  } browser;
  TempDir dir;
  TViewSettings s;
  TSlideSetDlg dlg(nullptr, "IDD_CONFIGURE_BWCC", &s, dir.file("x.ini"), browser, true);
  ExpectEveryTextFits(dlg, "slide_show_settings.png");
}

// Enter in a folder list or a volume box enters the folder and converts nothing; Enter in the
// file list runs the conversion of the files chosen.
TEST_F(DialogsOnX, EnterInTheFolderListsEntersTheFolder) {
  TempDir dir;
  std::filesystem::create_directories(dir.path() / "in/sub");
  std::filesystem::create_directories(dir.path() / "out/deeper");
  QImage picture(8, 8, QImage::Format_RGB888);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(QString::fromStdString(dir.file("in/sub/a.bmp")), "BMP"));
  const std::string ini = dir.file("x.ini");
  TProfile convert(ini::kSectionConvert, ini);
  convert.WriteString(ini::kKeyFileType, "4");
  convert.WriteString(ini::kKeyOutputFormat, "0");
  // The start folders are written before the dialog is built; the paths expected below, "in/sub"
  // and "out/deeper", are one step down from them.
  convert.WriteString(ini::kKeyInputDir, dir.file("in"));
  convert.WriteString(ini::kKeyOutputDir, dir.file("out"));
  ConvertDialogContext c;
  c.ini_path = ini;
  c.jobs = 1;
  c.volumes = {"/", dir.path().string()};
  c.current_folder = dir.path().string();
  TImgChage1Dlg dlg(nullptr, "IDD_EXCHANGE1", TViewSettings{}, c);
  int runs = 0;
  QObject::connect(&dlg, &TImgChage1Dlg::runStarted, [&] { ++runs; });
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  // The lists are found by their numeric id as object name. An ASSERT in the lambda ends only the
  // lambda, so a missing entry is reported and the test goes on.
  auto enter_in = [&](int id, const char* entry) {
    auto* list = dlg.findChild<QListWidget*>(QString::number(id));
    const auto found = list->findItems(entry, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << entry;
    list->setCurrentItem(found[0]);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
  };
  enter_in(TImgChage1Dlg::idInputFolders, "[sub]");
  EXPECT_EQ(dlg.Options().InputDir, dir.file("in/sub"));
  enter_in(TImgChage1Dlg::idOutputFolders, "[deeper]");
  EXPECT_EQ(dlg.Options().OutputDir, dir.file("out/deeper"));
  auto* drive = dlg.findChild<QComboBox*>(QString::number(TImgChage1Dlg::idOutputDrive));
  drive->setFocus();
  // Key_Enter is the keypad key, while the lists get Key_Return, so both are covered. Enter on the
  // volume box must leave the chosen folder as it is.
  QTest::keyClick(drive, Qt::Key_Enter);
  EXPECT_EQ(dlg.Options().OutputDir, dir.file("out/deeper"));
  // Enter in a dialog can also press its default button, so the run count, the open dialog and the
  // empty output folder together show that it didn't.
  EXPECT_EQ(runs, 0);
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "out/deeper"));
  auto* files = dlg.findChild<QListWidget*>(QString::number(TImgChage1Dlg::idFiles));
  files->selectAll();
  files->setFocus();
  QTest::keyClick(files, Qt::Key_Return);
  // Checked straight after the key click with no wait, so the run has to start and finish, file
  // written, while the key is handled.
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "out/deeper/a.bmp"));
}

TEST_F(DialogsOnX, GaugeTextsFit) {
  TDispGauge1Dlg gauge(nullptr, "IDD_GAUGE1", "no-such-bus");
  // Set before the dialog is shown, so that a text mixing Latin and Japanese characters is the one
  // measured.
  gauge.SetGaugeText("p0001.jpg[1/48中] を変換中です...");
  gauge.SetGaugeValue(40);
  ExpectEveryTextFits(gauge, "gauge.png");
}

}  // namespace
