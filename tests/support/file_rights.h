// Root opens any file whatever its mode, so a test run as root (as CI runs) never meets a file
// without read permission. These let a forked child, or a thread for a while, meet it as an
// ordinary user would.
#pragma once

#include <linux/capability.h>

#include <functional>
#include <optional>
#include <string>

// From now on file permissions hold for this process and for what it executes. There is no way
// back: call it in a forked child. It keeps its user (so the build tree stays reachable) and
// gives up only the rights that pass over permissions. False when they could not be given up.
bool GiveUpFileRights();

// While it lives, file permissions hold for the calling thread and the threads it starts,
// without a fork: the rights that pass over them leave its effective set and come back at the
// end. Threads running already keep them.
class FileRightsSuspended {
 public:
  FileRightsSuspended();
  ~FileRightsSuspended();
  FileRightsSuspended(const FileRightsSuspended&) = delete;
  FileRightsSuspended& operator=(const FileRightsSuspended&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_ = true;
  bool restore_ = false;
  __user_cap_data_struct saved_[2]{};
};

// What `job` returns, run in a forked child that has given up those rights; nothing when the
// child could not give them up, crashed, or was still running after `seconds` (it is killed).
std::optional<std::string> RunWithoutFileRights(const std::function<std::string()>& job,
                                                double seconds = 10);
