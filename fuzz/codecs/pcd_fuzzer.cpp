// libFuzzer target for ReadPcdFile at its three sizes: a result from the documented codes,
// and any block left in the slot a valid picture.
#include <cstdint>
#include <cstdlib>

#include "fuzz/codecs/memory_file.h"
#include "image/dib.h"
#include "image/pcd_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SilenceMessageBoxes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = PutInMemoryFile(data, size);
  for (int pcd_size = 2; pcd_size >= 0; --pcd_size) {
    DibSlot slot;
    const int result = ReadPcdFile(path, slot, pcd_size, pcd_size == 1);
    const bool known = result == 0 || result == 1 || (result >= 100 && result <= 103);
    if (!known) std::abort();
    if (slot && !TDib(slot.get(), false).IsOk()) std::abort();
  }
  return 0;
}
