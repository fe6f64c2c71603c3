// moviegen FOLDER: writes sample.dir (a movie with one bitmap of each kind) and sample.exe (a
// stub program with two movies appended) for trying the viewer and the converter.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fixtures/movie_fixture.h"

using movie_fixture::BitmapSpec;
using movie_fixture::MovieSpec;

namespace {

constexpr uint16_t kWidth = 320, kHeight = 260;

// A disc over diagonal bands, as a value from 0 to 1 per pixel.
double Shade(unsigned x, unsigned y) {
  const double dx = x - kWidth / 2.0, dy = y - kHeight / 2.0;
  const bool disc = dx * dx + dy * dy < 100.0 * 100.0;
  const double band = ((x + y) / 20) % 2 ? 0.8 : 0.6;
  return disc ? (x * 1.0 / kWidth) * 0.5 : band;
}

BitmapSpec Member(int depth, int16_t palette) {
  BitmapSpec b;
  b.width = kWidth;
  b.height = kHeight;
  b.depth = depth;
  b.palette = palette;
  for (unsigned y = 0; y < kHeight; ++y)
    for (unsigned x = 0; x < kWidth; ++x) {
      const double s = Shade(x, y);
      const auto c = static_cast<uint32_t>(std::lround(s * 255));
      const uint32_t rgb = (c << 16) | (((x * 255) / kWidth) << 8) | ((y * 255) / kHeight);
      switch (depth) {
        case 1:
          b.pixels.push_back(s < 0.7 ? 1 : 0);
          break;
        case 4:
          b.pixels.push_back(static_cast<uint32_t>(s * 15));
          break;
        // Grayscale runs from white (0) to black (255).
        case 8:
          b.pixels.push_back(255 - c);
          break;
        case 16:
          b.pixels.push_back(((rgb >> 19) & 31) << 10 | ((rgb >> 11) & 31) << 5 |
                             ((rgb >> 3) & 31));
          break;
        default:
          b.pixels.push_back(depth == 32 ? rgb | 0xFF000000u : rgb);
          break;
      }
    }
  return b;
}

bool Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.string().c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: moviegen FOLDER\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);

  MovieSpec movie;
  movie.bitmaps = {Member(8, -2), Member(32, 0), Member(16, 0), Member(4, -1), Member(1, 0)};
  MovieSpec second;
  second.big_endian = false;
  second.bitmaps = {Member(24, 0), Member(8, -2)};
  second.bitmaps[1].extended = false;
  movie_fixture::ProjectorSpec projector;
  projector.movies = {movie, second};

  const auto dir_path = dir / "sample.dir", exe_path = dir / "sample.exe";
  if (!Write(dir_path, movie_fixture::BuildMovie(movie)) ||
      !Write(exe_path, movie_fixture::BuildProjector(projector).bytes)) {
    std::fprintf(stderr, "moviegen: cannot write to %s\n", dir.string().c_str());
    return 1;
  }
  std::printf("%s\n%s\n", dir_path.string().c_str(), exe_path.string().c_str());
  return 0;
}
