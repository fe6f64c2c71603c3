/*
 * Builds the one-line JSON document for an input file. A Lister walks the movies in the file and
 * writes them into a string buffer, so the movies read before a failure and the error fields can
 * be put together in one document afterwards. On the way it works out the names a conversion would
 * give the members, and this makes the order matter: the folder number and the name counter
 * advance as movies and members are passed.
 */
#include "tools/lumoraconv/json_listing.h"

#include <cctype>
#include <filesystem>
#include <sstream>
#include <vector>

#include "convert/output_file.h"
#include "convert/output_names.h"
#include "image/file_kind.h"
#include "movie/member_name.h"
#include "movie/movie_search.h"
#include "tools/lumoraconv/json_text.h"

namespace {

struct ErrorName {
  int code;
  const char* text;
};
constexpr ErrorName kErrors[] = {{mvOpenFailed, "cannot open"},
                                 {mvNoMemory, "out of memory"},
                                 {mvNotMovie, "no movie found"},
                                 {mvListFailed, "the movie's lists cannot be read"},
                                 {mvReadError, "file read error"}};

// A code that is not in kErrors gets the general read-error text, so an error in the document is
// never left without words.
std::string ErrorText(int code) {
  for (const ErrorName& e : kErrors)
    if (e.code == code) return e.text;
  return "file read error";
}

// "movie", "cast", "projector", or the picture type a still image is.
std::string KindName(const std::string& path) {
  const std::string ext = ExtensionOf(std::filesystem::path(path).filename().string());
  switch (FileKindOf(path)) {
    case FileKind::kMovie: {
      // The file kind does not tell casts from movies, so the lower-cased extension decides.
      // Calling rfind with position 0 makes it a prefix test. The cast to unsigned char is needed
      // because tolower is undefined for negative char values.
      std::string lower = ext;
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      return lower.rfind(".cst", 0) == 0 || lower.rfind(".cxt", 0) == 0 ? "cast" : "movie";
    }
    case FileKind::kProjector:
      return "projector";
    case FileKind::kBmp:
      return "bmp";
    case FileKind::kJpeg:
      return "jpeg";
    case FileKind::kPcd:
      return "pcd";
    case FileKind::kGif:
      return "gif";
    case FileKind::kPng:
      return "png";
    case FileKind::kNone:
      break;
  }
  return "other";
}

void WritePalette(const CastBitmapEntry& e, std::ostream& out) {
  const int16_t id = PaletteId(e);
  // One-bit bitmaps get no palette. For the others the sign of the id decides: -1 is written as
  // {"builtin":-1}, while 12 with a ClutPos of 0 becomes {"member":12,"colour_table":false}.
  if (e.Depth == 1) {
    out << "null";
  } else if (id <= 0) {
    out << "{\"builtin\":" << id << "}";
  } else {
    out << "{\"member\":" << id << ",\"colour_table\":" << (e.ClutPos != 0 ? "true" : "false")
        << "}";
  }
}

// Where a conversion writes the members of one movie: "" for a movie it does not convert.
struct MovieOutputs {
  std::string folder;  // relative to the output folder
  int next = 0;        // members taken so far
};

class Lister {
 public:
  Lister(const std::string& path, const ListingOptions& options)
      : path_(path), options_(options), kind_(FileKindOf(path)) {
    stem_ = StripExtension(std::filesystem::path(path).filename().string());
  }

  // The movies as the text listing finds them; 0 or the error that stopped the search.
  int Run(std::ostream& movies) {
    MovieFile file;
    if (!file.Open(path_)) return ReportMovieError(mvOpenFailed, path_, true);
    uint64_t from = 0;
    int count = 0;
    for (;;) {
      CastBitmapList list;
      const int r = NextProjectorMovie(path_, file, from, list, CastSizeFilter{0, 0});
      // mvNotMovie is the normal end of the search once a movie was found; with count still 0 it
      // becomes the result. Another error leaves at once, and the movies already written stay in
      // the stream.
      if (r == mvNotMovie) break;
      if (r != mvOk) return r;
      movies << (count++ ? "," : "");
      WriteMovie(file, list, movies);
    }
    return count == 0 ? mvNotMovie : mvOk;
  }

 private:
  // Both sides must exceed the minimum: with 250x250, a 251x251 bitmap is taken and a 250x300 one
  // is not.
  bool Taken(const CastBitmapEntry& e) const {
    return e.Width > options_.convert_filter.min_width &&
           e.Height > options_.convert_filter.min_height;
  }

  // A movie file converts the movie at its start; a projector each movie found, numbering the
  // folders of those that give at least one picture.
  MovieOutputs OutputsOf(const CastBitmapList& list) {
    bool any = false;
    for (const CastBitmapEntry& e : list) any = any || Taken(e);
    // An empty folder is the sign for "not converted": WriteMovie then builds no name and every
    // member's output stays null.
    if (kind_ == FileKind::kMovie) return {list.movie_start() == 0 ? stem_ : "", 0};
    if (kind_ != FileKind::kProjector || !any) return {};
    // The number goes up only for movies that get this far. If the first movie of game.exe has no
    // bitmap large enough and the second has one, the second gets game/1.
    return {stem_ + "/" + std::to_string(++projector_movies_), 0};
  }

  void WriteMovie(MovieFile& file, const CastBitmapList& list, std::ostream& out) {
    MovieOutputs outputs = OutputsOf(list);
    std::string name;
    if (!outputs.folder.empty())
      name = MovieOutputBase(outputs.folder) + OutputExtension(OutputFormatOf(options_.format));
    out << "{\"offset\":" << list.movie_start() << ",\"byte_order\":\""
        << (list.big_endian() ? "big-endian" : "little-endian")
        << "\",\"afterburner\":" << (MovieIsAfterburner(list) ? "true" : "false")
        << ",\"members\":[";
    for (size_t i = 0; i < list.count(); ++i) {
      const CastBitmapEntry& e = list[i];
      std::string output = "null";
      // The counter moves only for taken members, so a skipped bitmap leaves no gap in the
      // numbers. The same string is renumbered for each taken member.
      if (!name.empty() && Taken(e)) {
        NumberedName(name, outputs.next++);
        output = JsonString(name);
      }
      out << (i ? "," : "") << "{\"number\":" << list.MemberNumber(i);
      if (const std::string member = MemberName(file, e, list.big_endian()); !member.empty())
        out << ",\"name\":" << JsonString(member);
      out << ",\"width\":" << e.Width << ",\"height\":" << e.Height << ",\"depth\":" << e.Depth
          << ",\"palette\":";
      WritePalette(e, out);
      out << ",\"output\":" << output << "}";
    }
    out << "]}";
  }

  // Path and options are held by reference, so both must outlive the Lister.
  const std::string& path_;
  const ListingOptions& options_;
  const FileKind kind_;
  std::string stem_;
  int projector_movies_ = 0;
};

}  // namespace

bool MovieIsAfterburner(const CastBitmapList& list) {
  return list.afterburner();
}

bool WriteJsonListing(const std::string& path, const ListingOptions& options, std::ostream& out) {
  std::ostringstream movies;
  const int r = Lister(path, options).Run(movies);
  out << "{\"file\":" << JsonString(path) << ",\"kind\":\"" << KindName(path) << "\",\"movies\":["
      << movies.str() << "]";
  if (r != mvOk) out << ",\"error\":" << JsonString(ErrorText(r)) << ",\"error_code\":" << r;
  out << "}\n";
  return r == mvOk;
}
