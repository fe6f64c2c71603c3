// Child processes for the tests that run the program on a real X server: a private Xvfb,
// the program copies started on it, ended by their ids when the test is done.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

using Strings = std::vector<std::string>;

// The executable `name` found along PATH; empty when there is none.
std::string FindInPath(const std::string& name);

// This process's environment aimed at `display` on the xcb platform, with the build's
// libraries first on the library path.
Strings XEnvironment(const std::string& display);

class Child {
 public:
  // `quiet`: standard output and error go to /dev/null, so that a child left behind by a crash
  // cannot hold the pipe of whoever reads ours (ctest's test listing waits for its end).
  Child(const Strings& args, const Strings& env, bool quiet = false);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  bool ok() const { return pid_ > 0; }
  // The exit status once the process ended within `seconds`, else nothing.
  std::optional<int> WaitExit(int seconds);

 private:
  pid_t pid_ = -1;
};

// An Xvfb of 1024 x 768 at 24 bits on a display number of its own among many, so that parallel
// runs never clash.
class XvfbServer {
 public:
  // False when Xvfb is missing or did not start; `why` then says which.
  bool Start(std::string& why);
  const std::string& display() const { return display_; }

 private:
  // Starts Xvfb on `number`; false when it did not come up there.
  bool StartOn(const std::string& xvfb, unsigned number);

  std::optional<Child> server_;
  std::string display_;
};
