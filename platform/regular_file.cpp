#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Non-blocking only for the open itself, which is where a FIFO would wait.
int OpenRegular(const std::string& path, int flags) {
  const int fd = open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) return -1;
  struct stat st {};
  const int status = fcntl(fd, F_GETFL);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || status < 0 ||
      fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

std::FILE* Stream(int fd, const char* mode) {
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, mode);
  if (!file) close(fd);
  return file;
}

}  // namespace

int OpenRegularFile(const std::string& path) {
  return OpenRegular(path, O_RDONLY);
}

std::FILE* OpenRegularFileStream(const std::string& path) {
  return Stream(OpenRegularFile(path), "rb");
}

std::FILE* CreateRegularFileStream(const std::string& path) {
  return Stream(OpenRegular(path, O_WRONLY | O_CREAT | O_TRUNC), "wb");
}
