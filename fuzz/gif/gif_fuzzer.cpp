// libFuzzer target: any bytes as a GIF file through LoadGIFFile, in both modes, into a slot
// that already holds a block.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "gifdecode/picdecode.h"
#include "platform/message_box.h"

namespace {

int Silent(void*, const char*, const char*, unsigned) {
  return LM_IDOK;
}

// The input lives in a memory file named through /proc, so no disk is involved.
int InputFile() {
  static const int fd = [] {
    lm_set_message_handler(&Silent, nullptr, nullptr);
    // Pictures of up to 8 MiB keep each run short; larger ones take the out-of-memory path.
    lm_block_set_limit(size_t{8} << 20);
    return memfd_create("gif-fuzz", 0);
  }();
  return fd;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = InputFile();
  if (fd < 0 || ftruncate(fd, 0) != 0) return 0;
  if (size && pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
  const std::string path = "/proc/self/fd/" + std::to_string(fd);
  LmHandle slot = lm_block_alloc(16);
  const int quiet = size && (data[size - 1] & 1) ? 1 : 0;
  const int result = LoadGIFFile(path.c_str(), &slot, quiet);
  if (result != 0 && result != 1 && result != 2 && result != 100 && result != 101 &&
      result != 201 && result != 202)
    __builtin_trap();
  lm_block_free(slot);
  return 0;
}
