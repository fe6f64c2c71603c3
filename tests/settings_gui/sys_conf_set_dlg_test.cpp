/*
 * Drives the settings dialog through its controls and checks what it shows, what it leaves in
 * memory and what it writes to a profile file. The colour range rule is tested by itself first. A
 * dialog test hands a TViewSettings and a toolbar int to the dialog by pointer, and most edit
 * controls found by numeric id, then click button 1 to accept or button 2 to cancel. Those objects
 * are declared before the dialog and so outlive it, and they are read again after the click.
 */
#include "settings/gui/sys_conf_set_dlg.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstring>

#include "movie/cast_list.h"
#include "platform/profile.h"
#include "settings/settings_keys.h"
#include "tests/support/message_recorder.h"
#include "tests/support/test_files.h"

namespace {

using D = TSysConfSetDlg;

// Finds a control by its object name, which is the id in decimal. findChild gives a null pointer
// for an unknown id or another widget type, so an id passed here must exist in the dialog as a
// line edit.
QLineEdit* Edit(const QDialog& d, int id) {
  return d.findChild<QLineEdit*>(QString::number(id));
}
QAbstractButton* Button(const QDialog& d, int id) {
  return d.findChild<QAbstractButton*>(QString::number(id));
}

std::string Bytes(const std::string& path) {
  const std::vector<uint8_t> b = ReadAll(path);
  return {b.begin(), b.end()};
}

// The pair comes back ordered, with 200/20 turned into 20/200. When both values lie on the same
// side of 0 to 255, only one of them is clamped: 300/400 gives 255/300 and -5/-9 gives -9/0.
TEST(ColourRange, OrdersAndClampsAPair) {
  const struct {
    int32_t low, high, want_low, want_high;
  } cases[] = {
      {200, 20, 20, 200},   {0, 300, 0, 255}, {-5, 16, 0, 16},
      {300, 400, 255, 300}, {-5, -9, -9, 0},  {255, 255, 255, 255},
  };
  for (const auto& c : cases) {
    int32_t low = c.low, high = c.high;
    ApplyColourRange(low, high);
    EXPECT_EQ(low, c.want_low) << c.low << "/" << c.high;
    EXPECT_EQ(high, c.want_high) << c.low << "/" << c.high;
  }
}

TEST(TSysConfSetDlg, SetUpShowsTheSettingsWithOrderedRanges) {
  TViewSettings s;
  s.JpegQuality = 90;
  s.ProgressiveJpeg = 1;
  s.UseDirPalette = 2;
  s.PcdRLow = 200;
  s.PcdRHigh = 20;
  s.PcdGHigh = 999;
  s.AutoDisplay = 0;
  int toolbar = 0;
  // The path can stay unusable, since this test never clicks OK and the values shown come from s
  // and toolbar.
  D dlg(nullptr, "IDD_SYS_CONFIGURE", &s, &toolbar, "/nonexistent/unused.ini");
  EXPECT_EQ(Edit(dlg, D::idQuality)->text(), "90");
  EXPECT_EQ(Edit(dlg, D::idRLow)->text(), "20");
  EXPECT_EQ(Edit(dlg, D::idRHigh)->text(), "200");
  EXPECT_EQ(Edit(dlg, D::idGHigh)->text(), "255");
  EXPECT_TRUE(Button(dlg, D::idProgressive)->isChecked());
  EXPECT_TRUE(Button(dlg, D::idPaletteFile)->isChecked());
  EXPECT_FALSE(Button(dlg, D::idToolbar)->isChecked());
  EXPECT_FALSE(Button(dlg, D::idAutoDisplay)->isChecked());
  EXPECT_TRUE(Button(dlg, D::idFilerLink)->isChecked());
  // A palette value without a button selects none.
  s.UseDirPalette = 7;
  D other(nullptr, "IDD_SYS_CONFIGURE", &s, &toolbar, "/nonexistent/unused.ini");
  for (int id : {D::idPalette1, D::idPalette2, D::idPaletteFile})
    EXPECT_FALSE(Button(other, id)->isChecked());
}

TEST(TSysConfSetDlg, OkStoresEveryKeyAtOnceInOrder) {
  TempDir dir;
  const std::string ini = dir.file("lumora32.ini");
  TViewSettings s;
  s.SlideSeconds = 9;  // not shown here: comes back unchanged
  int toolbar = 1;
  D dlg(nullptr, "IDD_SYS_CONFIGURE", &s, &toolbar, ini);
  const struct {
    int id;
    const char* text;
  } typed[] = {
      {D::idQuality, "150"}, {D::idDxrWidth, "64"}, {D::idDxrHeight, "48x"},
      {D::idRLow, "200"},    {D::idRHigh, "20"},    {D::idGLow, "-5"},
      {D::idGHigh, "300"},   {D::idBLow, "300"},    {D::idBHigh, "400"},
  };
  // setText accepts text that typing would refuse, such as -5 or 48x, so the stored values test
  // how the dialog reads numbers and not its input limits.
  for (const auto& t : typed) Edit(dlg, t.id)->setText(t.text);
  Button(dlg, D::idPalette2)->click();
  // The toolbar box starts checked from toolbar = 1 and the filer box from the default settings,
  // so one click switches each off.
  Button(dlg, D::idToolbar)->click();
  Button(dlg, D::idFilerLink)->click();
  MessageRecorder boxes;
  Button(dlg, 1)->click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(boxes.count(), 0u);

  using E = std::vector<ProfileEntry>;
  // The whole section is compared, so a missing, extra or reordered key fails the test. The blue
  // pair typed as 300 and 400 arrives as 255 and 300, as in the ApplyColourRange table.
  EXPECT_EQ(GetPrivateProfileSection(ini::kSectionSlideShow, ini), (E{{"PROG_JPG", "0"},
                                                                      {"UseDirPal", "1"},
                                                                      {"JPG品質", "150"},
                                                                      {"DXR横", "64"},
                                                                      {"DXR縦", "48"},
                                                                      {"PCDRLOW", "20"},
                                                                      {"PCDRHIGH", "200"},
                                                                      {"PCDGLOW", "0"},
                                                                      {"PCDGHIGH", "255"},
                                                                      {"PCDBLOW", "255"},
                                                                      {"PCDBHIGH", "300"},
                                                                      {"AutoDisp", "1"},
                                                                      {"FilerUse", "0"}}));
  EXPECT_EQ(GetPrivateProfileSection(ini::kSectionEnvironment, ini), (E{{"ﾂｰﾙﾊﾞｰ", "0"}}));
  // Memory keeps the typed 150 just as the file does; the limit of 100 is applied when the file is
  // loaded.
  EXPECT_EQ(s.JpegQuality, 150);
  EXPECT_EQ(s.SlideSeconds, 9);
  EXPECT_EQ(s.PcdRLow, 20);
  EXPECT_EQ(s.UseDirPalette, 1);
  EXPECT_EQ(toolbar, 0);
  EXPECT_EQ(s.DxrWidth, 64);
  EXPECT_EQ(s.DxrHeight, 48);
  // The next start clamps the quality.
  EXPECT_EQ(LoadViewSettings(ini).JpegQuality, 100);
}

// Leading blanks are skipped, reading stops at the first character that is not part of a number,
// and text with no number gives 0. The cut to three characters comes first, so 1500 gives 150.
TEST(TSysConfSetDlg, NumbersAreReadAsAtolReadsTheirFirstThreeCharacters) {
  const struct {
    QString text;
    int32_t value;
  } cases[] = {{"", 0}, {"abc", 0}, {"-5", -5}, {"12a", 12}, {" 7", 7}, {"--1", 0}, {"1500", 150}};
  for (const auto& c : cases) {
    TempDir dir;
    TViewSettings s;
    int toolbar = 1;
    D dlg(nullptr, "IDD_SYS_CONFIGURE", &s, &toolbar, dir.file("n.ini"));
    // Pasted text longer than the box takes is cut as typing would cut it.
    Edit(dlg, D::idQuality)->setText(c.text);
    Edit(dlg, D::idQuality)->selectAll();
    Edit(dlg, D::idQuality)->insert(c.text);
    Button(dlg, 1)->click();
    EXPECT_EQ(s.JpegQuality, c.value) << c.text.toStdString();
  }
}

// Typing takes digits only, up to the number each box's label shows.
TEST(TSysConfSetDlg, NumericBoxesTakeDigitsWithinTheirLimits) {
  // A key is dropped when the text would exceed the box's limit: for quality, 1 and 5 stay but the
  // 0 that would make 150 is refused, while 100 passes whole. In the same way 300 stops at 30 in a
  // colour box.
  const struct {
    int id;
    const char* typed;
    QString kept;
  } cases[] = {
      {D::idQuality, "-5x", "5"},     {D::idQuality, "150", "15"}, {D::idQuality, "100", "100"},
      {D::idDxrWidth, "1234", "123"}, {D::idRLow, "300", "30"},    {D::idBHigh, "255", "255"},
      {D::idGHigh, " 7a", "7"},
  };
  TViewSettings s;
  int toolbar = 1;
  D dlg(nullptr, "IDD_SYS_CONFIGURE", &s, &toolbar, "/nonexistent/unused.ini");
  for (const auto& c : cases) {
    QLineEdit* edit = Edit(dlg, c.id);
    edit->clear();
    QTest::keyClicks(edit, c.typed);
    EXPECT_EQ(edit->text(), c.kept) << c.id << " " << c.typed;
  }
}

TEST(TSysConfSetDlg, CancelStoresNothing) {
  TempDir dir;
  const std::string ini = dir.file("c.ini");
  // Gives the file known contents, so the byte comparison at the end can tell an untouched file
  // from a changed one.
  ASSERT_TRUE(WritePrivateProfileString(ini::kSectionEnvironment, ini::kKeyToolbar, "1", ini));
  const std::string before = Bytes(ini);
  TViewSettings s;
  const TViewSettings original = s;
  int toolbar = 1;
  D dlg(nullptr, "IDD_SYS_CONFIGURE", &s, &toolbar, ini);
  Button(dlg, D::idToolbar)->click();
  Edit(dlg, D::idQuality)->setText("10");
  Button(dlg, 2)->click();
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_EQ(toolbar, 1);
  // Compares the raw bytes of the struct, which covers fields that have no control in the dialog.
  EXPECT_EQ(std::memcmp(&s, &original, sizeof s), 0);
  EXPECT_EQ(Bytes(ini), before);
}

TEST(TSysConfSetDlg, AFailedWriteIsReportedOnceAndTheValuesStayInMemory) {
  TViewSettings s;
  int toolbar = 1;
  const std::string ini = "/nonexistent-folder/lumora32.ini";
  D dlg(nullptr, "IDD_SYS_CONFIGURE", &s, &toolbar, ini);
  Edit(dlg, D::idQuality)->setText("42");
  MessageRecorder boxes;
  Button(dlg, 1)->click();
  // OK stores two sections, yet a failure must give one box only. ASSERT stops the test before
  // boxes()[0] would be read from an empty list.
  ASSERT_EQ(boxes.count(), 1u);
  EXPECT_NE(boxes.boxes()[0].text.find(ini), std::string::npos);
  EXPECT_EQ(boxes.boxes()[0].caption, "エラー");
  EXPECT_EQ(s.JpegQuality, 42);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST(TSysConfSetDlg, TheToolbarBoxCanBeLockedAndIsThenWrittenUnchanged) {
  TempDir dir;
  const std::string ini = dir.file("t.ini");
  TViewSettings s;
  int toolbar = 1;
  D dlg(nullptr, "IDD_SYS_CONFIGURE", &s, &toolbar, ini, false);
  EXPECT_FALSE(Button(dlg, D::idToolbar)->isEnabled());
  EXPECT_TRUE(Button(dlg, D::idToolbar)->isChecked());
  Button(dlg, 1)->click();
  EXPECT_EQ(toolbar, 1);
  // The default of -1 tells a missing key from a stored 1.
  EXPECT_EQ(GetPrivateProfileInt(ini::kSectionEnvironment, ini::kKeyToolbar, -1, ini), 1);
}

}  // namespace
