// Hostile inputs through lumoraconv: nothing hangs, nothing crashes, no picture is written and
// nothing that was there changes. (A movie's folder is made before the movie is read.)
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/fixtures/bmp_fixture.h"
#include "tests/fixtures/bomb_fixture.h"
#include "tests/support/file_rights.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

const std::string kTool = std::string(LUMORA_BIN_DIR) + "/lumoraconv";

struct ToolRun {
  bool exited = false;  // on its own, within the time allowed
  int status = -1;
  double seconds = 0;
};

struct ToolLimits {
  rlim_t max_file = 0;               // bytes a file may grow to (0: no limit)
  bool file_rights = true;           // false: file permissions hold for it, even under root
  std::string errors = "/dev/null";  // where its stderr goes
};

// Runs the tool with stdin and stdout on /dev/null; kills it after 5 s.
ToolRun RunTool(const std::vector<std::string>& args, const ToolLimits& limits = {}) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    const int errors = open(limits.errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(null, 0), dup2(null, 1), dup2(errors, 2);
    if (!limits.file_rights && !GiveUpFileRights()) _exit(126);
    if (const rlim_t max_file = limits.max_file) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{max_file, max_file};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    std::vector<char*> argv{const_cast<char*>("lumoraconv")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(kTool.c_str(), argv.data());
    _exit(127);
  }
  ToolRun run;
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(pid, &status, WNOHANG);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (done == pid) break;
    if (run.seconds > 5) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return run;
    }
    usleep(2000);
  }
  run.exited = WIFEXITED(status);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return run;
}

// What lies under root, folders left out: the bytes of regular files, nothing for the rest.
std::map<std::string, std::vector<uint8_t>> Tree(const fs::path& root) {
  std::map<std::string, std::vector<uint8_t>> tree;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (e.is_directory()) continue;
    tree[fs::relative(e.path(), root).string()] =
        e.is_regular_file() ? ReadAll(e.path().string()) : std::vector<uint8_t>{};
  }
  return tree;
}

TEST(BadInput, LumoraconvRefusesWithoutHangingOrWriting) {
  TempDir temp;
  const auto in = [&](const std::string& name) { return temp.file("in/" + name); };
  fs::create_directories(temp.file("in/folder.bmp"));
  ASSERT_EQ(mkfifo(in("fifo.jpg").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(in("fifo.dir").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(in("fifo.exe").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(in("fifo.gif").c_str(), 0600), 0);
  fs::create_symlink(in("gone.bmp"), in("dangling.bmp"));
  // Run without the rights that let root read it: the reader's own message, and no picture.
  WriteAll(in("locked.bmp"), MakeBmp(BmpFixture{}));
  WriteAll(in("locked.jpg"), JpegBomb());
  for (const char* name : {"locked.bmp", "locked.jpg"}) fs::permissions(in(name), fs::perms::none);
  WriteAll(in("empty.gif"), {});
  WriteAll(in("bomb.gif"), GifBomb());
  WriteAll(in("bomb.jpg"), JpegBomb());
  WriteAll(in("bomb.bmp"), BmpBomb());
  WriteAll(in("bomb.pcd"), PcdBomb());
  WriteAll(in("bomb.dir"), MovieBomb());
  fs::create_directories(temp.file("out"));
  WriteAll(temp.file("out/keep.bmp"), {'k', 'e', 'e', 'p'});
  const auto before_in = Tree(temp.file("in"));
  const auto before_out = Tree(temp.file("out"));
  struct Case {
    std::vector<std::string> args;
    bool fails = true;
    bool as_user = false;           // run without the rights that let root read any file
    const char* message = nullptr;  // a line it must print
  } cases[] = {
      {{"--list", in("fifo.dir")}},
      {{in("fifo.jpg")}},
      {{in("fifo.dir")}},
      {{in("fifo.exe")}},
      {{in("fifo.gif")}},
      {{"--list", in("fifo.exe")}},
      {{"/dev/zero"}},
      {{in("folder.bmp")}, false},  // a folder input: its files (none)
      {{in("dangling.bmp")}},
      {{in("empty.gif")}},
      {{in("bomb.gif")}},
      {{in("bomb.jpg")}},
      {{in("bomb.bmp")}},
      {{in("bomb.pcd")}},
      {{in("bomb.dir")}},
      // The whole folder at once, and the files without read permission (the BMP reader has
      // no box of its own: the tool's line is its message).
      {{"-j", "4", in("")}, true, true},
      {{in("locked.bmp")}, true, true, "lumoraconv: not converted: "},
      {{in("locked.jpg")}, true, true, "Error!!: can't open "},
  };
  const std::string errors = temp.file("errors.txt");
  for (const Case& c : cases) {
    std::vector<std::string> args = {"-q", "-f", "bmp", "-o", temp.file("out")};
    if (c.args[0] == "--list") args.clear();
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args.back());
    const ToolRun run = RunTool(args, {.file_rights = !c.as_user, .errors = errors});
    EXPECT_TRUE(run.exited) << run.status;
    EXPECT_LT(run.seconds, 2.0);
    EXPECT_EQ(run.status != 0, c.fails);
    EXPECT_EQ(Tree(temp.file("out")), before_out);
    if (!c.message) continue;
    const std::vector<uint8_t> said = ReadAll(errors);
    EXPECT_NE(std::string(said.begin(), said.end()).find(c.message + c.args.back() + "\n"),
              std::string::npos)
        << std::string(said.begin(), said.end());
  }
  EXPECT_EQ(Tree(temp.file("in")), before_in);
}

// A disk that fills during the save over an existing output keeps the old output.
TEST(BadInput, LumoraconvFullDiskKeepsTheOldOutput) {
  TempDir temp;
  fs::create_directories(temp.file("out"));
  BmpFixture big;
  big.bits = 24;
  big.width = 300;
  big.height = 300;
  WriteAll(temp.file("p.bmp"), MakeBmp(big));
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  WriteAll(temp.file("out/p.bmp"), old);
  const ToolRun run =
      RunTool({"-q", "--yes", "-f", "bmp", "-o", temp.file("out"), temp.file("p.bmp")},
              {.max_file = 100000});
  EXPECT_TRUE(run.exited);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(Tree(temp.file("out")), (std::map<std::string, std::vector<uint8_t>>{{"p.bmp", old}}));
}

// --max-pixels refuses what is larger, and a resize whose result would be.
TEST(BadInput, MaxPixelsOptionHoldsForReadingAndResizing) {
  TempDir temp;
  BmpFixture f;
  f.bits = 24;
  f.width = 20;
  f.height = 10;
  WriteAll(temp.file("p.bmp"), MakeBmp(f));
  const std::vector<std::string> base = {"-q", "-f", "bmp", "-o", temp.file("out")};
  struct Case {
    std::vector<std::string> extra;
    int status;
  } cases[] = {
      {{"--max-pixels", "200"}, 0},
      {{"--max-pixels", "199"}, 1},
      {{"--max-pixels", "800", "--resize", "200"}, 0},
      {{"--max-pixels", "799", "--resize", "200"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extra[1] + (c.extra.size() > 2 ? " resized" : ""));
    fs::remove_all(temp.file("out"));
    std::vector<std::string> args = base;
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    args.push_back(temp.file("p.bmp"));
    const ToolRun run = RunTool(args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(fs::exists(temp.file("out/p.bmp")), c.status == 0);
  }
}

}  // namespace
