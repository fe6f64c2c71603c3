// The slide-show settings dialog with a scripted open dialog: what it shows, stores and adds.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <deque>

#include "platform/message_box.h"
#include "platform/profile.h"
#include "settings/numbered_list.h"
#include "settings/settings_keys.h"
#include "slideshow/slide_browse.h"
#include "slideshow/slide_set_dlg.h"
#include "slideshow/slide_texts.h"
#include "tests/support/message_recorder.h"
#include "tests/support/test_files.h"

namespace {

// Drives the slide-show settings dialog through its real controls, with a queue of prepared
// answers in place of the open dialog and a recorder in place of message boxes. A test fills the
// settings record or the settings file, opens the dialog, clicks buttons by number, and then
// compares the controls, the record and the file with each other. Answers have to be queued before
// the click that uses them, because a click runs its handler to the end before it returns. An
// unscripted call to the open dialog fails the test but still gets an empty result.
class ScriptedBrowser : public SlideBrowser {
 public:
  SlideBrowseResult Browse(QWidget*, const SlideBrowseRequest& request) override {
    requests.push_back(request);
    EXPECT_FALSE(answers.empty()) << "an unscripted open dialog";
    if (answers.empty()) return {};
    SlideBrowseResult r = answers.front();
    answers.pop_front();
    return r;
  }
  void ReportError(unsigned code, QWidget*) override { reported.push_back(code); }

  std::deque<SlideBrowseResult> answers;
  std::vector<SlideBrowseRequest> requests;
  std::vector<unsigned> reported;
};

// Each test builds its dialog as a local, so the dialog is gone before the record and the browser
// it was given.
class SlideSetDlgTest : public testing::Test {
 protected:
  void SetUp() override { ini_ = dir_.file("lumora32.ini"); }

  std::unique_ptr<TSlideSetDlg> Open() {
    // The record goes in by address, so what the dialog stores shows up in settings_ at once.
    // Values and gif_ are set before this call.
    return std::make_unique<TSlideSetDlg>(nullptr, "IDD_CONFIGURE_BWCC", &settings_, ini_, browser_,
                                          gif_);
  }
  template <typename W>
  static W* Control(TSlideSetDlg& dlg, int id) {
    // Controls carry their decimal number as object name. findChild gives null for an unknown
    // number or another widget type, so the caller must name a pair that exists.
    return dlg.findChild<W*>(QString::number(id));
  }
  static void Click(TSlideSetDlg& dlg, int id) { Control<QPushButton>(dlg, id)->click(); }
  // Reads the file and not the list box, which lets a test tell what is written from what is only
  // displayed.
  std::vector<std::string> Stored() const { return ReadNumberedList(ini_, ini::kSectionFileList); }
  void AddOne(TSlideSetDlg& dlg, const std::string& path) {
    // The fields are, in order: accepted, error code, chosen file, select-all flag, and the folder
    // used with that flag.
    browser_.answers.push_back({true, 0, path, false, ""});
    Click(dlg, 541);
  }

  TempDir dir_;
  std::string ini_;
  TViewSettings settings_;
  ScriptedBrowser browser_;
  bool gif_ = false;
  MessageRecorder boxes_;
};

TEST_F(SlideSetDlgTest, ShowsTheSettingsInItsControls) {
  settings_.DisplayOrder = 1;
  settings_.DisplayPosition = 0;
  settings_.PcdSize = 7;
  settings_.ImageSelect = 1;
  settings_.SlideSeconds = 12;
  // The effect number is the index of the item, so 9 selects the last of the ten.
  settings_.EffectMode = 9;
  // The folder comes from the settings file, not from the record.
  WritePrivateProfileString(ini::kSectionImageDir, ini::kKeyImageDir, "/pics", ini_);
  auto dlg = Open();
  EXPECT_EQ(dlg->windowTitle().toStdString(), kSlideSetCaption);
  EXPECT_TRUE(Control<QRadioButton>(*dlg, 518)->isChecked());
  EXPECT_TRUE(Control<QRadioButton>(*dlg, 522)->isChecked());
  EXPECT_TRUE(Control<QRadioButton>(*dlg, 527)->isChecked());  // any other size: Base/16
  EXPECT_TRUE(Control<QRadioButton>(*dlg, 532)->isChecked());
  EXPECT_EQ(Control<QLineEdit>(*dlg, 525)->text(), "12");
  EXPECT_EQ(Control<QLineEdit>(*dlg, 533)->text(), "/pics");
  EXPECT_EQ(Control<QComboBox>(*dlg, 534)->count(), 10);
  EXPECT_EQ(Control<QComboBox>(*dlg, 534)->currentText().toStdString(), "ﾗﾝﾀﾞﾑ");
  EXPECT_EQ(dlg->NextListKey(), 1);  // no "FILEName" section
  EXPECT_EQ(Control<QListWidget>(*dlg, 516)->count(), 0);
}

// Files are written as they are added; the list is rewritten by OK only, so Cancel keeps the
// additions and drops the deletion.
TEST_F(SlideSetDlgTest, AddTwoDeleteTheFirstThenCancelOrOk) {
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    // The Cancel pass leaves two entries behind. Without this the OK pass would open with next key
    // 3 instead of 1.
    WritePrivateProfileSection(ini::kSectionFileList, {}, ini_);
    auto dlg = Open();
    AddOne(*dlg, "/p/first.jpg");
    AddOne(*dlg, "/p/second.bmp");
    EXPECT_EQ(dlg->NextListKey(), 3);
    EXPECT_EQ(Stored(), (std::vector<std::string>{"/p/first.jpg", "/p/second.bmp"}));
    auto* list = Control<QListWidget>(*dlg, 516);
    list->item(0)->setSelected(true);
    // The answer must be waiting before the click, since the question is asked and answered inside
    // it.
    boxes_.Answer(LM_IDOK);
    Click(*dlg, 542);
    ASSERT_EQ(boxes_.count(), 1u);
    EXPECT_EQ(boxes_.boxes()[0].text, kSlideSetDeleteQuestion);
    EXPECT_EQ(boxes_.boxes()[0].caption, kSlideSetDeleteCaption);
    boxes_.clear();
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(dlg->NextListKey(), 3);  // deleting never lowers it
    // Button 1 is OK and button 2 is Cancel.
    Click(*dlg, ok ? 1 : 2);
    const std::vector<std::string> after_ok = {"/p/second.bmp"};
    const std::vector<std::string> after_cancel = {"/p/first.jpg", "/p/second.bmp"};
    EXPECT_EQ(Stored(), ok ? after_ok : after_cancel);
  }
}

TEST_F(SlideSetDlgTest, DeleteAskedAndRefusedKeepsTheEntries) {
  WriteNumberedList(ini_, ini::kSectionFileList, {"/a.jpg", "/b.jpg", "/c.jpg"});
  auto dlg = Open();
  EXPECT_EQ(dlg->NextListKey(), 4);
  auto* list = Control<QListWidget>(*dlg, 516);
  // Rows 0 and 2 leave a gap on purpose: once row 0 is gone, the old row 2 is row 1, so a deletion
  // that walks upward with the old numbers would miss it.
  list->item(0)->setSelected(true);
  list->item(2)->setSelected(true);
  boxes_.Answer(LM_IDCANCEL);
  Click(*dlg, 542);
  EXPECT_EQ(list->count(), 3);
  // The rows are not selected again, so this also needs the refused question to have left the
  // selection alone.
  boxes_.Answer(LM_IDOK);
  Click(*dlg, 542);
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), "/b.jpg");
  list->clearSelection();
  boxes_.clear();
  Click(*dlg, 542);  // nothing selected: no question
  EXPECT_EQ(boxes_.count(), 0u);
}

TEST_F(SlideSetDlgTest, SelectAllAddsTheFolderInPatternOrderWithoutRegardToCase) {
  for (const char* name : {"X.JPG", "Y.BMP", "Z.jpg", "w.Gif", "v.txt", "u.PNG"})
    WriteAll(dir_.file(name), {'x'});
  gif_ = true;
  auto dlg = Open();
  // With the select-all flag the file field stays empty and only the folder counts.
  browser_.answers.push_back({true, 0, "", true, dir_.path().string()});
  Click(*dlg, 541);
  ASSERT_EQ(browser_.requests.size(), 1u);
  EXPECT_TRUE(browser_.requests[0].select_all);
  EXPECT_EQ(browser_.requests[0].title, kSlideSetBrowseTitle);
  EXPECT_EQ(browser_.requests[0].default_ext, "jpg");
  // Six filters with gif_ set; the directory-mode test, without it, gets five. The PNG filter is
  // last in both.
  EXPECT_EQ(browser_.requests[0].filters.size(), 6u);
  EXPECT_NE(browser_.requests[0].filters[0].second.find("*.PNG"), std::string::npos);
  EXPECT_EQ(browser_.requests[0].filters[5].second, "*.PNG");
  // Grouped by pattern, not by name: both JPEG files come first although Y.BMP sorts between them,
  // and v.txt matches nothing.
  EXPECT_EQ(Stored(),
            (std::vector<std::string>{dir_.file("X.JPG"), dir_.file("Z.jpg"), dir_.file("Y.BMP"),
                                      dir_.file("w.Gif"), dir_.file("u.PNG")}));
  EXPECT_EQ(dlg->NextListKey(), 6);
}

TEST_F(SlideSetDlgTest, DirectoryModeTakesTheFoldersOfTheChosenFile) {
  settings_.ImageSelect = 1;
  auto dlg = Open();
  struct Case {
    SlideBrowseResult answer;
    const char* dir;
  };
  // The file name is cut off at the last separator. For "/a.jpg" that would leave an empty string,
  // so the root has to keep its slash.
  for (const Case& c : {Case{{true, 0, "/photos/2024/a.jpg", false, ""}, "/photos/2024"},
                        Case{{true, 0, "/a.jpg", false, ""}, "/"}}) {
    browser_.answers.push_back(c.answer);
    Click(*dlg, 541);
    EXPECT_EQ(Control<QLineEdit>(*dlg, 533)->text().toStdString(), c.dir);
  }
  EXPECT_FALSE(browser_.requests[0].select_all);
  EXPECT_EQ(browser_.requests[0].filters.size(), 5u);
  EXPECT_EQ(browser_.requests[0].filters[1].second, "*.J*G");
  EXPECT_EQ(browser_.requests[0].filters[4].second, "*.PNG");
  // In this mode the choice goes to the folder field and adds nothing to the stored list.
  EXPECT_TRUE(Stored().empty());
}

TEST_F(SlideSetDlgTest, AFailedOpenDialogIsReportedACancelIsNot) {
  auto dlg = Open();
  browser_.answers.push_back({false, 0, "", false, ""});
  browser_.answers.push_back({false, 0x3002, "", false, ""});
  Click(*dlg, 541);
  Click(*dlg, 541);
  // The dialog hands on both codes, the 0 of a plain cancel too, so keeping quiet about 0 is up to
  // ReportError.
  EXPECT_EQ(browser_.reported, (std::vector<unsigned>{0, 0x3002}));
  EXPECT_EQ(Control<QListWidget>(*dlg, 516)->count(), 0);
}

// OK writes the keys of "Slide Show" and the record; an effect outside the items is stored as
// -1, and the interval is what atol makes of its first three characters.
TEST_F(SlideSetDlgTest, OkStoresEveryChoice) {
  // The items run from 0 to 9, so 12 selects none and the index becomes -1.
  settings_.EffectMode = 12;
  auto dlg = Open();
  EXPECT_EQ(Control<QComboBox>(*dlg, 534)->currentIndex(), -1);
  Control<QRadioButton>(*dlg, 518)->setChecked(true);
  Control<QRadioButton>(*dlg, 529)->setChecked(true);
  Control<QRadioButton>(*dlg, 532)->setChecked(true);
  // Only "123" of this text is converted, hence 123 below.
  Control<QLineEdit>(*dlg, 525)->setText("1234");
  Control<QLineEdit>(*dlg, 533)->setText("/pictures");
  Click(*dlg, 1);
  EXPECT_EQ(dlg->result(), QDialog::Accepted);
  EXPECT_EQ(settings_.EffectMode, -1);
  EXPECT_EQ(settings_.DisplayOrder, 1);
  EXPECT_EQ(settings_.PcdSize, 0);
  EXPECT_EQ(settings_.ImageSelect, 1);
  EXPECT_EQ(settings_.SlideSeconds, 123);
  const auto key = [this](const char* k) {
    // The default -99 differs from each expected value, so a key that was not written cannot pass
    // for a stored -1 or 0.
    return GetPrivateProfileInt(ini::kSectionSlideShow, k, -99, ini_);
  };
  EXPECT_EQ(key(ini::kKeyEffectMode), -1);
  EXPECT_EQ(key(ini::kKeyDisplayOrder), 1);
  // No position button was touched, so this 1 is carried over from the state the dialog opened
  // with.
  EXPECT_EQ(key(ini::kKeyDisplayPosition), 1);
  EXPECT_EQ(key(ini::kKeyPcdSize), 0);
  EXPECT_EQ(key(ini::kKeySlideSeconds), 123);
  EXPECT_EQ(key(ini::kKeyImageSelect), 1);
  std::string dir;
  GetPrivateProfileString(ini::kSectionImageDir, ini::kKeyImageDir, "", dir, 1000, ini_);
  EXPECT_EQ(dir, "/pictures");

  // atol gives 0 where no number starts the text; for " 7x" it skips the blank and stops at the x,
  // giving 7.
  for (const char* text : {"", "abc", " 7x"}) {
    auto again = Open();
    Control<QLineEdit>(*again, 525)->setText(text);
    Click(*again, 1);
    EXPECT_EQ(settings_.SlideSeconds, text[0] == ' ' ? 7 : 0) << text;
  }
}

// Run stores, asks for the show and keeps the dialog open; a later Cancel keeps what Run stored.
TEST_F(SlideSetDlgTest, RunThenCancelKeepsWhatRunStored) {
  settings_.SlideSeconds = 5;
  auto dlg = Open();
  int runs = 0;
  TViewSettings seen{};
  // The handler copies the record at the moment of the signal, so a store that came later would
  // not appear in the copy.
  QObject::connect(dlg.get(), &TSlideSetDlg::runSlideShow, [&] {
    ++runs;
    seen = settings_;
  });
  Control<QLineEdit>(*dlg, 525)->setText("2");
  // Shown for real, as isVisible could not otherwise tell that Run left the dialog open.
  dlg->show();
  Click(*dlg, 519);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(seen.SlideSeconds, 2);  // stored before the show starts
  EXPECT_TRUE(dlg->isVisible());
  Click(*dlg, 2);
  EXPECT_EQ(dlg->result(), QDialog::Rejected);
  EXPECT_EQ(settings_.SlideSeconds, 2);
  EXPECT_EQ(GetPrivateProfileInt(ini::kSectionSlideShow, ini::kKeySlideSeconds, 0, ini_), 2);
}

}  // namespace
