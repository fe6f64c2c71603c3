// libFuzzer target for the BMP reader: any input must be read or refused without an over-read,
// and whatever is read must survive the operations that walk its rows.
#include <cstddef>
#include <cstdint>

#include "fuzz/codecs/memory_file.h"
#include "image/bmp_file.h"
#include "image/dib.h"
#include "image/pixel_ops.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SilenceMessageBoxes();
  // Large but honest headers are allowed by the reader; keep them within the fuzzer's memory.
  lm_block_set_limit(size_t{64} << 20);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DibSlot slot;
  ReadBmp(data, size, slot);
  TDib dib(slot.get(), false);
  if (!dib.IsOk()) return 0;
  DibSlot out;
  if (dib.BitsPerPixel() == 8) {
    ExpandTo24(dib, nullptr, out);
    CropDib(dib, out, 1, 1, 1000, 1000, 0);
  } else if (dib.BitsPerPixel() == 24) {
    ReduceTo256(dib, out);
    RotateDib(dib, out, 0);
  }
  return 0;
}
