/*
 * Takes from root the power to pass over file permissions by clearing two capabilities, for one
 * thread or for a forked child. The guard clears them in the effective set only and writes the
 * saved sets back at its end, while the child also loses them from its bounding, permitted and
 * inheritable sets before it runs the job. The child's result comes back through a pipe, which the
 * parent reads until it closes or the deadline passes, and then the child is reaped.
 */
#include "tests/support/file_rights.h"

#include <linux/capability.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

constexpr int kFileRights[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH};

// The rest of the child's output, or nothing once the deadline has passed.
std::optional<std::string> ReadUntil(int fd, std::chrono::steady_clock::time_point deadline) {
  std::string text;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return std::nullopt;
    pollfd p{fd, POLLIN, 0};
    // A timeout or an interrupted poll goes round again, so the deadline check above decides when
    // to stop.
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    char buf[4096];
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return text;
    text.append(buf, static_cast<size_t>(n));
  }
}

bool ReadRights(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capget, &header, data) == 0;
}

// capset acts on the calling thread only.
bool WriteRights(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

FileRightsSuspended::FileRightsSuspended() {
  if (geteuid() != 0) return;  // permissions hold already
  __user_cap_data_struct data[2]{};
  ok_ = ReadRights(saved_) && ReadRights(data);
  if (!ok_) return;
  // The permitted set keeps the bits, which lets the destructor raise them again.
  // CAP_DAC_READ_SEARCH is 2, so its turn clears bit 2 of word 0.
  for (const int cap : kFileRights) data[cap / 32].effective &= ~(1u << (cap % 32));
  ok_ = restore_ = WriteRights(data);
}

FileRightsSuspended::~FileRightsSuspended() {
  if (restore_) WriteRights(saved_);
}

bool GiveUpFileRights() {
  if (geteuid() != 0) return true;  // permissions hold already
  // Out of the bounding set too: a program run as root would get them back from it.
  for (const int cap : kFileRights)
    if (prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) return false;
  __user_cap_data_struct data[2]{};
  if (!ReadRights(data)) return false;
  for (const int cap : kFileRights) {
    const auto bit = ~(1u << (cap % 32));
    data[cap / 32].effective &= bit;
    data[cap / 32].permitted &= bit;
    data[cap / 32].inheritable &= bit;
  }
  return WriteRights(data);
}

std::optional<std::string> RunWithoutFileRights(const std::function<std::string()>& job,
                                                double seconds) {
  int fds[2];
  if (pipe(fds) != 0) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(seconds));
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    if (!GiveUpFileRights()) _exit(2);
    const std::string out = job();
    for (size_t at = 0; at < out.size();) {
      const ssize_t n = write(fds[1], out.data() + at, out.size() - at);
      if (n <= 0) _exit(3);
      at += static_cast<size_t>(n);
    }
    _exit(0);
  }
  // With a write end still open here, the read below would never meet the end of the child's
  // output.
  close(fds[1]);
  if (child < 0) {
    close(fds[0]);
    return std::nullopt;
  }
  std::optional<std::string> text = ReadUntil(fds[0], deadline);
  close(fds[0]);
  if (!text) kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  // A killed or crashed child has not exited normally, and codes 2 and 3 mark rights not given up
  // or a failed write; text already read is then dropped.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}
