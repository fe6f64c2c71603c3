// libFuzzer target for the EXIF orientation reader: any payload gives an orientation of 1 to 8.
#include <cstdint>
#include <cstdlib>

#include "image/orientation.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int o = ExifOrientation(data, size);
  if (o < 1 || o > 8) std::abort();
  return 0;
}
