// The program itself on a real X server: started with a file named in two words, it shows the
// picture and the caption; an animated GIF plays. Needs Xvfb; skipped without it.
#include <gtest/gtest.h>

#include <QImage>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "settings/profile.h"
#include "settings/settings_keys.h"
#include "tests/fixtures/gif_fixture.h"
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

// A copy of the program in a folder of its own, so that its settings file is ours: the
// file-manager link off, so that a copy running elsewhere cannot take the file over.
std::string CopyProgram(const TempDir& dir, bool toolbar) {
  const std::string program = dir.file("lumora32");
  std::filesystem::copy_file(std::string(LUMORA_BIN_DIR) + "/lumora32", program);
  const std::string ini = dir.file("lumora32.ini");
  TProfile(ini::kSectionSlideShow, ini).WriteInt(ini::kKeyFilerLink, 0);
  if (!toolbar) TProfile(ini::kSectionEnvironment, ini).WriteInt(ini::kKeyToolbar, 0);
  return program;
}

struct Shown {
  bool found = false;  // a window of the title
  QImage shot;
  std::optional<QPoint> at;  // where the picture is in it
};

// Waits for the window titled `title` to show a w x h picture of FindPicture's kind.
Shown WaitForPicture(const std::string& display, const std::string& title, int w, int h) {
  std::unique_ptr<XSession> session;
  for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
    session = std::make_unique<XSession>(display);
    if (session->ok()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  Shown shown;
  if (!session || !session->ok()) return shown;
  for (auto until = Clock::now() + std::chrono::seconds(20); !shown.at && Clock::now() < until;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    WindowShot raw;
    if (!session->Capture(title, raw)) continue;
    shown.found = true;
    shown.shot = QImage(raw.width, raw.height, QImage::Format_RGB32);
    for (int y = 0; y < raw.height; ++y)
      std::memcpy(shown.shot.scanLine(y), raw.pixels.data() + static_cast<size_t>(y) * raw.width,
                  static_cast<size_t>(raw.width) * 4);
    shown.at = FindPicture(shown.shot, w, h);
  }
  return shown;
}

QImage RedBlue(int w, int h) {
  QImage picture(w, h, QImage::Format_RGB888);
  picture.fill(qRgb(255, 0, 0));
  for (int y = 0; y < h; ++y)
    for (int x = w / 2; x < w; ++x) picture.setPixel(x, y, qRgb(0, 0, 255));
  return picture;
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

  const std::string file = dir.file("My Pic.bmp");
  ASSERT_TRUE(RedBlue(480, 96).save(QString::fromStdString(file), "BMP"));
  const std::string program = CopyProgram(dir, true);
  // The name arrives as two words, as from a command line without quotes.
  Child viewer({program, dir.file("My"), "Pic.bmp"}, XEnvironment(display));
  ASSERT_TRUE(viewer.ok());

  const std::string title = "Lumora - " + file + "(480*96,FULL COLOR)";
  const Shown shown = WaitForPicture(display, title, 480, 96);
  ASSERT_TRUE(shown.found) << "no window titled " << title;
  const QImage& shot = shown.shot;
  const std::optional<QPoint>& at = shown.at;
  shot.save(QString::fromStdString(std::string(LUMORA_BIN_DIR) + "/viewer_xvfb_screenshot.png"));
  ASSERT_TRUE(at.has_value()) << "the picture is not on the screenshot";
  // Above the picture the menu and toolbar are drawn: text and pictures, not an empty band.
  int dark = 0;
  for (int y = 0; y < at->y(); ++y)
    for (int x = 0; x < shot.width(); ++x) dark += qGray(shot.pixel(x, y)) < 96;
  EXPECT_GT(dark, 200);
}

// The toolbar turned off in the settings dialog stays off when the program starts again: the
// picture then sits higher in the window, right under the menu.
TEST(ProgramUnderX, TheToolbarStaysOffAfterARestart) {
  if (FindInPath("Xvfb").empty())
    GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
  XvfbServer server;
  std::string why;
  ASSERT_TRUE(server.Start(why)) << why;
  int top[2] = {0, 0};
  for (const bool toolbar : {true, false}) {
    SCOPED_TRACE(toolbar);
    TempDir dir;
    const std::string file = dir.file("pic.bmp");
    ASSERT_TRUE(RedBlue(200, 60).save(QString::fromStdString(file), "BMP"));
    Child viewer({CopyProgram(dir, toolbar), file}, XEnvironment(server.display()));
    ASSERT_TRUE(viewer.ok());
    const Shown shown =
        WaitForPicture(server.display(), "Lumora - " + file + "(200*60,FULL COLOR)", 200, 60);
    ASSERT_TRUE(shown.at.has_value());
    top[toolbar ? 0 : 1] = shown.at->y();
  }
  EXPECT_LT(top[1] + 10, top[0]);
}

namespace {

// The frame number at the end of the viewer's caption "... frame N/M", or 0 when none shows.
int FrameShown(const std::string& display, const std::string& prefix, std::string* title) {
  for (const std::string& t : ShownWindowTitles(display)) {
    if (t.compare(0, prefix.size(), prefix) != 0) continue;
    if (title) *title = t;
    return std::atoi(t.c_str() + prefix.size());
  }
  return 0;
}

// Presses a key in the window whose caption begins with `prefix` (the caption changes as
// frames go by, so the press is tried again when the caption changed under it).
bool PressIn(const XSession& x, const std::string& display, const std::string& prefix,
             const char* key) {
  for (int attempt = 0; attempt < 20; attempt++) {
    std::string title;
    if (FrameShown(display, prefix, &title) && x.PressKey(title, key)) return true;
  }
  return false;
}

// Waits up to two seconds for the caption to show frame `want`.
bool WaitForFrame(const std::string& display, const std::string& prefix, int want) {
  for (auto until = Clock::now() + std::chrono::seconds(2); Clock::now() < until;) {
    if (FrameShown(display, prefix, nullptr) == want) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The colour in the middle of the picture: the window's pixel that FindPicture's kind of
// search would not need, so the middle of the client's 40 x 20 block is found by its colour.
bool ShowsColour(const XSession& x, const std::string& title, QRgb colour) {
  WindowShot shot;
  if (!x.Capture(title, shot)) return false;
  int run = 0;
  for (uint32_t p : shot.pixels) {
    run = (p & 0xFFFFFF) == (colour & 0xFFFFFF) ? run + 1 : 0;
    if (run >= 30) return true;
  }
  return false;
}

}  // namespace

// Three frames of 300 ms, red, green and blue: they follow each other at their delays; Space
// stops at the frame shown, "." and "," step from it.
TEST(ProgramUnderX, AnAnimatedGifPlaysPausesAndSteps) {
  if (FindInPath("Xvfb").empty())
    GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
  XvfbServer server;
  std::string why;
  ASSERT_TRUE(server.Start(why)) << why;
  const std::string display = server.display();
  TempDir dir;
  const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)};
  GifWriter writer(40, 20);
  writer.GlobalTable({{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {0, 0, 0}}).Loop(0);
  for (uint8_t i = 0; i < 3; i++) {
    GifImage frame;
    frame.width = 40;
    frame.height = 20;
    frame.pixels.assign(800, i);
    writer.Control(1, 30).Image(frame);
  }
  const std::string file = dir.file("anim.gif");
  WriteAll(file, writer.Bytes());
  const std::string program = CopyProgram(dir, true);
  const Child viewer(Strings{program, file}, XEnvironment(display));
  ASSERT_TRUE(viewer.ok());
  const std::string prefix = "Lumora - " + file + "(40*20,FULL COLOR) frame ";

  // Playing: each change goes to the next frame, none before its delay is nearly over.
  std::vector<std::pair<int, Clock::time_point>> seen;
  for (auto until = Clock::now() + std::chrono::seconds(20);
       seen.size() < 5 && Clock::now() < until;) {
    const int frame = FrameShown(display, prefix, nullptr);
    if (frame && (seen.empty() || seen.back().first != frame))
      seen.emplace_back(frame, Clock::now());
    // Each look is a connection of its own: gently, so the server keeps up on a loaded machine.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(seen.size(), 5u) << "no window captioned " << prefix << "N/3";
  for (size_t i = 1; i < seen.size(); i++) {
    EXPECT_EQ(seen[i].first, seen[i - 1].first % 3 + 1);
    if (i > 1) {
      EXPECT_GE(seen[i].second - seen[i - 1].second, std::chrono::milliseconds(250));
    }
  }

  // Paused: the frame stays, and its picture shows; "." and "," step on and back.
  XSession x(display);
  ASSERT_TRUE(x.ok());
  ASSERT_TRUE(PressIn(x, display, prefix, "space"));
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  std::string title;
  const int paused = FrameShown(display, prefix, &title);
  ASSERT_GE(paused, 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(900));
  EXPECT_EQ(FrameShown(display, prefix, nullptr), paused);
  EXPECT_TRUE(ShowsColour(x, title, colours[paused - 1]));
  const int next = paused % 3 + 1;
  ASSERT_TRUE(PressIn(x, display, prefix, "period"));
  ASSERT_TRUE(WaitForFrame(display, prefix, next));
  FrameShown(display, prefix, &title);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(ShowsColour(x, title, colours[next - 1]));
  ASSERT_TRUE(PressIn(x, display, prefix, "comma"));
  EXPECT_TRUE(WaitForFrame(display, prefix, paused));
}
