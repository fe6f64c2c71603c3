/*
 * Loads PPM pictures, giving an empty one when the header is not as expected, and allocates a
 * small marker block.
 */
#include "tests/codecs/codec_test_util.h"

#include <fstream>

Ppm ReadPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxval = 0;
  Ppm p;
  in >> magic >> p.width >> p.height >> maxval;
  // One whitespace byte ends the header; skipping more could eat samples.
  in.get();
  if (magic != "P6" || maxval != 255) return {};
  p.rgb.resize(size_t{p.width} * p.height * 3);
  in.read(reinterpret_cast<char*>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()));
  return p;
}

DibSlot SentinelSlot() {
  DibSlot slot;
  AllocDib(slot, 8, 3, 3);
  return slot;
}
