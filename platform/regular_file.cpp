/*
 * Adapts lm_open_regular to C++ strings and stdio streams.
 */
#include "platform/regular_file.h"

#include <unistd.h>

#include "platform/open_file.h"

int OpenRegularFile(const std::string& path) {
  return lm_open_regular(path.c_str());
}

std::FILE* OpenRegularFileStream(const std::string& path) {
  const int fd = OpenRegularFile(path);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "rb");
  // fdopen owns the descriptor only on success; otherwise it would leak.
  if (!file) close(fd);
  return file;
}
