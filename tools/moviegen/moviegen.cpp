// moviegen FOLDER: writes sample.dir (a movie with one bitmap of each kind), sample.dcr (the same
// movie compressed as published) and sample.exe (a stub program with two movies appended) for
// trying the viewer and the converter.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fixtures/afterburner_fixture.h"
#include "tests/fixtures/file_bytes.h"
#include "tests/fixtures/movie_fixture.h"
#include "tests/fixtures/sample_movies.h"

using movie_fixture::MovieLayout;

namespace {}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: moviegen FOLDER\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);

  const movie_fixture::ProjectorLayout projector = movie_fixture::SampleProjector();
  const MovieLayout& movie = projector.movies.front();

  const auto dir_path = dir / "sample.dir", exe_path = dir / "sample.exe";
  const auto dcr_path = dir / "sample.dcr";
  const std::vector<uint8_t> plain = movie_fixture::BuildMovie(movie);
  if (!WriteFileBytes(dir_path.string(), plain) ||
      !WriteFileBytes(dcr_path.string(), movie_fixture::ToAfterburner(plain)) ||
      !WriteFileBytes(exe_path.string(), movie_fixture::BuildProjector(projector).bytes)) {
    std::fprintf(stderr, "moviegen: cannot write to %s\n", dir.string().c_str());
    return 1;
  }
  std::printf("%s\n%s\n%s\n", dir_path.string().c_str(), dcr_path.string().c_str(),
              exe_path.string().c_str());
  return 0;
}
