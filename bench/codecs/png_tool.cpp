// The PNG paths of the program as command-line steps, timed against ImageMagick and netpbm by
// compare_png.sh:
//   lumora_png_tool photo OUT.bmp W H     writes the benchmark picture as a 24-bit BMP
//   lumora_png_tool write IN.bmp OUT.png  WritePngFile from a BMP picture
//   lumora_png_tool read IN.png           ReadPngFile
//   lumora_png_tool movie OUT.dir         writes a movie of 45 bitmap members for the thumbnailer
// read and write print the microseconds of the codec call alone ("codec_us N").
#include <cstdio>
#include <string>

#include "bench/codecs/codec_timer.h"
#include "image/bmp_file.h"
#include "image/png_file.h"
#include "tests/fixtures/file_bytes.h"
#include "tests/fixtures/jpeg_fixture.h"
#include "tests/fixtures/movie_fixture.h"

namespace {

// 45 members of 8 bits, stored rows, from about 140 x 100 to 280 x 200 pixels, and one of
// 640 x 400 among them: about 1.6 MB.
std::vector<uint8_t> BenchMovie() {
  movie_fixture::MovieLayout layout;
  for (int i = 0; i < 45; ++i) {
    movie_fixture::BitmapLayout b;
    b.coded = false;
    b.width = static_cast<uint16_t>(i == 30 ? 640 : 140 + (i * 37) % 140);
    b.height = static_cast<uint16_t>(i == 30 ? 400 : 100 + (i * 23) % 100);
    layout.bitmaps.push_back(b);
  }
  return movie_fixture::BuildMovie(layout);
}

int Usage() {
  std::fprintf(stderr,
               "usage: lumora_png_tool photo OUT.bmp W H | write IN.bmp OUT.png | read IN.png |"
               " movie OUT.dir\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return Usage();
  const std::string verb = argv[1];
  if (verb == "photo" && argc == 5) {
    const DibSlot photo = PhotoBlock(static_cast<uint32_t>(std::stoul(argv[3])),
                                     static_cast<uint32_t>(std::stoul(argv[4])));
    return photo && WriteBmpFile(photo.get(), argv[2]) ? 0 : 1;
  }
  if (verb == "write" && argc == 4) {
    DibSlot slot;
    if (ReadBmpFile(argv[2], slot) != 1) return 1;
    const TDib dib(slot.get(), false);
    return TimedCodecCall([&] { return WritePngFile(dib, argv[3]); });
  }
  if (verb == "read" && argc == 3) {
    DibSlot slot;
    return TimedCodecCall([&] { return ReadPngFile(argv[2], slot, true) == 1; });
  }
  if (verb == "movie" && argc == 3) {
    return WriteFileBytes(argv[2], BenchMovie()) ? 0 : 1;
  }
  return Usage();
}
