// libFuzzer target for the PNG reader: every input is read or refused cleanly, from a file and
// from memory with checksums off; what is read is a valid block, and small results go back
// through the writer and read again to the same size.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/codecs/memory_file.h"
#include "image/png_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SilenceMessageBoxes();
  lm_block_set_limit(size_t{32} << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DibSlot strict;
  const int from_file = ReadPngFile(PutInMemoryFile(data, size), strict, size % 2 == 0);
  DibSlot loose;
  const int from_memory = ReadPngMemory(data, size, loose, false);
  if ((from_file != 0 && from_file != 1) || (from_memory != 0 && from_memory != 1)) std::abort();
  if ((from_file == 1) != static_cast<bool>(strict)) std::abort();
  if (!loose) return 0;
  const TDib dib(loose.get(), false);
  if (!dib.IsOk()) std::abort();
  if (dib.Width() * dib.Height() <= 256 * 256) {
    const std::string out = OutputMemoryFile();
    DibSlot again;
    if (!WritePngFile(dib, out) || ReadPngFile(out, again, true) != 1) std::abort();
    const TDib back(again.get(), false);
    if (back.Width() != dib.Width() || back.Height() != dib.Height()) std::abort();
  }
  return 0;
}
