#include "platform/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <random>

#include "platform/path_split.h"

namespace {

std::atomic<FileSyncFunction> g_sync{&fsync};

// Created with O_EXCL and mode 0666, so that the umask applies as to any new file.
int CreateTemp(const std::string& target, std::string& temp) {
  const PathParts parts = SplitPath(target);
  std::random_device rng;
  for (int attempt = 0; attempt < 32; ++attempt) {
    temp =
        parts.dir + "." + parts.name + parts.ext + "." + std::to_string(rng() % 100000000) + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// What stands at the path: nothing, a link (replaced, never followed), or a regular file that
// could have been opened for writing in place. Anything else is not replaced.
enum class Standing { kNothing, kLink, kFile, kRefused };

Standing WhatStands(const std::string& path, struct stat& st) {
  if (lstat(path.c_str(), &st) != 0)
    return errno == ENOENT ? Standing::kNothing : Standing::kRefused;
  if (S_ISLNK(st.st_mode)) return Standing::kLink;
  if (!S_ISREG(st.st_mode) || access(path.c_str(), W_OK) != 0) return Standing::kRefused;
  return Standing::kFile;
}

bool WriteAndClose(int fd, const std::function<bool(std::FILE*)>& write, bool sync,
                   const struct stat* keep_mode) {
  std::FILE* file = fdopen(fd, "wb");
  if (!file) {
    close(fd);
    return false;
  }
  bool ok = !keep_mode || fchmod(fd, keep_mode->st_mode & 07777) == 0;
  ok = ok && write(file) && std::fflush(file) == 0 && !std::ferror(file);
  ok = ok && (!sync || g_sync.load()(fd) == 0);
  return std::fclose(file) == 0 && ok;
}

}  // namespace

AtomicWriteResult WriteFileAtomically(const std::string& target,
                                      const std::function<bool(std::FILE*)>& write,
                                      AtomicSync sync) {
  struct stat old {};
  const Standing standing = WhatStands(target, old);
  if (standing == Standing::kRefused) return AtomicWriteResult::kCannotCreate;
  std::string temp;
  const int fd = CreateTemp(target, temp);
  if (fd < 0) return AtomicWriteResult::kCannotCreate;
  const bool replaces = standing != Standing::kNothing;
  const bool ok = WriteAndClose(fd, write, replaces && sync == AtomicSync::kReplaced,
                                standing == Standing::kFile ? &old : nullptr) &&
                  rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return AtomicWriteResult::kWriteFailed;
  }
  return AtomicWriteResult::kOk;
}

std::string FollowLinks(const std::string& path) {
  std::string at = path;
  // As many hops as the system follows before it calls the chain a loop.
  for (int hop = 0; hop < 40; ++hop) {
    char link[PATH_MAX];
    const ssize_t n = readlink(at.c_str(), link, sizeof link - 1);
    if (n < 0) return at;
    link[n] = '\0';
    at = link[0] == '/' ? std::string(link) : SplitPath(at).dir + link;
  }
  return at;
}

FileSyncFunction SetFileSyncFunction(FileSyncFunction sync) {
  return g_sync.exchange(sync ? sync : &fsync);
}
