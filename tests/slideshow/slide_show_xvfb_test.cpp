// A real show on a private X server: three pictures, the first caught mid-effect and whole,
// then a key ends the show and the cursor is back. Needs Xvfb; skipped without it.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "platform/profile.h"
#include "settings/numbered_list.h"
#include "settings/settings_keys.h"
#include "tests/support/test_files.h"
#include "tests/viewer/x11_window.h"
#include "tests/viewer/xvfb_process.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr char kTitle[] = "Slide Frame";

struct Census {
  size_t picture = 0;  // pixels of the picture's colours inside its place
  size_t black_inside = 0;
  size_t other_outside = 0;  // anything but black outside its place
};

// The 640 x 480 picture is red on the left half and blue on the right, centred on the screen.
Census Count(const WindowShot& shot, int w, int h) {
  Census c;
  const int x0 = (shot.width - w) / 2, y0 = (shot.height - h) / 2;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      const uint32_t p = shot.pixels[static_cast<size_t>(y) * shot.width + x] & 0xffffff;
      const bool inside = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
      if (!inside) {
        c.other_outside += p != 0;
        continue;
      }
      const uint32_t want = x < x0 + w / 2 ? 0xff0000 : 0x0000ff;
      if (p == want) ++c.picture;
      if (p == 0) ++c.black_inside;
    }
  return c;
}

TEST(SlideShowUnderX, RevealsThePictureAtTheCentreAndEndsOnAKey) {
  if (FindInPath("Xvfb").empty())
    GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
  TempDir dir;
  XvfbServer server;
  std::string why;
  ASSERT_TRUE(server.Start(why)) << why;

  std::vector<std::string> files;
  for (const char* name : {"1.bmp", "2.bmp", "3.bmp"}) {
    QImage picture(640, 480, QImage::Format_RGB888);
    picture.fill(qRgb(255, 0, 0));
    for (int y = 0; y < 480; ++y)
      for (int x = 320; x < 640; ++x) picture.setPixel(x, y, qRgb(0, 0, 255));
    ASSERT_TRUE(picture.save(QString::fromStdString(dir.file(name)), "BMP"));
    files.push_back(dir.file(name));
  }
  // Blinds down at the default interval: the picture grows over twelve ticks, about 2.4 s.
  const std::string ini = dir.file("show.ini");
  WriteNumberedList(ini, ini::kSectionFileList, files);
  const std::pair<const char*, const char*> keys[] = {{ini::kKeyDisplayOrder, "0"},
                                                      {ini::kKeyDisplayPosition, "0"},
                                                      {ini::kKeyEffectMode, "2"},
                                                      {ini::kKeySlideSeconds, "5"}};
  for (const auto& [key, value] : keys)
    ASSERT_TRUE(WritePrivateProfileString(ini::kSectionSlideShow, key, value, ini));

  Strings env = XEnvironment(server.display());
  env.push_back("XDG_RUNTIME_DIR=" + dir.path().string());
  Child probe({std::string(LUMORA_BIN_DIR) + "/slide_show_probe", ini}, env);
  ASSERT_TRUE(probe.ok());
  std::unique_ptr<XSession> session;
  for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
    session = std::make_unique<XSession>(server.display());
    if (session->ok()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(session && session->ok());

  const size_t area = 640 * 480;
  bool mid = false, whole = false;
  for (auto until = Clock::now() + std::chrono::seconds(15); !whole && Clock::now() < until;) {
    WindowShot shot;
    if (!session->Capture(kTitle, shot) || shot.width != 1024) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    const Census c = Count(shot, 640, 480);
    EXPECT_EQ(c.other_outside, 0u) << "only black around the picture";
    if (c.picture > area / 10 && c.picture < area * 9 / 10 && c.picture + c.black_inside == area)
      mid = true;
    whole = c.picture == area;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  EXPECT_TRUE(mid) << "no screenshot caught the effect half done";
  EXPECT_TRUE(whole) << "the picture never showed whole at the centre";

  ASSERT_TRUE(session->PressKey(kTitle));
  const std::optional<int> status = probe.WaitExit(10);
  ASSERT_TRUE(status.has_value()) << "the show did not end on a key";
  EXPECT_EQ(*status, 0) << "the cursor was not shown again";
}

}  // namespace
