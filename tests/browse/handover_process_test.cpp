// Copies of the program on a real X server: a copy started with a file hands it to the running
// copy and ends without a window; without a file, or with the link off, it stays. Eight copies
// started at once all hand over. Needs Xvfb; skipped without it.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "settings/profile.h"
#include "settings/settings_keys.h"
#include "tests/fixtures/movie_fixture.h"
#include "tests/support/test_files.h"
#include "tests/viewer/x11_window.h"
#include "tests/viewer/xvfb_process.h"
#include "viewer/view_path.h"

namespace {

using Clock = std::chrono::steady_clock;

// The viewer frames shown, in sorted order.
Strings Frames(const std::string& display) {
  Strings frames;
  for (const std::string& t : ShownWindowTitles(display))
    if (t.rfind("Lumora", 0) == 0) frames.push_back(t);
  std::sort(frames.begin(), frames.end());
  return frames;
}

// Waits until the frames shown are `want`; the frames seen last.
Strings WaitForFrames(const std::string& display, Strings want, int seconds) {
  std::sort(want.begin(), want.end());
  Strings seen;
  for (auto until = Clock::now() + std::chrono::seconds(seconds); Clock::now() < until;) {
    seen = Frames(display);
    if (seen == want) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return seen;
}

// Connections still open at the listening end of the local sockets that listen in `folder`,
// accepted or not (none once the listener has read and closed every one); -1 when nothing
// listens there. The table names a socket by the path it was bound to, which for Qt's sockets
// is a hidden folder beside the final name.
int OpenConnections(const std::string& folder) {
  struct Entry {
    std::string state, path;
    bool listens;
  };
  std::vector<Entry> entries;
  std::ifstream table("/proc/net/unix");
  std::string line;
  std::getline(table, line);  // the heading
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string num, refs, protocol, flags, type, state, inode, path;
    fields >> num >> refs >> protocol >> flags >> type >> state >> inode >> path;
    entries.push_back({state, path, flags == "00010000"});
  }
  std::set<std::string> listeners;
  for (const Entry& e : entries)
    if (e.listens && e.path.rfind(folder + "/", 0) == 0) listeners.insert(e.path);
  if (listeners.empty()) return -1;
  int open = 0;
  for (const Entry& e : entries)  // 02: not yet accepted, 03: connected
    if (!e.listens && listeners.count(e.path) && (e.state == "02" || e.state == "03")) ++open;
  return open;
}

class TwoCopies : public testing::Test {
 protected:
  void SetUp() override {
    if (FindInPath("Xvfb").empty())
      GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
    std::string why;
    ASSERT_TRUE(server_.Start(why)) << why;
    display_ = server_.display();
    // A program file of its own: its class name, socket and settings file are this test's.
    program_ = dir_.file("lmhand");
    std::filesystem::copy_file(std::string(LUMORA_BIN_DIR) + "/lumora32", program_);
    std::filesystem::permissions(program_, std::filesystem::perms::owner_all);
  }

  std::string Picture(const std::string& name, int w, int h) {
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(qRgb(200, 30, 30));
    const std::string path = dir_.file(name);
    EXPECT_TRUE(img.save(QString::fromStdString(path), "BMP"));
    return path;
  }
  static std::string TitleOf(const std::string& file, int w, int h) {
    return "Lumora - " + file + "(" + std::to_string(w) + "*" + std::to_string(h) + ",FULL COLOR)";
  }
  // Every copy of this test meets the others in a runtime folder of the test's own, never in
  // one that copies of other runs share.
  std::string Runtime() const { return dir_.file("runtime"); }
  std::unique_ptr<Child> Start(const Strings& files) {
    Strings args{program_};
    args.insert(args.end(), files.begin(), files.end());
    Strings env;
    for (const std::string& e : XEnvironment(display_))
      if (e.rfind("XDG_RUNTIME_DIR=", 0) != 0) env.push_back(e);
    const std::string runtime = Runtime();
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    env.push_back("XDG_RUNTIME_DIR=" + runtime);
    return std::make_unique<Child>(args, env);
  }

  TempDir dir_;
  XvfbServer server_;
  std::string display_;
  std::string program_;
};

TEST_F(TwoCopies, SecondCopyHandsItsFileToTheFirst) {
  const std::string a = Picture("a.bmp", 64, 48), b = Picture("b.bmp", 80, 40);
  auto first = Start({a});
  ASSERT_TRUE(first->ok());
  ASSERT_EQ(WaitForFrames(display_, {TitleOf(a, 64, 48)}, 20), Strings{TitleOf(a, 64, 48)});

  struct Case {
    const char* name;
    Strings args;
    int filer_link;
    bool hands_over;
    Strings frames;
  } const cases[] = {
      {"a file with the link on", {b}, 1, true, {TitleOf(b, 80, 40)}},
      {"no file starts a copy of its own", {}, 1, false, {TitleOf(b, 80, 40), "Lumora"}},
      {"the link off starts a copy of its own",
       {a},
       0,
       false,
       {TitleOf(b, 80, 40), TitleOf(a, 64, 48)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TProfile(ini::kSectionSlideShow, program_ + ".ini").WriteInt(ini::kKeyFilerLink, c.filer_link);
    auto second = Start(c.args);
    ASSERT_TRUE(second->ok());
    if (c.hands_over) {
      EXPECT_EQ(second->WaitExit(20), std::optional<int>(0)) << "the second copy stays";
      std::string sent;
      TProfile(ini::kSectionSendFName, program_ + ".ini").GetString(ini::kKeySendFName, sent);
      EXPECT_EQ(sent, c.args[0]);
    }
    Strings want = c.frames;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(WaitForFrames(display_, c.frames, 20), want);
    // The copy of its own is ended here; the first copy goes on.
  }
  EXPECT_FALSE(first->WaitExit(0).has_value());
}

}  // namespace

namespace {

// A file handed over while the first copy browses a movie is kept, and opens when browsing
// ends; its name holds characters that the old code page cannot.
TEST_F(TwoCopies, FileHandedOverWhileBrowsingOpensWhenBrowsingEnds) {
  movie_fixture::MovieLayout layout;
  for (int w : {300, 310}) {
    movie_fixture::BitmapLayout b;
    b.width = static_cast<uint16_t>(w);
    b.height = 260;
    layout.bitmaps.push_back(b);
  }
  const std::string movie = dir_.file("m.dir");
  WriteAll(movie, movie_fixture::BuildMovie(layout));
  QImage img(72, 40, QImage::Format_RGB888);
  img.fill(qRgb(30, 160, 30));
  const std::string cafe = dir_.file("café ü.jpg");
  ASSERT_TRUE(img.save(QString::fromStdString(cafe), "JPEG"));
  TProfile(ini::kSectionSlideShow, program_ + ".ini").WriteInt(ini::kKeyFilerLink, 1);

  auto first = Start({movie});
  ASSERT_TRUE(first->ok());
  auto browsing = [&] {
    const Strings shown = ShownWindowTitles(display_);
    return std::find(shown.begin(), shown.end(), "[ 1/2 ]") != shown.end();
  };
  for (auto until = Clock::now() + std::chrono::seconds(20); !browsing() && Clock::now() < until;)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(browsing());
  const Strings during = Frames(display_);

  auto second = Start({cafe});
  ASSERT_TRUE(second->ok());
  EXPECT_EQ(second->WaitExit(20), std::optional<int>(0)) << "the second copy stays";
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(Frames(display_), during);  // not while browsing

  XSession session(display_);
  ASSERT_TRUE(session.RequestClose("[ 1/2 ]"));
  EXPECT_EQ(WaitForFrames(display_, {TitleOf(cafe, 72, 40)}, 20), Strings{TitleOf(cafe, 72, 40)});
  EXPECT_FALSE(first->WaitExit(0).has_value());
}

}  // namespace

namespace {

// A file manager opening eight files starts eight copies at once. While the running copy browses
// a movie, all eight hand over and end; when browsing ends the running copy shows each file
// once, one after another.
TEST_F(TwoCopies, EightCopiesStartedAtOnceHandOverEveryFileOnce) {
  movie_fixture::MovieLayout layout;
  layout.bitmaps.resize(2);
  for (movie_fixture::BitmapLayout& b : layout.bitmaps) {
    b.width = 300;  // above the smallest size browsed
    b.height = 260;
  }
  const std::string movie = dir_.file("m.dir");
  WriteAll(movie, movie_fixture::BuildMovie(layout));
  const TProfile profile(ini::kSectionSlideShow, program_ + ".ini");
  profile.WriteInt(ini::kKeyFilerLink, 1);
  profile.WriteInt(ini::kKeyAutoDisplay, 0);  // stepped through here, one file at a time
  Strings files, titles;
  for (int i = 0; i < 8; ++i) {
    // Appended, not "f" + string: GCC 12 reports a false overlap at -O3 (GCC bug 105651).
    files.push_back(
        Picture(std::string(1, 'f').append(std::to_string(i)).append(".bmp"), 40 + i, 30));
    titles.push_back(TitleOf(files.back(), 40 + i, 30));
  }
  XSession session(display_);
  ASSERT_TRUE(session.ok());
  auto shown = [&](const std::string& title) {
    const Strings all = ShownWindowTitles(display_);
    return std::find(all.begin(), all.end(), title) != all.end();
  };
  auto wait_until = [](const auto& done) {
    for (auto until = Clock::now() + std::chrono::seconds(60); !done() && Clock::now() < until;)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return done();
  };

  auto running = Start({movie});
  ASSERT_TRUE(running->ok());
  ASSERT_TRUE(wait_until([&] { return shown("[ 1/2 ]"); }));
  ASSERT_EQ(OpenConnections(Runtime()), 0) << "the running copy does not listen";

  std::vector<std::unique_ptr<Child>> copies;
  for (const std::string& file : files) copies.push_back(Start({file}));
  for (size_t i = 0; i < copies.size(); ++i) {
    ASSERT_TRUE(copies[i]->ok());
    EXPECT_EQ(copies[i]->WaitExit(60), std::optional<int>(0)) << "copy " << i << " stays";
  }
  // Every request read before browsing ends, however loaded the machine.
  ASSERT_TRUE(wait_until([&] { return OpenConnections(Runtime()) == 0; }));
  ASSERT_TRUE(session.RequestClose("[ 1/2 ]"));

  // Each caption "[ k/8 ]" comes with a picture not shown just before it.
  Strings seen;
  for (int k = 1; k <= 8; ++k) {
    const std::string caption = "[ " + std::to_string(k) + "/8 ]";
    std::string frame;
    const bool next = wait_until([&] {
      if (!shown(caption)) return false;
      for (const std::string& t : Frames(display_))
        if (std::find(titles.begin(), titles.end(), t) != titles.end() &&
            (seen.empty() || t != seen.back()))
          frame = t;
      return !frame.empty();
    });
    ASSERT_TRUE(next) << caption << " with a new picture; shown: " << testing::PrintToString(seen);
    seen.push_back(frame);
    if (k < 8) {
      ASSERT_TRUE(session.PressKey(caption, "n"));
    }
  }
  std::sort(seen.begin(), seen.end());
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(seen, titles);
  EXPECT_FALSE(running->WaitExit(0).has_value());
}

}  // namespace
