#include "fuzz/codecs/memory_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/message_box.h"

namespace {

std::string PathOf(int fd) {
  if (fd < 0) std::abort();
  return "/proc/self/fd/" + std::to_string(fd);
}

int Silent(void*, const char*, const char*, unsigned) {
  return LM_IDOK;
}

}  // namespace

std::string PutInMemoryFile(const uint8_t* data, size_t size) {
  static const int fd = memfd_create("fuzz-input", 0);
  if (ftruncate(fd, 0) != 0) std::abort();
  for (size_t done = 0; done < size;) {
    const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
  return PathOf(fd);
}

// The writers write a temporary file beside their target and rename it, which a memory file's
// path cannot take: the output goes to a private folder instead.
std::string OutputMemoryFile() {
  static const std::string path = [] {
    char dir[] = "/tmp/lumora-fuzz-XXXXXX";
    if (!mkdtemp(dir)) std::abort();
    return std::string(dir) + "/output";
  }();
  return path;
}

void SilenceMessageBoxes() {
  lm_set_message_handler(Silent, nullptr, nullptr);
}
