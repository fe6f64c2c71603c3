// The sheet's listing of movies, projectors and folders, its cells' thumbnails and its picture.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "image/png_file.h"
#include "sheet/label_font.h"
#include "sheet/sheet_items.h"
#include "sheet/sheet_picture.h"
#include "sheet/sheet_thumbnail.h"
#include "sheet/thumbnail_queue.h"
#include "tests/convert/movie_builder.h"
#include "tests/fixtures/bmp_fixture.h"
#include "tests/fixtures/file_bytes.h"
#include "tests/support/message_recorder.h"

namespace fs = std::filesystem;

namespace {

// Gives each test its own folder, named after the process and the test so that parallel runs do
// not collide, and deletes it with its contents afterwards.
class SheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("sheet_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = (dir_ / name).string();
    WriteFileBytes(path, bytes);
    return path;
  }

  fs::path dir_;
};

// Builds n members whose sizes cycle at different lengths, widths from 4 to 43 and heights from 3
// to 32, so neighbours differ and a size filter splits them. The last byte wraps after 256
// members.
std::vector<TestMember> Members(size_t n) {
  std::vector<TestMember> m;
  for (size_t i = 0; i < n; ++i)
    m.push_back({static_cast<uint16_t>(4 + i % 40), static_cast<uint16_t>(3 + i % 30),
                 static_cast<uint8_t>(i)});
  return m;
}

TEST_F(SheetTest, ListsEveryMemberOfAMovieWithItsNumberAndSize) {
  const std::vector<TestMember> members = Members(600);
  const std::string movie = Write("big.dir", BuildMovie(members));
  SheetListing listing;
  ASSERT_EQ(ListSheet(movie, false, listing), 0);
  EXPECT_TRUE(listing.movie);
  EXPECT_EQ(listing.sections, 1u);
  ASSERT_EQ(listing.items.size(), members.size());
  // A running difference between the filter and a check by hand, which must end at 0. Both sides
  // must exceed the limit: index 17 is 21 x 20 and is held back, index 18 is 22 x 21 and passes.
  size_t passing = 0;
  for (size_t i = 0; i < members.size(); ++i) {
    const SheetItem& item = listing.items[i];
    EXPECT_EQ(item.number, i + 1);
    EXPECT_EQ(item.index, i);
    EXPECT_EQ(item.width, members[i].width);
    EXPECT_EQ(item.height, members[i].height);
    EXPECT_EQ(item.depth, 8);
    if (SheetItemPasses(item, {20, 20})) ++passing;
    if (members[i].width > 20 && members[i].height > 20) --passing;
  }
  EXPECT_EQ(passing, 0u) << "the size filter lets through exactly the members above it";
}

TEST_F(SheetTest, ProjectorGivesOneSectionPerMovie) {
  const std::string exe = Write("game.exe", BuildProjector({Members(3), Members(5)}, {1, 2, 3}));
  SheetListing listing;
  ASSERT_EQ(ListSheet(exe, false, listing), 0);
  EXPECT_EQ(listing.sections, 2u);
  ASSERT_EQ(listing.items.size(), 8u);
  EXPECT_EQ(listing.items[2].section, 0u);
  // Item 3 is the first of the second movie: its section goes up and its number starts again at 1.
  EXPECT_EQ(listing.items[3].section, 1u);
  EXPECT_EQ(listing.items[3].number, 1u);
  EXPECT_NE(listing.items[0].movie_start, listing.items[3].movie_start);
}

TEST_F(SheetTest, StillPictureListsItsFolderInTheShowsOrder) {
  // The files hold one zero byte each, so the listing can only go by their names. The expected
  // order puts jpg first, then bmp, then png, treats .BMP like .bmp and leaves out notes.txt.
  for (const char* name : {"b.bmp", "a.BMP", "z.jpg", "notes.txt", "c.png"}) Write(name, {0});
  SheetListing listing;
  ASSERT_EQ(ListSheet((dir_ / "a.BMP").string(), false, listing), 0);
  EXPECT_FALSE(listing.movie);
  std::vector<std::string> names;
  for (const SheetItem& item : listing.items) names.push_back(item.name);
  EXPECT_EQ(names, (std::vector<std::string>{"z.jpg", "a.BMP", "b.bmp", "c.png"}));
}

TEST_F(SheetTest, CellsOfOneMovieAndADamagedOneNeverShowABox) {
  const std::string movie = Write("m.dir", BuildMovie({{40, 20, 1}, {10, 10, 2}}));
  SheetListing listing;
  ASSERT_EQ(ListSheet(movie, false, listing), 0);
  MessageRecorder boxes;
  SheetThumbnailer maker({});
  DibSlot thumb;
  uint32_t w = 0, h = 0;
  ASSERT_EQ(maker.Make(listing.items[0], 16, thumb, w, h), SheetFailure::kNone);
  EXPECT_EQ(w, 40u);
  EXPECT_EQ(h, 20u);
  const TDib t(thumb.get(), false);
  // The longer side is fitted to 16 and the other follows: 40 x 20 becomes 16 x 8, while w and h
  // report the member's full size.
  EXPECT_EQ(t.Width(), 16);
  EXPECT_EQ(t.Height(), 8);

  SheetItem gone = listing.items[1];
  gone.index = 7;  // past the list
  EXPECT_EQ(maker.Make(gone, 16, thumb, w, h), SheetFailure::kDamaged);
  // Starts again from a good item, so the missing file is the only fault and kOpen cannot stem
  // from the bad index.
  gone = listing.items[1];
  gone.path = (dir_ / "missing.dir").string();
  EXPECT_EQ(maker.Make(gone, 16, thumb, w, h), SheetFailure::kOpen);
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_STRNE(SheetFailureText(SheetFailure::kDamaged), "");
}

TEST_F(SheetTest, SheetPictureHasTheGridsSize) {
  const std::string movie = Write("five.dir", BuildMovie(Members(5)));
  const std::string out = (dir_ / "sheet.png").string();
  ASSERT_EQ(WriteSheetPicture(movie, 64, out, {}, false), 0);
  DibSlot read;
  ASSERT_EQ(ReadPngFile(out, read, true), 1);
  const TDib picture(read.get(), false);
  // Cells of 64 + 2 x 8 by 64 + 2 x 8 + two label lines of 16; five cells in 3 x 2.
  EXPECT_EQ(picture.Width(), 3 * 80);
  EXPECT_EQ(picture.Height(), 2 * 112);
  MessageRecorder boxes;
  // Here a missing input is reported by one box and a result of 1, unlike the cells above, which
  // fail without a box. No output file may be left behind.
  EXPECT_EQ(WriteSheetPicture((dir_ / "none.dir").string(), 64, out + "2", {}, false), 1);
  EXPECT_EQ(boxes.boxes().size(), 1u) << "the file asked for cannot be opened";
  EXPECT_FALSE(fs::exists(out + "2"));
}

// The font libraries are opened on the first label: a label still draws, clipped to its width.
TEST(LabelFont, DrawsBlackTextWithinItsWidth) {
  const LabelFont font(14);
  if (!font.Ok()) GTEST_SKIP() << "no sans font on this system";
  const DibSlot block = MakePhotoDib(120, 24);
  const TDib dib(block.get(), false);
  for (int y = 0; y < dib.Height(); ++y) std::fill_n(dib.Row(y), 3 * dib.Width(), uint8_t{255});
  const uint32_t width = font.Draw(dib, 4, 2, 60, "No. 12 \xe3\x82\xa2 and more text");
  EXPECT_GT(width, 20u);
  EXPECT_LE(width, 60u);
  int dark = 0;
  for (int y = 0; y < dib.Height(); ++y)
    for (int x = 0; x < dib.Width(); ++x) {
      // One channel is enough to find black text. Drawing starts at x = 4 with 60 columns allowed,
      // so 63 is the last column that may be dark.
      if (dib.Row(y)[3 * x] < 128) {
        ++dark;
        EXPECT_LT(x, 4 + 60) << "drawn past its width";
      }
    }
  EXPECT_GT(dark, 20);
}

TEST(SheetGrid, NearSquareForAnyCount) {
  for (size_t n : {1u, 2u, 7u, 600u, 5000u}) {
    const SheetGrid g = SheetGridFor(n, 128);
    // Widened to size_t before multiplying. Together with the next check it fixes the row count: 7
    // cells in 3 columns would need 3 rows, as 2 rows hold only 6.
    EXPECT_GE(size_t{g.columns} * g.rows, n);
    EXPECT_LT(size_t{g.columns} * (g.rows - 1), n) << "no empty last row";
    // Neither side may be more than twice the other, with one cell of slack for small counts.
    EXPECT_LE(g.width(), 2 * g.height() + g.cell_width) << n;
    EXPECT_LE(g.height(), 2 * g.width() + g.cell_height) << n;
  }
}

}  // namespace

TEST_F(SheetTest, QueueMakesTheWantedCellsAndDropsThoseScrolledAway) {
  const std::string movie = Write("q.dir", BuildMovie(Members(300)));
  SheetListing listing;
  ASSERT_EQ(ListSheet(movie, false, listing), 0);
  // The callback may run on another thread while this one waits, and it captures these by
  // reference, so they are declared outside the block and outlive the queue.
  std::mutex m;
  std::condition_variable cv;
  std::vector<int> made(listing.items.size(), 0);
  size_t done = 0;
  {
    ThumbnailQueue queue(
        listing.items, {}, 4,
        [&](size_t row, uint32_t size, SheetFailure f, DibSlot&& slot, uint32_t, uint32_t) {
          std::lock_guard lock(m);
          EXPECT_EQ(size, 32u);
          EXPECT_EQ(f, SheetFailure::kNone);
          EXPECT_TRUE(slot);
          ++made[row];
          ++done;
          cv.notify_all();
        });
    std::vector<size_t> all(listing.items.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    queue.Want(all, 32);
    queue.Want({5, 6, 7}, 32);  // scrolled: only these are still wanted
    // Declared after the queue, so it is released before the queue is destroyed and a callback
    // waiting for the mutex can still finish.
    std::unique_lock lock(m);
    ASSERT_TRUE(
        cv.wait_for(lock, std::chrono::seconds(30), [&] { return made[5] && made[6] && made[7]; }));
  }
  // Some of the first request may have started before the second came; none ran twice.
  for (int n : made) EXPECT_LE(n, 1);
  // Read after the queue is gone, hence without the lock. Fewer than 300 results show that waiting
  // cells were dropped.
  EXPECT_LT(done, listing.items.size());
}
