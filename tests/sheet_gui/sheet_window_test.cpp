// The sheet window on the offscreen platform: its cells, thumbnails arriving for the visible
// ones, the size filter, zoom, picks and the conversion of a selection.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QItemSelectionModel>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "convert/engine.h"
#include "settings/profile.h"
#include "settings/settings_keys.h"
#include "sheet/gui/sheet_window.h"
#include "tests/convert/movie_builder.h"
#include "tests/fixtures/file_bytes.h"
#include "tests/support/message_recorder.h"

namespace fs = std::filesystem;

namespace {

// Widths run from 8 to 57 and heights from 6 to 45 in cycles of 50 and 40, so the 40 x 30 filter
// keeps some members and hides others. The first to pass is index 33, with 41 x 39.
std::vector<TestMember> Members(size_t n) {
  std::vector<TestMember> m;
  for (size_t i = 0; i < n; ++i)
    m.push_back({static_cast<uint16_t>(8 + i % 50), static_cast<uint16_t>(6 + i % 40),
                 static_cast<uint8_t>(i)});
  return m;
}

// Reads a whole file; one that cannot be opened gives an empty string.
std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class SheetWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("sheetgui_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "out");
    movie_ = (dir_ / "many.dir").string();
    // A failed assertion in SetUp keeps the test body from running, so the tests can rely on the
    // movie being there.
    ASSERT_TRUE(WriteFileBytes(movie_, BuildMovie(Members(600))));
    context_.ini_path = (dir_ / "lumora32.ini").string();
    context_.settings.DxrWidth = 40;
    context_.settings.DxrHeight = 30;
    context_.threads = 4;
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path dir_;
  std::string movie_;
  SheetContext context_;
};

TEST_F(SheetWindowTest, VisibleCellsGetThumbnailsAndTheFilterHidesSmallMembers) {
  TSheetWindow sheet(nullptr, context_);
  ASSERT_TRUE(sheet.ShowFile(movie_));
  sheet.show();
  EXPECT_EQ(sheet.windowTitle(), QString::fromUtf8("一覧表示 - many.dir"));
  SheetModel& model = sheet.Model();
  ASSERT_EQ(model.rowCount(), 600);
  // The wait runs the event loop until both thumbnails have arrived; a plain check right after
  // show() could come too early.
  EXPECT_TRUE(QTest::qWaitFor([&] { return model.HasThumbnail(0) && model.HasThumbnail(1); }));
  EXPECT_FALSE(model.HasThumbnail(599)) << "a cell far below the screen is not made yet";
  EXPECT_EQ(model.data(model.index(2), Qt::DisplayRole).toString(),
            QString::fromUtf8("3\n10 x 8, 8 bit"));

  model.SetFilter(false, {40, 30});
  int passing = 0;
  for (const TestMember& m : Members(600)) passing += m.width > 40 && m.height > 30;
  EXPECT_EQ(model.rowCount(), passing);
  for (int row = 0; row < model.rowCount(); ++row) {
    const SheetItem& it = model.Listing().items[model.ItemOfRow(row)];
    ASSERT_TRUE(it.width > 40 && it.height > 30);
  }

  const int before = model.ThumbSize();
  QTest::keyClick(&sheet.View(), Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_GT(model.ThumbSize(), before);
  EXPECT_TRUE(QTest::qWaitFor([&] { return model.HasThumbnail(0); }));
}

TEST_F(SheetWindowTest, EnterPicksTheCurrentMember) {
  TSheetWindow sheet(nullptr, context_);
  ASSERT_TRUE(sheet.ShowFile(movie_));
  sheet.show();
  // No filter is set, so row 2 and item index 2 agree. The -1 would remain if no pick came.
  int picked = -1;
  sheet.on_pick = [&](const SheetItem& item) { picked = static_cast<int>(item.index); };
  sheet.View().setFocus();
  sheet.View().setCurrentIndex(sheet.Model().index(2));
  QTest::keyClick(&sheet.View(), Qt::Key_Return);
  EXPECT_EQ(picked, 2);
}

TEST_F(SheetWindowTest, SelectionConvertsToTheFilesARunWrites) {
  // Stored before the conversion, in the profile the sheet's context points to, so the output goes
  // to out and format 0 gives .bmp files.
  const TProfile p(ini::kSectionConvert, context_.ini_path);
  ASSERT_TRUE(p.WriteString(ini::kKeyOutputDir, (dir_ / "out").string()));
  ASSERT_TRUE(p.WriteInt(ini::kKeyOutputFormat, 0));
  TSheetWindow sheet(nullptr, context_);
  ASSERT_TRUE(sheet.ShowFile(movie_));
  sheet.Model().SetFilter(false, {40, 30});
  QItemSelectionModel* selection = sheet.View().selectionModel();
  // Select adds to the selection without clearing it, so the three rows stay selected together.
  // With the gap after row 0, the file names cannot simply count the selection.
  for (int row : {0, 3, 4})
    selection->select(sheet.Model().index(row), QItemSelectionModel::Select);
  MessageRecorder boxes;
  EXPECT_EQ(sheet.ConvertSelection(), 3);

  // The whole movie converted as a run does, with the same minimum size.
  ConversionOptions whole;
  // Brings the 40 x 30 minimum from SetUp, the same limits the filter above was given.
  whole.Settings = context_.settings;
  whole.OutputFormat = 0;
  whole.OutputDir = (dir_ / "all").string();
  fs::create_directories(whole.OutputDir);
  ConversionEngine engine(whole, {});
  engine.ConvertMovieFile(movie_, (dir_ / "all" / "many.dir").string());
  size_t written = 0;
  // Looks each written file up under the same name in the full run, so both the name and the bytes
  // must agree.
  for (const auto& e : fs::directory_iterator(dir_ / "out" / "many")) {
    ++written;
    EXPECT_EQ(Bytes(e.path()), Bytes(dir_ / "all" / "many" / e.path().filename()))
        << e.path().filename();
  }
  // Keeps an empty folder from passing the loop above.
  EXPECT_EQ(written, 3u);
  // Row 3 is index 36, member 37 of the movie, so 0004 counts the members that pass the filter and
  // not the movie's own numbers.
  EXPECT_TRUE(fs::exists(dir_ / "out" / "many" / "many0004.bmp"));
  EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace

namespace {

// Rows 0 and 1 belong to the first movie and rows 2 to 4 to the second, so checking rows 1 and 2
// tests both sides of the change.
TEST_F(SheetWindowTest, AProjectorsCellsNameTheirMovie) {
  const std::string exe = (dir_ / "game.exe").string();
  ASSERT_TRUE(WriteFileBytes(exe, BuildProjector({Members(2), Members(3)}, {7, 7, 7})));
  TSheetWindow sheet(nullptr, context_);
  ASSERT_TRUE(sheet.ShowFile(exe));
  SheetModel& model = sheet.Model();
  ASSERT_EQ(model.rowCount(), 5);
  EXPECT_TRUE(model.data(model.index(1), Qt::DisplayRole)
                  .toString()
                  .endsWith(QString::fromUtf8("ムービー 1")));
  EXPECT_TRUE(model.data(model.index(2), Qt::DisplayRole)
                  .toString()
                  .endsWith(QString::fromUtf8("ムービー 2")));
}

}  // namespace
