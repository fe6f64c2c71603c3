// projector_search make FILE MB: writes a projector of MB megabytes with a few movies in it.
// projector_search FILE: runs the projector search over FILE and prints the movies found.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "movie/cast_list.h"
#include "movie/movie_search.h"
#include "tests/fixtures/movie_fixture.h"

namespace {

int Make(const char* path, size_t megabytes) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return 1;
  movie_fixture::MovieLayout movie;
  movie_fixture::BitmapLayout b;
  b.width = 300;
  b.height = 300;
  movie.bitmaps = {b, b};
  // Program-like filler: pseudo-random bytes, with a false "RIFX" now and then.
  std::vector<uint8_t> block(size_t{1} << 20);
  uint32_t seed = 12345;
  const size_t movies = 4, stride = megabytes / movies;
  for (size_t mb = 0; mb < megabytes; ++mb) {
    for (uint8_t& c : block) c = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
    std::memcpy(&block[block.size() / 2], "RIFX", 4);
    std::fwrite(block.data(), 1, block.size(), f);
    if (mb % stride == stride - 1) {
      movie.big_endian = !movie.big_endian;
      const auto bytes = movie_fixture::BuildMovie(movie, static_cast<uint64_t>(ftello(f)));
      std::fwrite(bytes.data(), 1, bytes.size(), f);
    }
  }
  return std::fclose(f) == 0 ? 0 : 1;
}

int Search(const char* path) {
  MovieFile file;
  if (!file.Open(path)) return 1;
  const auto t0 = std::chrono::steady_clock::now();
  uint64_t from = 0;
  CastBitmapList list;
  int movies = 0;
  while (NextProjectorMovie(path, file, from, list, {0, 0}) == mvOk) {
    std::printf("movie at %llu: %zu members\n", static_cast<unsigned long long>(list.movie_start()),
                list.count());
    ++movies;
  }
  const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  std::printf("%d movies, %.3f s, %.0f MB/s\n", movies, s,
              static_cast<double>(file.size()) / s / 1e6);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "make") return Make(argv[2], std::stoul(argv[3]));
  if (argc == 2) return Search(argv[1]);
  std::fprintf(stderr, "usage: projector_search make FILE MB | projector_search FILE\n");
  return 2;
}
