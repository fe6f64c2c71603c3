// The JPEG paths of the program as command-line steps, timed against djpeg and cjpeg by
// compare_jpeg.sh:
//   lumora_jpeg_tool photo OUT.ppm W H    writes the benchmark picture
//   lumora_jpeg_tool read IN.jpg          ReadJpegFile in the converter's mode (24 bits)
//   lumora_jpeg_tool write IN.ppm OUT.jpg WriteJpegFile at quality 75 from a PPM picture
// read and write print the microseconds of the codec call alone ("codec_us N").
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "bench/codecs/codec_timer.h"
#include "image/jpeg_file.h"
#include "tests/fixtures/jpeg_fixture.h"

namespace {

// A binary PPM (P6, 255) into a 24-bit block, read straight into its rows as cjpeg reads it.
DibSlot ReadPpm(const char* path) {
  DibSlot slot;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return slot;
  unsigned w = 0, h = 0, maxval = 0;
  if (std::fscanf(f, "P6 %u %u %u", &w, &h, &maxval) == 3 && maxval == 255 &&
      std::fgetc(f) != EOF) {
    uint32_t stride = 0;
    uint8_t* top = AllocDib(slot, 24, w, h, nullptr, &stride);
    for (uint32_t y = 0; top && y < h; ++y) {
      uint8_t* row = top - size_t{y} * stride;
      if (std::fread(row, 3, w, f) != w) break;
      for (uint32_t x = 0; x < w; ++x) std::swap(row[3 * x], row[3 * x + 2]);
    }
  }
  std::fclose(f);
  return slot;
}

int Usage() {
  std::fprintf(stderr,
               "usage: lumora_jpeg_tool photo OUT.ppm W H | read IN.jpg | write IN.ppm OUT.jpg\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string verb = argv[1];
  if (verb == "photo" && argc == 5) {
    const std::vector<uint8_t> ppm = PhotoPpm(static_cast<uint32_t>(std::stoul(argv[3])),
                                              static_cast<uint32_t>(std::stoul(argv[4])));
    std::ofstream(argv[2], std::ios::binary)
        .write(reinterpret_cast<const char*>(ppm.data()), static_cast<std::streamsize>(ppm.size()));
    return 0;
  }
  if (verb == "read" && argc == 3) {
    DibSlot slot;
    return TimedCodecCall([&] { return ReadJpegFile(argv[2], slot, kJpegConverter, 24) == 1; });
  }
  if (verb == "write" && argc == 4) {
    const DibSlot slot = ReadPpm(argv[2]);
    if (!slot) return 1;
    const TDib dib(slot.get(), false);
    return TimedCodecCall([&] { return WriteJpegFile(dib, argv[3], JpegWriteOptions{}) == 1; });
  }
  return Usage();
}
