// Writes COUNT generated photographs of WIDTH x HEIGHT as JPEG files photo000.jpg ... into a
// folder, for the side-by-side timings of lumoraconv and its peers. With "detail" the pictures
// also hold what reductions get wrong: thin lines at many angles, a zone plate of rings up to
// the finest pitch, and fine texture.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "image/jpeg_file.h"
#include "tests/fixtures/bmp_fixture.h"

namespace {

uint8_t Mix(uint8_t base, double ink, double amount) {
  const double v = base + (ink - base) * amount;
  return static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, v))));
}

// Overlays on the smooth photo: in the left third a fan of 1- and 2-pixel lines, in the middle
// a zone plate, on the right a texture of short strokes.
void AddDetail(const TDib& dib, uint32_t seed) {
  const int w = dib.Width(), h = dib.Height();
  const double cx = w / 2.0, cy = h / 2.0, radius = h / 3.0;
  uint32_t s = seed * 747796405u + 2891336453u;
  for (int y = 0; y < h; ++y) {
    uint8_t* row = dib.Row(y);
    for (int x = 0; x < w; ++x) {
      double ink = -1, amount = 0;
      if (x < w / 3) {
        // Lines through the left edge's middle, every 4 degrees, widths alternating 1 and 2.
        const double dx = x, dy = y - cy;
        const double angle = std::atan2(dy, dx + 1e-9) * 180 / 3.14159265358979;
        const int k = static_cast<int>(std::lround(angle / 4));
        const double a = k * 4 * 3.14159265358979 / 180;
        const double d = std::fabs(dy * std::cos(a) - dx * std::sin(a));
        const double width = k % 2 ? 2.0 : 1.0;
        if (d < width / 2 + 0.5 && dx > 40) ink = (k % 3) ? 250 : 10, amount = 1;
      } else if (x < 2 * w / 3) {
        const double r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        if (r2 < radius * radius) {
          ink = 127.5 + 127.5 * std::cos(3.14159265358979 * r2 / (2 * radius));
          amount = 0.9;
        }
      } else {
        s = s * 1103515245u + 12345u;
        if (((s >> 16) & 7) == 0) ink = (s >> 20) & 1 ? 235 : 20, amount = 0.8;
      }
      if (ink < 0) continue;
      for (int c = 0; c < 3; ++c) row[3 * x + c] = Mix(row[3 * x + c], ink, amount);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5 && !(argc == 6 && std::strcmp(argv[5], "detail") == 0)) {
    std::fprintf(stderr, "usage: %s OUTDIR COUNT WIDTH HEIGHT [detail]\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  const int count = std::atoi(argv[2]);
  const auto width = static_cast<uint32_t>(std::atoi(argv[3]));
  const auto height = static_cast<uint32_t>(std::atoi(argv[4]));
  const bool detail = argc == 6;
  JpegWriteOptions options;
  options.quality = 85;
  for (int i = 0; i < count; ++i) {
    DibSlot slot = MakePhotoDib(width, height, static_cast<uint32_t>(i + 1));
    TDib view(slot.get(), false);
    if (detail && view.IsOk()) AddDetail(view, static_cast<uint32_t>(i + 1));
    char name[32];
    std::snprintf(name, sizeof name, "/photo%03d.jpg", i);
    if (!view.IsOk() || WriteJpegFile(view, dir + name, options) != 1) {
      std::fprintf(stderr, "cannot write %s%s\n", dir.c_str(), name);
      return 1;
    }
  }
  return 0;
}
