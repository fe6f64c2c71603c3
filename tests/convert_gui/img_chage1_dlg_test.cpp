/*
 * Runs the conversion dialog on temporary folders with a settings file of its own, setting its
 * controls and calling its navigation and run methods directly. A test stores settings first,
 * because the dialog reads them while it is built, and then looks at the panes, the message boxes,
 * the written files or the settings section. Several run tests take the command line tool's output
 * for the same inputs as the reference and compare the two folder trees byte for byte.
 * RunConversion returns when the run is over, so whatever must happen during a run hangs on the
 * runStarted signal.
 */
#include "convert/gui/img_chage1_dlg.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <filesystem>
#include <map>

#include "convert/gui/disp_gauge1_dlg.h"
#include "image/gif_library.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "settings/settings_keys.h"
#include "tests/fixtures/bmp_fixture.h"
#include "tests/fixtures/jpeg_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/test_files.h"
#include "tests/support/watchdog.h"

namespace fs = std::filesystem;
using D = TImgChage1Dlg;
using Names = std::vector<std::string>;

namespace {

// A temporary folder that serves as a volume, with the settings file in it. The member order
// matters: ini and root are initialised from dir, so dir has to come first.
struct Pane {
  TempDir dir;
  std::string ini = dir.file("lumora32.ini");
  std::string root = dir.path().string();
  // Offers two volumes, "/" and the temporary folder. The longer one owns the test's paths, so the
  // panes start from p.root whatever the machine has mounted.
  ConvertDialogContext Context(const std::string& current, int jobs = 1) const {
    ConvertDialogContext c;
    c.ini_path = ini;
    c.jobs = jobs;
    c.volumes = {"/", root};
    c.current_folder = current;
    return c;
  }
  // Has to be called before the dialog is built for a value to be picked up there. The ASSERT ends
  // only this helper; the calling test goes on.
  void Store(const char* key, const std::string& value) const {
    // The member ini does not hide the namespace here: a name before :: is looked up among
    // namespaces and types, not data members.
    ASSERT_TRUE(WritePrivateProfileString(ini::kSectionConvert, key, value, ini));
  }
};

// Controls are named by their number in decimal, so an id is turned into an object name. The
// result is null when no child of type W has that name, and the callers use it unchecked.
template <typename W>
W* Control(const QDialog& d, int id) {
  return d.findChild<W*>(QString::number(id));
}
// Takes the path from the label's property, which does not depend on how the label's text is
// shown.
QString Shown(const QDialog& d, int id) {
  return Control<QLabel>(d, id)->property("path").toString();
}
Names Items(const QDialog& d, int id) {
  Names names;
  auto* list = Control<QListWidget>(d, id);
  for (int i = 0; i < list->count(); ++i) names.push_back(list->item(i)->text().toStdString());
  return names;
}
// Selects the entry but does not act on it; a Navigate call has to follow. The ASSERT requires
// exactly one match before found[0] is used.
void Choose(QListWidget* list, const char* text) {
  const auto found = list->findItems(text, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1) << text;
  list->setCurrentItem(found[0]);
}
// Looks the entry up by the type stored as its data, since the position in the box need not equal
// the type number. A type that is not offered gives index -1, which clears the choice.
void ChooseType(D& dlg, int type) {
  auto* box = Control<QComboBox>(dlg, D::idFileType);
  box->setCurrentIndex(box->findData(type));
  dlg.RefreshFileList();
}

// Different seeds give different pictures, so outputs that were mixed up would not compare equal.
void WriteJpeg(const fs::path& p, uint32_t w, uint32_t h, uint32_t seed) {
  JpegFixture f;
  f.width = w;
  f.height = h;
  f.samples = PhotoRgb(w, h, seed);
  const std::vector<uint8_t> bytes = EncodeJpeg(f);
  WriteAll(p.string(), bytes);
}

// Keys are relative to root, so trees under two different folders can be compared directly. Only
// regular files count; an empty folder leaves no trace in the map.
std::map<std::string, std::vector<uint8_t>> TreeBytes(const fs::path& root) {
  std::map<std::string, std::vector<uint8_t>> tree;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file())
      tree[fs::relative(e.path(), root).string()] = ReadAll(e.path().string());
  return tree;
}

std::string Bytes(const std::string& path) {
  const std::vector<uint8_t> b = ReadAll(path);
  return {b.begin(), b.end()};
}

// Returns the tool's exit status, or -1 if the shell did not end normally. The arguments go
// through the shell unquoted, so paths in them must hold no spaces or shell characters. Input
// comes from /dev/null, so the tool cannot wait for a key.
int RunTool(const std::string& args) {
  const std::string command =
      std::string(LUMORA_BIN_DIR) + "/lumoraconv -q " + args + " >/dev/null 2>&1 </dev/null";
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(TImgChage1Dlg, FirstUseStartsAtTheVolumeRootAndTheCurrentFolder) {
  Pane p;
  fs::create_directories(p.dir.path() / "work");
  // Installed before the dialog, because boxes can already come up in its constructor.
  MessageRecorder boxes;
  D dlg(nullptr, "IDD_EXCHANGE1", TViewSettings{}, p.Context(p.root + "/work"));
  EXPECT_EQ(boxes.count(), 0u);
  EXPECT_EQ(Shown(dlg, D::idInputFolder).toStdString(), p.root);
  EXPECT_EQ(Shown(dlg, D::idOutputFolder).toStdString(), p.root + "/work");
  EXPECT_EQ(Control<QComboBox>(dlg, D::idFileType)->currentText(), "ﾌｫﾄ CD(*.pcd)");
  EXPECT_TRUE(Control<QAbstractButton>(dlg, D::idJpeg)->isChecked());
  EXPECT_FALSE(Control<QAbstractButton>(dlg, D::idResize)->isChecked());
  EXPECT_EQ(Control<QLineEdit>(dlg, D::idResizeRate)->text(), "100");
  EXPECT_FALSE(Control<QLineEdit>(dlg, D::idResizeRate)->isEnabled());
  EXPECT_EQ(Control<QComboBox>(dlg, D::idResizeFilter)->currentText(), "簡易");
  EXPECT_FALSE(Control<QComboBox>(dlg, D::idResizeFilter)->isEnabled());
  EXPECT_EQ(Control<QComboBox>(dlg, D::idInputDrive)->currentText().toStdString(), p.root);
  // The volume's top folder here is a temporary folder and not "/", so it still has a parent
  // entry.
  EXPECT_EQ(Items(dlg, D::idInputFolders), (Names{"[..]", "[work]"}));
  EXPECT_EQ(Items(dlg, D::idOutputFolders), Names{"[..]"});
}

TEST(TImgChage1Dlg, FileTypesListTheirFilesAndSwitchTheImagePartBox) {
  Pane p;
  // One byte of content is enough: the list goes by name, so none of these needs to be a valid
  // picture.
  for (const char* f : {"a.jpg", "b.JPG", "c.jpeg", "d.bmp", "e.exe", "f.gif", "g.png", "h.CST"})
    WriteAll(p.dir.file(f), {1});
  p.Store(ini::kKeyCutImage, "1");
  p.Store(ini::kKeyInputDir, p.root);
  p.Store(ini::kKeyOutputDir, p.root);
  D dlg(nullptr, "IDD_EXCHANGE1", TViewSettings{}, p.Context(p.root));
  auto* cut = Control<QAbstractButton>(dlg, D::idCut);
  EXPECT_TRUE(cut->isChecked());
  // The part box is usable for types 3, 4 and 8 and greyed for the others tried here. Going back
  // to type 3 at the end shows that greying it lost neither the mark nor the way back.
  const struct {
    int type;
    Names files;
    bool cut_enabled;
  } cases[] = {
      {3, {"a.jpg", "b.JPG", "c.jpeg"}, true},
      {6, {"e.exe"}, false},
      {4, {"d.bmp"}, true},
      {1, {}, false},
      {8, {"g.png"}, true},
      {9, {"h.CST"}, false},
      {10, {}, false},
      {3, {"a.jpg", "b.JPG", "c.jpeg"}, true},
  };
  for (const auto& c : cases) {
    ChooseType(dlg, c.type);
    EXPECT_EQ(Items(dlg, D::idFiles), c.files) << c.type;
    EXPECT_EQ(cut->isEnabled(), c.cut_enabled) << c.type;
    EXPECT_TRUE(cut->isChecked()) << "the mark stays";
    EXPECT_EQ(dlg.Options().FileType, c.type);
  }
}

TEST(TImgChage1Dlg, TheGifTypeNeedsTheLibrary) {
  Pane p;
  WriteAll(p.dir.file("a.bmp"), {1});
  WriteAll(p.dir.file("b.gif"), {1});
  p.Store(ini::kKeyFileType, "7");
  p.Store(ini::kKeyInputDir, p.root);
  p.Store(ini::kKeyOutputDir, p.root);
  // The flag is global to the process, so it is saved here and put back after the loop. The checks
  // in between are EXPECTs, which do not leave the test before that happens.
  const bool loaded = GifLibraryLoaded;
  for (bool gif : {false, true}) {
    GifLibraryLoaded = gif;
    D dlg(nullptr, "IDD_EXCHANGE1", TViewSettings{}, p.Context(p.root));
    auto* types = Control<QComboBox>(dlg, D::idFileType);
    EXPECT_EQ(types->count(), gif ? 13 : 12);
    // Without the library the stored type 7 finds no entry, so nothing is selected and the list
    // falls back to *.bmp, as for an unknown type. With it there is one entry more and type 7 is
    // at index 7.
    EXPECT_EQ(types->currentIndex(), gif ? 7 : -1);
    EXPECT_EQ(Items(dlg, D::idFiles), gif ? Names{"b.gif"} : Names{"a.bmp"});
  }
  GifLibraryLoaded = loaded;
}

TEST(TImgChage1Dlg, ParentAndChildEntriesNavigateBothPanes) {
  Pane p;
  fs::create_directories(p.dir.path() / "PICS/OLD");
  WriteAll(p.dir.file("PICS/top.jpg"), {1});
  WriteAll(p.dir.file("PICS/OLD/old.jpg"), {1});
  p.Store(ini::kKeyFileType, "3");
  p.Store(ini::kKeyInputDir, p.root + "/PICS/OLD");
  p.Store(ini::kKeyOutputDir, p.root + "/PICS");
  D dlg(nullptr, "IDD_EXCHANGE1", TViewSettings{}, p.Context(p.root));
  EXPECT_EQ(Items(dlg, D::idFiles), Names{"old.jpg"});
  // Going up and down again reloads the label, the file list and the options together; each is
  // checked because a conversion takes its input folder from the options and not from the label.
  Choose(Control<QListWidget>(dlg, D::idInputFolders), "[..]");
  dlg.NavigateInput();
  EXPECT_EQ(Shown(dlg, D::idInputFolder).toStdString(), p.root + "/PICS");
  EXPECT_EQ(Items(dlg, D::idFiles), Names{"top.jpg"});
  EXPECT_EQ(dlg.Options().InputDir, p.root + "/PICS");
  Choose(Control<QListWidget>(dlg, D::idInputFolders), "[OLD]");
  dlg.NavigateInput();
  EXPECT_EQ(Shown(dlg, D::idInputFolder).toStdString(), p.root + "/PICS/OLD");
  EXPECT_EQ(Items(dlg, D::idFiles), Names{"old.jpg"});

  Choose(Control<QListWidget>(dlg, D::idOutputFolders), "[OLD]");
  dlg.NavigateOutput();
  EXPECT_EQ(dlg.Options().OutputDir, p.root + "/PICS/OLD");
  EXPECT_EQ(Items(dlg, D::idFiles), Names{"old.jpg"});  // the file list is not touched
  // The other volume: its own current folder ("/" here), and back to this one's.
  auto* drive = Control<QComboBox>(dlg, D::idOutputDrive);
  drive->setCurrentIndex(drive->findText("/"));
  dlg.NavigateOutput();
  EXPECT_EQ(dlg.Options().OutputDir, "/");
  // No folder entry is chosen on the way back, so PICS/OLD can only come from what the pane
  // remembered for this volume.
  drive->setCurrentIndex(drive->findText(QString::fromStdString(p.root)));
  dlg.NavigateOutput();
  EXPECT_EQ(dlg.Options().OutputDir, p.root + "/PICS/OLD");
}

TEST(TImgChage1Dlg, FoldersThatVanishLeaveOnlyWhatExists) {
  Pane p;
  fs::create_directories(p.dir.path() / "PICS/OLD");
  p.Store(ini::kKeyInputDir, p.root + "/PICS");
  p.Store(ini::kKeyOutputDir, p.root + "/PICS");
  MessageRecorder boxes;
  D dlg(nullptr, "IDD_EXCHANGE1", TViewSettings{}, p.Context(p.root));
  EXPECT_EQ(Items(dlg, D::idInputFolders), (Names{"[..]", "[OLD]"}));
  // Removed after it was listed, so the next step chooses an entry that no longer leads anywhere.
  // The pane stays in PICS and lists it afresh.
  fs::remove(p.dir.path() / "PICS/OLD");
  Choose(Control<QListWidget>(dlg, D::idInputFolders), "[OLD]");
  dlg.NavigateInput();
  EXPECT_EQ(Shown(dlg, D::idInputFolder).toStdString(), p.root + "/PICS");
  EXPECT_EQ(Items(dlg, D::idInputFolders), Names{"[..]"});
  fs::remove(p.dir.path() / "PICS");
  // Now the shown folder itself is gone, and the pane climbs to the nearest one that exists.
  // Neither case may raise a box.
  dlg.NavigateInput();
  EXPECT_EQ(Shown(dlg, D::idInputFolder).toStdString(), p.root);
  EXPECT_EQ(boxes.count(), 0u);
}

TEST(TImgChage1Dlg, StoredFoldersThatNoLongerExistAreReportedAndReplaced) {
  Pane p;
  fs::create_directories(p.dir.path() / "cwd");
  p.Store(ini::kKeyInputDir, p.root + "/gone-in");
  p.Store(ini::kKeyOutputDir, p.root + "/gone-out");
  MessageRecorder boxes;
  D dlg(nullptr, "IDD_EXCHANGE1", TViewSettings{}, p.Context(p.root + "/cwd"));
  // One box for each bad folder, input before output. The replacements are those of a first use:
  // the volume root for input, the current folder for output.
  ASSERT_EQ(boxes.count(), 2u);
  EXPECT_EQ(boxes.boxes()[0].text, "前回の入力ﾃﾞｨﾚｸﾄﾘが無効です");
  EXPECT_EQ(boxes.boxes()[1].text, "前回の出力ﾃﾞｨﾚｸﾄﾘが無効です");
  EXPECT_EQ(boxes.boxes()[0].caption, "エラー発生");
  EXPECT_EQ(Shown(dlg, D::idInputFolder).toStdString(), p.root);
  EXPECT_EQ(Shown(dlg, D::idOutputFolder).toStdString(), p.root + "/cwd");
  EXPECT_EQ(dlg.Options().InputDir, p.root);
  EXPECT_EQ(dlg.Options().OutputDir, p.root + "/cwd");
}

TEST(TImgChage1Dlg, TheRateBoxTakesDigitsOnly) {
  Pane p;
  D dlg(nullptr, "IDD_EXCHANGE1", TViewSettings{}, p.Context(p.root));
  // The rate box starts disabled and accepts no typing until resizing is switched on.
  Control<QAbstractButton>(dlg, D::idResize)->click();
  auto* rate = Control<QLineEdit>(dlg, D::idResizeRate);
  EXPECT_TRUE(rate->isEnabled());
  rate->clear();
  // Typed keys are judged one at a time, so the digits among them stay: "5a-0x7" becomes "507".
  QTest::keyClicks(rate, "5a-0x7");
  EXPECT_EQ(rate->text(), "507");
  rate->clear();
  // Inserted text is one edit: "-12" is refused as a whole, and "1234" is cut to the three
  // characters the box can hold.
  rate->insert("-12");
  EXPECT_EQ(rate->text(), "");
  rate->insert("1234");
  EXPECT_EQ(rate->text(), "123");
}

// Input and output folders with count generated pictures, already stored as the dialog's folders
// and input type. With count 0 it makes just the folders and the test adds its own files. As in
// Pane, p must stay the first member, since in and out are built from it.
struct RunFixture {
  Pane p;
  fs::path in = p.dir.path() / "in";
  fs::path out = p.dir.path() / "out";
  RunFixture(int count, bool bmp_inputs = false) {
    fs::create_directories(in);
    fs::create_directories(out);
    // std::string("P") + ..., not "P" + string: GCC 12 at -O3 reports a false overlap there
    // (GCC bug 105651).
    for (int i = 0; i < count; ++i) {
      // Each picture has its own width and content: the first is 40 x 30 with seed 1, the second
      // 41 x 30 with seed 2.
      const auto w = 40 + static_cast<uint32_t>(i), seed = static_cast<uint32_t>(i + 1);
      if (bmp_inputs) {
        DibSlot slot = MakePhotoDib(w, 30, seed);
        EXPECT_TRUE(
            TDib(slot.get(), false)
                .WriteFile((in / (std::string("P") + std::to_string(i) + ".bmp")).string()));
      } else {
        WriteJpeg(in / (std::string("p") + std::to_string(i) + ".jpg"), w, 30, seed);
      }
    }
    p.Store(ini::kKeyFileType, bmp_inputs ? "4" : "3");
    p.Store(ini::kKeyInputDir, in.string());
    p.Store(ini::kKeyOutputDir, out.string());
  }
};

TEST(TImgChage1Dlg, ARunOnWorkersWritesWhatTheToolWritesAndClosesWithOk) {
  RunFixture f(9);
  // Two inputs that write one output: the later one must win, as in a single job.
  WriteJpeg(f.in / "p0.jpeg", 50, 50, 77);
  // The reference comes from a single job and is made before the dialog runs, because both use the
  // same settings file and the dialog rewrites its section.
  ASSERT_EQ(RunTool("-j 1 -f bmp --settings " + f.p.ini + " -o " + f.p.dir.file("tool") + " " +
                    f.in.string()),
            0);
  D dlg(nullptr, "IDD_EXCHANGE1", TViewSettings{}, f.p.Context(f.p.root, 4));
  Control<QAbstractButton>(dlg, D::idBmp)->click();
  Control<QListWidget>(dlg, D::idFiles)->selectAll();
  int started = 0;
  // The signal is emitted inside RunConversion, so these checks see the dialog in mid-run. The
  // counter shows afterwards that they were really made.
  QObject::connect(&dlg, &D::runStarted, [&] {
    ++started;
    EXPECT_TRUE(dlg.Running());
    EXPECT_TRUE(D::AnyRunning());
    EXPECT_FALSE(Control<QAbstractButton>(dlg, D::idConvert)->isEnabled());
  });
  dlg.RunConversion();
  EXPECT_EQ(started, 1);
  EXPECT_FALSE(D::AnyRunning());
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.Gauge(), nullptr);
  const auto written = TreeBytes(f.out);
  // Ten inputs but nine outputs: p0.jpg and p0.jpeg both become p0.bmp. Comparing with the tool's
  // tree shows which of them was kept.
  EXPECT_EQ(written.size(), 9u);
  EXPECT_TRUE(written == TreeBytes(f.p.dir.path() / "tool"));
  // The section is written when the run starts, its keys in the order other readers expect.
  const std::vector<ProfileEntry> section = GetPrivateProfileSection(ini::kSectionConvert, f.p.ini);
  Names keys;
  for (const auto& [k, v] : section) keys.push_back(k);
  EXPECT_EQ(keys, (Names{"種類", "入力ﾃﾞｨﾚｸﾄﾘ", "出力ﾃﾞｨﾚｸﾄﾘ", "出力FORMAT", "画像CUT", "fChgRate1",
                         "imageChgRate1", "imageChgFilter1"}));
  EXPECT_EQ(GetPrivateProfileInt(ini::kSectionConvert, ini::kKeyOutputFormat, -1, f.p.ini), 0);
}

TEST(TImgChage1Dlg, TheStoredFilterResizesAsTheToolsFilterAndIsStoredAgain) {
  RunFixture f(3);
  // Runs before the resize keys are stored, so rate and filter reach the tool through its options
  // and the dialog through the settings. Equal trees then mean that stored filter 2 is the tool's
  // lanczos.
  ASSERT_EQ(RunTool("-j 1 -f bmp --resize 40 --filter lanczos --settings " + f.p.ini + " -o " +
                    f.p.dir.file("tool") + " " + f.in.string()),
            0);
  f.p.Store(ini::kKeyResizeOn, "1");
  f.p.Store(ini::kKeyResizeRate, "40");
  f.p.Store(ini::kKeyResizeFilter, "2");
  {
    D dlg(nullptr, "IDD_EXCHANGE1", TViewSettings{}, f.p.Context(f.p.root, 2));
    auto* filter = Control<QComboBox>(dlg, D::idResizeFilter);
    EXPECT_EQ(filter->currentText(), "Lanczos3");
    EXPECT_TRUE(filter->isEnabled());
    Control<QAbstractButton>(dlg, D::idBmp)->click();
    Control<QListWidget>(dlg, D::idFiles)->selectAll();
    dlg.RunConversion();
  }
  EXPECT_TRUE(TreeBytes(f.out) == TreeBytes(f.p.dir.path() / "tool"));
  EXPECT_EQ(GetPrivateProfileInt(ini::kSectionConvert, ini::kKeyResizeFilter, -1, f.p.ini), 2);
}

TEST(TImgChage1Dlg, PngIsOutputFormatTwoAndInputTypeEightAsTheToolWritesIt) {
  RunFixture f(2);
  ASSERT_EQ(RunTool("-j 1 -f png --settings " + f.p.ini + " -o " + f.p.dir.file("tool") + " " +
                    f.in.string()),
            0);
  // Output format and input type are numbered separately: PNG is 2 as an output and 8 as an input.
  f.p.Store(ini::kKeyOutputFormat, "2");
  {
    D dlg(nullptr, "IDD_EXCHANGE1", TViewSettings{}, f.p.Context(f.p.root, 1));
    EXPECT_TRUE(Control<QAbstractButton>(dlg, D::idPng)->isChecked());
    Control<QListWidget>(dlg, D::idFiles)->selectAll();
    dlg.RunConversion();
  }
  const auto written = TreeBytes(f.out);
  EXPECT_EQ(written.size(), 2u);
  EXPECT_TRUE(written == TreeBytes(f.p.dir.path() / "tool"));
  EXPECT_EQ(GetPrivateProfileInt(ini::kSectionConvert, ini::kKeyOutputFormat, -1, f.p.ini), 2);
  // The PNG files just written are the next run's input type 8.
  f.p.Store(ini::kKeyFileType, "8");
  f.p.Store(ini::kKeyInputDir, f.out.string());
  D again(nullptr, "IDD_EXCHANGE1", TViewSettings{}, f.p.Context(f.p.root, 1));
  EXPECT_EQ(Control<QComboBox>(again, D::idFileType)->currentText(), "PNG   (*.PNG)");
  EXPECT_EQ(Items(again, D::idFiles), (Names{"p0.png", "p1.png"}));
}

TEST(TImgChage1Dlg, RealFilesConvertAsTheToolConvertsThem) {
  LUMORA_REQUIRE_TESTDATA();
  const fs::path jpegs = TestDataDir() / "images/jpeg/wuffs";
  Pane p;
  p.Store(ini::kKeyFileType, "3");
  p.Store(ini::kKeyInputDir, jpegs.string());
  p.Store(ini::kKeyOutputDir, p.dir.file("dlg"));
  fs::create_directories(p.dir.path() / "dlg");
  // The exit status is not looked at, since the folder holds truncated files; the comparison of
  // the two trees decides.
  RunTool("-j 1 --type jpg -f bmp --settings " + p.ini + " -o " + p.dir.file("tool") + " " +
          jpegs.string());
  D dlg(nullptr, "IDD_EXCHANGE1", TViewSettings{}, p.Context(p.root, 0));
  Control<QAbstractButton>(dlg, D::idBmp)->click();
  Control<QListWidget>(dlg, D::idFiles)->selectAll();
  // Boxes of the readers (truncated files) come to the GUI thread, one at a time.
  struct Seen {
    std::vector<std::string> texts;
    bool off_thread = false;
  } seen;
  void* previous_context = nullptr;
  // The handler is a plain function pointer, so the lambda captures nothing and reaches seen
  // through the context argument. The vector has no lock and relies on the boxes arriving on one
  // thread, which off_thread checks.
  LmMessageHandler previous = lm_set_message_handler(
      [](void* s, const char* text, const char*, unsigned) {
        auto* me = static_cast<Seen*>(s);
        me->texts.push_back(text);
        me->off_thread = me->off_thread || QThread::currentThread() != qApp->thread();
        return static_cast<int>(LM_IDOK);
      },
      &seen, &previous_context);
  dlg.RunConversion();
  // Put back before the checks, because the handler points at a local variable of this test.
  lm_set_message_handler(previous, previous_context, nullptr);
  EXPECT_FALSE(seen.off_thread);
  const auto written = TreeBytes(p.dir.path() / "dlg");
  EXPECT_FALSE(written.empty());
  EXPECT_TRUE(written == TreeBytes(p.dir.path() / "tool"));
}

// On several workers a reader's box says which file it is about, on a line under its text.
TEST(TImgChage1Dlg, ReadErrorBoxesNameTheirFile) {
  RunFixture f(3);
  const std::string broken = (f.in / "p1.jpg").string();
  std::vector<uint8_t> bytes = ReadAll(broken);
  // A third of the file is kept, its last byte becomes 0xFF and 0xC4 follows, so the data ends in
  // a marker that has neither length nor content.
  bytes.resize(bytes.size() / 3);
  bytes[bytes.size() - 1] = 0xFF;
  bytes.push_back(0xC4);  // a table marker cut off: the library gives up
  WriteAll(broken, bytes);
  D dlg(nullptr, "IDD_EXCHANGE1", TViewSettings{}, f.p.Context(f.p.root, 3));
  Control<QListWidget>(dlg, D::idFiles)->selectAll();
  MessageRecorder boxes;
  dlg.RunConversion();
  EXPECT_EQ(boxes.only_text(), "ＪＰＥＧファイルを読み込み中にエラーが発生しました\n" + broken);
  // The neighbours of the broken file must still be converted: one read error does not end the
  // run.
  EXPECT_TRUE(fs::exists(f.out / "p0.jpg"));
  EXPECT_TRUE(fs::exists(f.out / "p2.jpg"));
}

TEST(TImgChage1Dlg, ABoxAskedForOnTheGuiThreadDuringARunShowsAndTheRunEnds) {
  // 40 pictures of 1 x 1 reduced to 1 %: every worker asks for a box about each of them.
  RunFixture f(0, true);
  for (int i = 0; i < 40; ++i) {
    DibSlot dot = MakePhotoDib(1, 1, static_cast<uint32_t>(i + 1));
    ASSERT_TRUE(TDib(dot.get(), false)
                    .WriteFile((f.in / (std::string("d") + std::to_string(i) + ".bmp")).string()));
  }
  f.p.Store(ini::kKeyResizeOn, "1");
  f.p.Store(ini::kKeyResizeRate, "1");
  D dlg(nullptr, "IDD_EXCHANGE1", TViewSettings{}, f.p.Context(f.p.root, 4));
  Control<QListWidget>(dlg, D::idFiles)->selectAll();
  MessageRecorder boxes;
  int gui_answer = 0;
  QObject::connect(&dlg, &D::runStarted, [&] {
    // The timer fires from the event loop that the run keeps going, so this box is asked for on
    // the GUI thread while workers are waiting for theirs.
    QTimer::singleShot(1, [&] { gui_answer = lm_message_box("gui", "c", LM_MB_YESNO); });
  });
  {
    // Should the two kinds of box ever wait for each other, the run would hang; the watchdog puts
    // a limit of 60 seconds on it.
    Watchdog watch("a run of boxes with one of the GUI thread", std::chrono::seconds(60));
    dlg.RunConversion();
  }
  EXPECT_EQ(gui_answer, LM_IDYES);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  // Every file's reader had its say too.
  EXPECT_GE(boxes.count(), 41u);
}

TEST(TImgChage1Dlg, TheGaugeCloseBoxStopsTheRunAndClosesTheDialog) {
  RunFixture f(6);
  D dlg(nullptr, "IDD_EXCHANGE1", TViewSettings{}, f.p.Context(f.p.root, 1));
  Control<QListWidget>(dlg, D::idFiles)->selectAll();
  // Closes the gauge as soon as the run is announced. The stop has to take effect before the first
  // file is written, so the output folder stays empty.
  QObject::connect(&dlg, &D::runStarted, [&] { dlg.Gauge()->close(); });
  dlg.RunConversion();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_TRUE(TreeBytes(f.out).empty());
  // The section is stored even for a run that was stopped. The 1 is the default JPEG choice; -1
  // would mean that nothing was written.
  EXPECT_EQ(GetPrivateProfileInt(ini::kSectionConvert, ini::kKeyOutputFormat, -1, f.p.ini), 1);
}

TEST(TImgChage1Dlg, TheOverwriteQuestion) {
  for (int answer : {LM_IDNO, LM_IDYES}) {
    RunFixture f(2, true);
    // Output goes to the input folder in the same format, so every result would replace its own
    // source.
    f.p.Store(ini::kKeyOutputDir, f.in.string());
    f.p.Store(ini::kKeyOutputFormat, "0");
    const auto before = TreeBytes(f.in);
    struct stat st {};
    ASSERT_EQ(stat((f.in / "P0.bmp").c_str(), &st), 0);
    // The content alone may not tell whether a file was rewritten, but a new file renamed into its
    // place has another inode.
    const ino_t old_inode = st.st_ino;
    D dlg(nullptr, "IDD_EXCHANGE1", TViewSettings{}, f.p.Context(f.p.root, 2));
    Control<QListWidget>(dlg, D::idFiles)->selectAll();
    // Read after the dialog is built, so a difference could only come from the run. A "no" must
    // leave the settings as they were, which means the question comes before they are stored.
    const std::string ini_before = Bytes(f.p.ini);
    MessageRecorder boxes;
    boxes.Answer(answer);
    dlg.RunConversion();
    ASSERT_GE(boxes.count(), 1u);
    EXPECT_EQ(boxes.boxes()[0].caption, "警告!!");
    ASSERT_EQ(stat((f.in / "P0.bmp").c_str(), &st), 0);
    if (answer == LM_IDNO) {
      EXPECT_EQ(dlg.result(), 0);
      EXPECT_EQ(Bytes(f.p.ini), ini_before);
      EXPECT_EQ(st.st_ino, old_inode);  // not touched
      EXPECT_TRUE(TreeBytes(f.in) == before);
    } else {
      EXPECT_EQ(dlg.result(), QDialog::Accepted);
      // P0.bmp is replaced by its conversion: a new file renamed over it.
      EXPECT_NE(st.st_ino, old_inode);
      // One question covers the whole run, although two files are overwritten.
      EXPECT_EQ(boxes.count(), 1u);
    }
  }
}

TEST(TImgChage1Dlg, FoldersOutsideCp932AreStoredAndReadBack) {
  // CP932 has no é and no emoji, so these names come back intact only if the settings file can
  // hold characters beyond that code page.
  for (const char* name : {"josé", "写真😀"}) {
    Pane p;
    const fs::path folder = p.dir.path() / name;
    fs::create_directories(folder);
    p.Store(ini::kKeyInputDir, p.root);
    p.Store(ini::kKeyOutputDir, p.root);
    {
      D dlg(nullptr, "IDD_EXCHANGE1", TViewSettings{}, p.Context(p.root));
      Choose(Control<QListWidget>(dlg, D::idInputFolders), (std::string("[") + name + "]").c_str());
      dlg.NavigateInput();
      MessageRecorder boxes;
      dlg.RunConversion();  // nothing selected: stores the section and closes
      EXPECT_EQ(boxes.count(), 0u);
      EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    // A fresh recorder for the second dialog: a stored name that came back damaged would raise the
    // box about an invalid input folder.
    MessageRecorder boxes;
    D again(nullptr, "IDD_EXCHANGE1", TViewSettings{}, p.Context(p.root));
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(Shown(again, D::idInputFolder).toStdString(), folder.string());
  }
}

TEST(TImgChage1Dlg, AFailedSectionWriteIsReportedOnceAndTheRunGoesOn) {
  RunFixture f(1);
  ConvertDialogContext c = f.p.Context(f.p.root);
  D dlg(nullptr, "IDD_EXCHANGE1", TViewSettings{}, c);
  // Done after the dialog has read its settings, so it is the write at the start of the run that
  // fails.
  fs::remove(f.p.ini);
  fs::create_directory(f.p.ini);  // a folder in the file's place: no write can succeed
  Control<QListWidget>(dlg, D::idFiles)->selectAll();
  MessageRecorder boxes;
  dlg.RunConversion();
  ASSERT_EQ(boxes.count(), 1u);
  // The box has to name the settings file, and the one picture is converted all the same.
  EXPECT_NE(boxes.boxes()[0].text.find(f.p.ini), std::string::npos);
  EXPECT_EQ(TreeBytes(f.out).size(), 1u);
}

}  // namespace

namespace {

TEST(TImgChage1Dlg, ChangesOnDiskShowWithoutNavigating) {
  Pane p;
  fs::create_directories(p.dir.path() / "PICS/SUB");
  WriteAll(p.dir.file("PICS/a.jpg"), {1});
  WriteAll(p.dir.file("PICS/b.jpg"), {1});
  p.Store(ini::kKeyFileType, "3");
  p.Store(ini::kKeyInputDir, p.root + "/PICS");
  p.Store(ini::kKeyOutputDir, p.root + "/PICS/SUB");
  D dlg(nullptr, "IDD_EXCHANGE1", TViewSettings{}, p.Context(p.root));
  Choose(Control<QListWidget>(dlg, D::idFiles), "b.jpg");
  fs::remove(p.dir.path() / "PICS/a.jpg");
  WriteAll(p.dir.file("PICS/c.jpg"), {1});
  // The change is noticed through the event loop, so the check runs it and tries again until the
  // list matches.
  QTRY_COMPARE(Items(dlg, D::idFiles), (Names{"b.jpg", "c.jpg"}));
  // b.jpg was in the second row and is now in the first: the selection follows the name, not the
  // row.
  EXPECT_TRUE(Control<QListWidget>(dlg, D::idFiles)->item(0)->isSelected());
  // The output folder goes: the pane shows its parent, with what that holds now.
  fs::remove(p.dir.path() / "PICS/SUB");
  QTRY_COMPARE(Shown(dlg, D::idOutputFolder).toStdString(), p.root + "/PICS");
  EXPECT_EQ(dlg.Options().OutputDir, p.root + "/PICS");
  EXPECT_EQ(Items(dlg, D::idOutputFolders), Names{"[..]"});
  // SUB was also an entry of the input pane, which shows PICS, so that list has to drop it as
  // well.
  EXPECT_EQ(Items(dlg, D::idInputFolders), Names{"[..]"});
}

}  // namespace
