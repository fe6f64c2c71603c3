// libFuzzer target: any bytes as a GIF file through LoadGIFFile, in both modes, into a slot
// that already holds a block.
#include <cstdint>
#include <string>

#include "fuzz/codecs/memory_file.h"
#include "gifdecode/picdecode.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SilenceMessageBoxes();
  // Pictures of up to 8 MiB keep each run short; larger ones take the out-of-memory path.
  lm_block_set_limit(size_t{8} << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = PutInMemoryFile(data, size);
  LmHandle slot = lm_block_alloc(16);
  const int quiet = size && (data[size - 1] & 1) ? 1 : 0;
  const int result = LoadGIFFile(path.c_str(), &slot, quiet);
  if (result != 0 && result != 1 && result != 2 && result != 100 && result != 101 &&
      result != 201 && result != 202)
    __builtin_trap();
  lm_block_free(slot);
  return 0;
}
