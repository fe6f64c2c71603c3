#include "platform/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

#include "platform/path_split.h"

namespace {

// Writing through a symbolic link replaces the file it points to, not the link.
std::string ResolveTarget(const std::string& target) {
  char resolved[PATH_MAX];
  return realpath(target.c_str(), resolved) ? std::string(resolved) : target;
}

// Created with O_EXCL and mode 0666, so that the umask applies as to any new file.
int CreateTemp(const std::string& target, std::string& temp) {
  const PathParts parts = SplitPath(target);
  std::random_device rng;
  for (int attempt = 0; attempt < 32; ++attempt) {
    temp = parts.dir + "." + parts.name + parts.ext + "." + std::to_string(rng() % 100000000) + ".tmp";
    const int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The folder's entry of the rename reaches the disk too; where folders cannot be synced the
// file itself is already safe.
void SyncFolder(const std::string& target) {
  const std::string dir = SplitPath(target).dir;
  const int fd = open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

AtomicWriteResult WriteFileAtomically(const std::string& target,
                                      const std::function<bool(std::FILE*)>& write) {
  const std::string path = ResolveTarget(target);
  struct stat old {};
  const bool exists = stat(path.c_str(), &old) == 0;
  // What could not be opened for writing in place is not replaced either.
  if (exists && (!S_ISREG(old.st_mode) || access(path.c_str(), W_OK) != 0))
    return AtomicWriteResult::kCannotCreate;
  std::string temp;
  const int fd = CreateTemp(path, temp);
  if (fd < 0) return AtomicWriteResult::kCannotCreate;
  std::FILE* file = fdopen(fd, "wb");
  if (!file) {
    close(fd);
    unlink(temp.c_str());
    return AtomicWriteResult::kCannotCreate;
  }
  bool ok = !exists || fchmod(fd, old.st_mode & 07777) == 0;
  ok = ok && write(file) && std::fflush(file) == 0 && !std::ferror(file) && fsync(fd) == 0;
  ok = std::fclose(file) == 0 && ok;
  ok = ok && rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    unlink(temp.c_str());
    return AtomicWriteResult::kWriteFailed;
  }
  SyncFolder(path);
  return AtomicWriteResult::kOk;
}
