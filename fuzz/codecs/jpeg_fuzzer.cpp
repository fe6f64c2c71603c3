// libFuzzer target for ReadJpegFile: every input is read or refused cleanly; what is read is a
// valid block, and small results go back through WriteJpegFile.
#include <cstdint>
#include <cstdlib>

#include "fuzz/codecs/memory_file.h"
#include "image/jpeg_file.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SilenceMessageBoxes();
  lm_block_set_limit(size_t{32} << 20);  // pictures up to about 10 megapixels
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = PutInMemoryFile(data, size);
  // The parity of the size picks the quantising viewer or the full-colour converter.
  const int mode = size % 2 ? kJpegViewer : kJpegConverter;
  // One input in two is read at 1/8, as a thumbnail reads it.
  JpegShrink eighth;
  eighth.wanted = [](uint32_t, uint32_t, uint32_t& w, uint32_t& h) { w = h = 1; };
  const bool shrink = size / 4 % 2;
  DibSlot slot;
  const int result = ReadJpegFile(path, slot, mode, 8, true, nullptr, shrink ? &eighth : nullptr);
  if (!slot) return 0;
  const TDib dib(slot.get(), false);
  // A stream that ends early still gives the rows read, as a result of its own.
  const bool read = result == 1 || result == kReadDataEndsEarly;
  if (!dib.IsOk() || (result != 0 && !read)) std::abort();
  if (read && dib.Width() * dib.Height() <= 256 * 256) {
    JpegWriteOptions options;
    options.progressive = static_cast<int32_t>(size / 2 % 2);
    if (WriteJpegFile(dib, OutputMemoryFile(), options) != 1) std::abort();
  }
  return 0;
}
