// The program itself on a real X server: started with a file named in two words, it shows the
// picture and the caption. Needs Xvfb; skipped without it.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/test_files.h"
#include "tests/viewer/x11_window.h"
#include "tests/viewer/xvfb_process.h"
#include "viewer/view_path.h"

namespace {

using Clock = std::chrono::steady_clock;

// The top-left of a w x h block whose left half is pure red and right half pure blue.
std::optional<QPoint> FindPicture(const QImage& shot, int w, int h) {
  const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255);
  for (int y = 0; y + h <= shot.height(); ++y)
    for (int x = 0; x + w <= shot.width(); ++x) {
      if (shot.pixel(x, y) != red) continue;
      if (x > 0 && shot.pixel(x - 1, y) == red) continue;
      if (y > 0 && shot.pixel(x, y - 1) == red) continue;
      if (shot.pixel(x + w / 2 - 1, y + h - 1) == red && shot.pixel(x + w / 2, y) == blue &&
          shot.pixel(x + w - 1, y + h - 1) == blue)
        return QPoint(x, y);
    }
  return std::nullopt;
}

}  // namespace

TEST(ProgramUnderX, ShowsTheFileNamedOnTheCommandLine) {
  if (FindInPath("Xvfb").empty())
    GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
  TempDir dir;
  XvfbServer server;
  std::string why;
  ASSERT_TRUE(server.Start(why)) << why;
  const std::string display = server.display();

  QImage picture(480, 96, QImage::Format_RGB888);
  picture.fill(qRgb(255, 0, 0));
  for (int y = 0; y < 96; ++y)
    for (int x = 240; x < 480; ++x) picture.setPixel(x, y, qRgb(0, 0, 255));
  const std::string file = dir.file("My Pic.bmp");
  ASSERT_TRUE(picture.save(QString::fromStdString(file), "BMP"));
  // A copy of the program in a folder of its own, so that its settings file is ours: the
  // file-manager link off, so that a copy running elsewhere cannot take the file over.
  const std::string program = dir.file("lumora32");
  std::filesystem::copy_file(std::string(LUMORA_BIN_DIR) + "/lumora32", program);
  WriteAll(dir.file("lumora32.ini"),
           {'[',  'S', 'l', 'i', 'd', 'e', ' ', 'S', 'h', 'o', 'w', ']',
            '\n', 'F', 'i', 'l', 'e', 'r', 'U', 's', 'e', '=', '0', '\n'});
  // The name arrives as two words, as from a command line without quotes.
  Child viewer({program, dir.file("My"), "Pic.bmp"}, XEnvironment(display));
  ASSERT_TRUE(viewer.ok());

  std::unique_ptr<XSession> session;
  for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
    session = std::make_unique<XSession>(display);
    if (session->ok()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(session && session->ok());
  const std::string title = "Lumora - " + file + "(480*96,FULL COLOR)";
  bool found = false;
  std::optional<QPoint> at;
  QImage shot;
  for (auto until = Clock::now() + std::chrono::seconds(20); !at && Clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    WindowShot raw;
    if (!session->Capture(title, raw)) continue;
    found = true;
    shot = QImage(raw.width, raw.height, QImage::Format_RGB32);
    for (int y = 0; y < raw.height; ++y)
      std::memcpy(shot.scanLine(y), raw.pixels.data() + static_cast<size_t>(y) * raw.width,
                  static_cast<size_t>(raw.width) * 4);
    at = FindPicture(shot, 480, 96);
  }
  ASSERT_TRUE(found) << "no window titled " << title;
  shot.save(QString::fromStdString(std::string(LUMORA_BIN_DIR) + "/viewer_xvfb_screenshot.png"));
  ASSERT_TRUE(at.has_value()) << "the picture is not on the screenshot";
  // Above the picture the menu and toolbar are drawn: text and pictures, not an empty band.
  int dark = 0;
  for (int y = 0; y < at->y(); ++y)
    for (int x = 0; x < shot.width(); ++x) dark += qGray(shot.pixel(x, y)) < 96;
  EXPECT_GT(dark, 200);
}
