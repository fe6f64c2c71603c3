// The program itself on a real X server: started with a file named in two words, it shows the
// picture and the caption. Needs Xvfb; skipped without it.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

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

#include "tests/support/test_files.h"
#include "tests/viewer/x11_window.h"
#include "viewer/view_path.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t pos = 0; pos <= dirs.size();) {
    const size_t end = std::min(dirs.find(':', pos), dirs.size());
    const std::string candidate = dirs.substr(pos, end - pos) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    pos = end + 1;
  }
  return "";
}

// A child process, ended by its id when the test is done.
class Child {
 public:
  Child(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  }
  ~Child() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  bool ok() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
};

std::vector<std::string> Environment(const std::string& display) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("QT_QPA_PLATFORM=", 0) == 0 ||
        v.rfind("LD_LIBRARY_PATH=", 0) == 0)
      continue;
    env.push_back(v);
  }
  env.push_back("DISPLAY=" + display);
  env.push_back("QT_QPA_PLATFORM=xcb");
  return env;
}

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
  const std::string xvfb = FindInPath("Xvfb");
  if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
  TempDir dir;
  // The display number comes back through a pipe (-displayfd), so parallel runs never clash.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  Child server({xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                "-nolisten", "tcp"},
               Environment(":0"));
  close(fds[1]);
  ASSERT_TRUE(server.ok());
  char buf[16] = {};
  const ssize_t got = read(fds[0], buf, sizeof buf - 1);
  close(fds[0]);
  ASSERT_GT(got, 0) << "Xvfb did not start";
  const std::string display = ":" + std::string(buf, buf + std::strcspn(buf, "\n"));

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
  std::vector<std::string> env = Environment(display);
  env.push_back(std::string("LD_LIBRARY_PATH=") + LUMORA_BIN_DIR);
  Child viewer({program, dir.file("My"), "Pic.bmp"}, env);
  ASSERT_TRUE(viewer.ok());

  std::unique_ptr<XSession> session;
  for (auto until = Clock::now() + std::chrono::seconds(10); Clock::now() < until;) {
    session = std::make_unique<XSession>(display);
    if (session->ok()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(session && session->ok());
  const std::string title = "Lumora - " + AsciiLower(file) + "(480*96,FULL COLOR)";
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
