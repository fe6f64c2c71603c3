#include "tests/viewer/xvfb_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>

extern char** environ;

std::string FindInPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  const std::string dirs = path ? path : "/usr/bin:/bin";
  for (size_t pos = 0; pos <= dirs.size();) {
    const size_t end = std::min(dirs.find(':', pos), dirs.size());
    const std::string candidate = dirs.substr(pos, end - pos) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    pos = end + 1;
  }
  return "";
}

Strings XEnvironment(const std::string& display) {
  Strings env;
  for (char** e = environ; *e; ++e) {
    const std::string v = *e;
    if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("QT_QPA_PLATFORM=", 0) == 0 ||
        v.rfind("LD_LIBRARY_PATH=", 0) == 0)
      continue;
    env.push_back(v);
  }
  env.push_back("DISPLAY=" + display);
  env.push_back("QT_QPA_PLATFORM=xcb");
  env.push_back(std::string("LD_LIBRARY_PATH=") + LUMORA_BIN_DIR);
  return env;
}

Child::Child(const Strings& args, const Strings& env, bool quiet) {
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  posix_spawn_file_actions_destroy(&actions);
}

Child::~Child() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

std::optional<int> Child::WaitExit(int seconds) {
  using Clock = std::chrono::steady_clock;
  for (auto until = Clock::now() + std::chrono::seconds(seconds); Clock::now() < until;) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return std::nullopt;
}

namespace {

// Whether a client can connect to display `number` now (the server is told not to reset when
// its last client leaves, so this probe leaves it as it was). Tried for 5 s.
bool Accepts(unsigned number) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "/tmp/.X11-unix/X%u", number);
  for (int attempt = 0; attempt < 250; ++attempt) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    if (connected) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

}  // namespace

bool XvfbServer::StartOn(const std::string& xvfb, unsigned number) {
  // Xvfb writes its display number to the pipe once it accepts clients, and exits when the
  // number is taken. Without -noreset it resets whenever its last client disconnects, and a
  // program connecting meanwhile finds "could not connect to display": the copies a test starts
  // one after another hit that on a loaded machine.
  int fds[2];
  if (pipe(fds) != 0) return false;
  // Appended, not ":" + string: GCC 12 reports a false overlap there (GCC bug 105651).
  const std::string display = std::string(1, ':').append(std::to_string(number));
  server_.emplace(Strings{xvfb, display, "-displayfd", std::to_string(fds[1]), "-screen", "0",
                          "1024x768x24", "-nolisten", "tcp", "-noreset"},
                  XEnvironment(":0"), true);
  close(fds[1]);
  char buf[16] = {};
  const ssize_t got = server_->ok() ? read(fds[0], buf, sizeof buf - 1) : 0;
  close(fds[0]);
  if (got <= 0 || display.substr(1) != std::string(buf, buf + std::strcspn(buf, "\n")) ||
      !Accepts(number)) {
    server_.reset();
    return false;
  }
  display_ = display;
  return true;
}

bool XvfbServer::Start(std::string& why) {
  const std::string xvfb = FindInPath("Xvfb");
  if (xvfb.empty()) {
    why = "Xvfb is not installed (scripts/setup.sh installs it)";
    return false;
  }
  // Not Xvfb's own search (-displayfd alone): servers searching from 0 at once, or one ending
  // on a number while another takes it, unlink each other's sockets. A number drawn from a
  // wide range is almost never one that another server uses or has just left.
  std::random_device seed;
  std::mt19937 draw(seed());
  std::uniform_int_distribution<unsigned> numbers(1000, 29999);
  for (int attempt = 0; attempt < 8; ++attempt)
    if (StartOn(xvfb, numbers(draw))) return true;
  why = "Xvfb did not start";
  return false;
}
