// Writes the picture of the first-paint comparison as a binary PPM: a generated photograph
// with square patches of one marker colour every 800 pixels, which the timing script looks for
// on the screen; any screenful of the picture, wherever a viewer places it, shows some.
//   make_marked_photo OUT.ppm WIDTH HEIGHT
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/fixtures/jpeg_fixture.h"

namespace {

constexpr uint8_t kMarker[3] = {0xFA, 0x14, 0xC8};  // keep in step with compare_feh.sh
constexpr uint32_t kPatch = 240, kEvery = 800;

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s OUT.ppm WIDTH HEIGHT\n", argv[0]);
    return 2;
  }
  const auto w = static_cast<uint32_t>(std::stoul(argv[2]));
  const auto h = static_cast<uint32_t>(std::stoul(argv[3]));
  std::vector<uint8_t> ppm = PhotoPpm(w, h);
  const size_t data = ppm.size() - size_t{w} * h * 3;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      if (y % kEvery < kPatch && x % kEvery < kPatch)
        std::copy(kMarker, kMarker + 3,
                  ppm.begin() + static_cast<std::ptrdiff_t>(data + (size_t{y} * w + x) * 3));
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f) return 1;
  const bool ok = std::fwrite(ppm.data(), 1, ppm.size(), f) == ppm.size();
  return std::fclose(f) == 0 && ok ? 0 : 1;
}
