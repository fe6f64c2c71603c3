// Writes COUNT generated photographs of WIDTH x HEIGHT as JPEG files photo000.jpg ... into a
// folder, for the side-by-side timing of lumoraconv and mogrify.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "image/jpeg_file.h"
#include "tests/fixtures/bmp_fixture.h"

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: %s OUTDIR COUNT WIDTH HEIGHT\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const int count = std::atoi(argv[2]);
  const auto width = static_cast<uint32_t>(std::atoi(argv[3]));
  const auto height = static_cast<uint32_t>(std::atoi(argv[4]));
  JpegWriteOptions options;
  options.quality = 85;
  for (int i = 0; i < count; ++i) {
    DibSlot slot = MakePhotoDib(width, height, static_cast<uint32_t>(i + 1));
    TDib view(slot.get(), false);
    char name[32];
    std::snprintf(name, sizeof name, "/photo%03d.jpg", i);
    if (!view.IsOk() || WriteJpegFile(view, dir + name, options) != 1) {
      std::fprintf(stderr, "cannot write %s%s\n", dir.c_str(), name);
      return 1;
    }
  }
  return 0;
}
