// A movie whose member declares 32767 x 32767 pixels, opened in the viewer: the member is
// refused with the memory box, browsing goes on, and the picture shown before stays.
#include <gtest/gtest.h>

#include <chrono>

#include "slideshow/img_cont1_dlg.h"
#include "tests/browse/browse_viewer.h"
#include "tests/fixtures/bomb_fixture.h"
#include "viewer/browse_state.h"

namespace {

TEST_F(BrowseViewerTest, MovieMemberTooLargeIsRefusedWithTheMemoryBox) {
  view()->OpenImageFile(WriteBmp("before.bmp", 12));
  const std::string movie = dir_.file("bomb.dir");
  WriteAll(movie, MovieBomb());
  Script script(view());
  size_t boxes_while_browsing = 0;
  script.Then([this] { return Waiting() || dialog() == nullptr; },
              [&] {
                boxes_while_browsing = boxes_.count();
                if (dialog()) dialog()->close();
              });
  script.Start();
  const auto start = std::chrono::steady_clock::now();
  view()->OpenImageFile(movie);
  script.RunToEnd();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took.count(), 2.0);
  ASSERT_GE(boxes_while_browsing, 1u);
  EXPECT_EQ(boxes_.boxes()[0].text, "メモリが確保出来ません!!");
  EXPECT_EQ(view()->Document().ImageWidth(), 12);
  EXPECT_EQ(dialog(), nullptr);
}

}  // namespace
