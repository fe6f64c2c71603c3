// Writes the GIF files of the side-by-side decoding comparison into a folder: photographs
// dithered to 256 colours (Floyd-Steinberg onto a 6 x 7 x 6 colour cube, as a converter without
// an adaptive palette does) at three sizes, and a smooth picture of long runs.
//   make_gif_photos OUTDIR  ->  photo-4000x3000.gif photo-1024x768.gif photo-128x128.gif
//                               smooth-4000x3000.gif
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/fixtures/file_bytes.h"
#include "tests/fixtures/gif_fixture.h"

namespace {

constexpr int kLevels[3] = {6, 7, 6};  // red, green, blue steps of the cube

std::vector<GifColor> CubePalette() {
  std::vector<GifColor> colors;
  for (int r = 0; r < kLevels[0]; r++)
    for (int g = 0; g < kLevels[1]; g++)
      for (int b = 0; b < kLevels[2]; b++)
        colors.push_back({static_cast<uint8_t>(r * 255 / (kLevels[0] - 1)),
                          static_cast<uint8_t>(g * 255 / (kLevels[1] - 1)),
                          static_cast<uint8_t>(b * 255 / (kLevels[2] - 1))});
  return colors;
}

uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
  uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return h ^ (h >> 16);
}

// Smoothly interpolated lattice noise in 0..1, cell `size` pixels wide.
double ValueNoise(double x, double y, double size, uint32_t seed) {
  const double fx = x / size, fy = y / size;
  const auto ix = static_cast<uint32_t>(fx), iy = static_cast<uint32_t>(fy);
  const double tx = fx - ix, ty = fy - iy;
  const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  auto at = [&](uint32_t a, uint32_t b) { return (Hash(a, b, seed) & 0xFFFF) / 65535.0; };
  const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
  const double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
  return top + (bottom - top) * sy;
}

// One channel of a photograph-like scene: broad shading, texture at several scales and grain.
// Coordinates are in units of a 4000-pixel-wide frame so that every size shows the same scene.
double Channel(double u, double v, int c, uint32_t x, uint32_t y) {
  const double base = 128 + 80 * std::sin(3.0 * u + 2.0 * v + c) * std::cos(2.5 * v - u * c);
  double texture = 0, amplitude = 48;
  for (double size = 400; size >= 12; size /= 3, amplitude /= 1.7)
    texture += amplitude * (ValueNoise(u * 4000, v * 4000, size, 7 + c) - 0.5);
  const double grain = static_cast<int>(Hash(x, y, 99 + c) & 15) - 7.5;
  return std::clamp(base + texture + grain, 0.0, 255.0);
}

// Error diffusion onto the cube, row by row; `dither` false takes the nearest colour.
std::vector<uint8_t> Quantise(unsigned w, unsigned h, bool dither, bool smooth) {
  std::vector<uint8_t> out(size_t{w} * h);
  std::vector<double> err(size_t{3} * (w + 2), 0), below(size_t{3} * (w + 2), 0);
  for (unsigned y = 0; y < h; y++) {
    std::fill(below.begin(), below.end(), 0.0);
    for (unsigned x = 0; x < w; x++) {
      const double u = static_cast<double>(x) / w, v = static_cast<double>(y) / w;
      int index = 0;
      for (int c = 0; c < 3; c++) {
        const double want =
            smooth ? 128 + 120 * std::sin(2.0 * u + 3.0 * v + c) : Channel(u, v, c, x, y);
        const double value = std::clamp(want + (dither ? err[3 * (x + 1) + c] : 0), 0.0, 255.0);
        const int step = static_cast<int>(std::lround(value * (kLevels[c] - 1) / 255.0));
        const double e = value - step * 255.0 / (kLevels[c] - 1);
        index = index * kLevels[c] + step;
        err[3 * (x + 2) + c] += e * 7 / 16;
        below[3 * x + c] += e * 3 / 16;
        below[3 * (x + 1) + c] += e * 5 / 16;
        below[3 * (x + 2) + c] += e * 1 / 16;
      }
      out[size_t{y} * w + x] = static_cast<uint8_t>(index);
    }
    std::swap(err, below);
  }
  return out;
}

bool Write(const std::string& path, unsigned w, unsigned h, bool dither, bool smooth) {
  GifImage image;
  image.width = static_cast<uint16_t>(w);
  image.height = static_cast<uint16_t>(h);
  image.pixels = Quantise(w, h, dither, smooth);
  const auto bytes =
      GifWriter(image.width, image.height).GlobalTable(CubePalette()).Image(image).Bytes();
  return WriteFileBytes(path, bytes);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  struct Job {
    const char* name;
    unsigned w, h;
    bool smooth;
  };
  static constexpr Job kJobs[] = {{"photo-4000x3000.gif", 4000, 3000, false},
                                  {"photo-1024x768.gif", 1024, 768, false},
                                  {"photo-128x128.gif", 128, 128, false},
                                  {"smooth-4000x3000.gif", 4000, 3000, true}};
  for (const Job& job : kJobs) {
    const std::string path = dir + "/" + job.name;
    if (!Write(path, job.w, job.h, !job.smooth, job.smooth)) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}
