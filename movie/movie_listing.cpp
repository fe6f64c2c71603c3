/*
 * Walks a file from offset 0 and prints a heading and a table of bitmap members for each movie
 * found. NextProjectorMovie fills the list and moves `from` past the movie, so the loop advances
 * only through that variable; PrintMovie just formats the result. Output is written as movies turn
 * up, so an error code can follow listings already printed.
 */
#include "movie/movie_listing.h"

#include <cstdio>

#include "movie/cast_list.h"
#include "movie/movie_search.h"

namespace {

std::string Chunk(uint32_t pos, uint32_t len) {
  // A dash needs both values to be zero: position 640 with length 0 still prints as 640+0.
  if (pos == 0 && len == 0) return "-";
  return std::to_string(pos) + "+" + std::to_string(len);
}

std::string Palette(const CastBitmapEntry& e) {
  if (e.Depth == 1) return "-";
  const int16_t id = PaletteId(e);
  // Only a positive id names a member: 3 with ClutPos 0 gives "member 3 (no colour table)", while
  // -1 prints as -1.
  std::string s = id > 0 ? "member " + std::to_string(id) : std::to_string(id);
  if (id > 0 && e.ClutPos == 0) s += " (no colour table)";
  return s;
}

void PrintMovie(const CastBitmapList& list, std::ostream& out) {
  out << "movie at " << list.movie_start() << " ("
      << (list.big_endian() ? "RIFX, big-endian" : "XFIR, little-endian")
      << (list.afterburner() ? ", Afterburner" : "") << "): " << list.count() << " bitmap member"
      << (list.count() == 1 ? "" : "s") << "\n";
  out << "  member width height depth rowbytes header bitmap clut palette\n";
  for (size_t i = 0; i < list.count(); ++i) {
    const CastBitmapEntry& e = list[i];
    out << "  " << list.MemberNumber(i) << " " << e.Width << " " << e.Height << " " << e.Depth
        << " " << e.RowBytes << " " << Chunk(e.HeaderPos, e.HeaderLen) << " "
        << Chunk(e.BitmapPos, e.BitmapLen) << " " << Chunk(e.ClutPos, e.ClutLen) << " "
        << Palette(e) << "\n";
  }
}

}  // namespace

int PrintMovieListing(const std::string& path, std::ostream& out) {
  MovieFile file;
  if (!file.Open(path)) return ReportMovieError(mvOpenFailed, path, false);
  // Every member counts here, however small; movies are found wherever they lie in the file.
  const CastSizeFilter all{0, 0};
  uint64_t from = 0;
  int movies = 0;
  for (;;) {
    CastBitmapList list;
    const int r = NextProjectorMovie(path, file, from, list, all);
    // The normal end of the search, tested first because the next line would return it as an
    // error.
    if (r == mvNotMovie) break;
    if (r != mvOk) return r;
    PrintMovie(list, out);
    ++movies;
  }
  if (movies == 0) {
    out << path << ": no movie found\n";
    return 1;
  }
  return 0;
}
