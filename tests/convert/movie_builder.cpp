#include "tests/convert/movie_builder.h"

#include "tests/fixtures/movie_fixture.h"

std::vector<uint8_t> BuildMovie(const std::vector<TestMember>& members, uint32_t base) {
  movie_fixture::MovieLayout movie;
  for (const TestMember& m : members) {
    movie_fixture::BitmapLayout b;
    b.width = m.width;
    b.height = m.height;
    b.coded = false;
    for (int y = 0; y < m.height; ++y) {
      for (int x = 0; x < m.width; ++x) b.pixels.push_back((m.first_index + x + y) & 0xFFu);
    }
    movie.bitmaps.push_back(b);
  }
  return movie_fixture::BuildMovie(movie, base);
}

std::vector<uint8_t> BuildProjector(const std::vector<std::vector<TestMember>>& movies,
                                    const std::vector<uint8_t>& between) {
  // Made at its size, not grown from two bytes: GCC 12 at -O3 takes the growth for a write out
  // of bounds (GCC bug 107852).
  std::vector<uint8_t> file(64, 0x90);
  file[0] = 'M';
  file[1] = 'Z';
  for (size_t i = 0; i < movies.size(); ++i) {
    const std::vector<uint8_t> movie = BuildMovie(movies[i], static_cast<uint32_t>(file.size()));
    file.insert(file.end(), movie.begin(), movie.end());
    if (i + 1 < movies.size()) file.insert(file.end(), between.begin(), between.end());
  }
  return file;
}
