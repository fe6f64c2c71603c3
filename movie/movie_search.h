// Finding the movies appended to a projector program (or inside any file): the tag search, where
// the search resumes after a movie, and the scans of the viewer and the converter built on them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "movie/cast_list.h"

// The position of the next "RIFX" or "XFIR" at or after `from`, or -1. `carry` (at most 3
// bytes) counts as lying just before `from`, so a tag may begin in it.
int64_t FindMovieTag(MovieFile& file, uint64_t from, std::string_view carry = {});
// The furthest end of a listed "BITD" chunk (its offset plus the length stored 4 bytes after
// it, in the movie's byte order) of the movie at `start`, or `start` when none lies beyond.
uint64_t MovieEnd(MovieFile& file, const CastBitmapList& list, uint64_t start);

// The tag search from the start of a file, a tag at a time, so that other work may run between
// two tags: the position it resumes from and, with `keep_window`, the last 3 bytes of the tag
// found, which still count before that position as in a byte window that a seek does not clear.
class MovieTagScan {
 public:
  explicit MovieTagScan(bool keep_window) : keep_window_(keep_window) {}
  // The offset of the next tag, the file sought there; -1 at the end of the file. The search
  // resumes 4 bytes after the tag unless MovedPast says more.
  int64_t Next(MovieFile& file);
  // The movie at the tag found last ends at `end`: the search resumes 4 bytes after it.
  void MovedPast(uint64_t end);

 private:
  bool keep_window_;
  uint64_t from_ = 0;
  uint64_t tag_ = 0;
  char tag_bytes_[4] = {};
  size_t carry_ = 0;  // the last bytes of tag_bytes_ that lie before from_
};

// From the start of the file: at every tag sets `scan_pos` to it, seeks there and calls
// `at_tag`, which may raise `scan_pos` past the movie; the search resumes 4 bytes after
// `scan_pos`. With `keep_window` the tag's own last bytes still count before the resumed
// position, as in a byte window that the seek does not clear. Stops at the end of the file or
// when `at_tag` returns false.
void ScanForMovies(MovieFile& file, uint64_t& scan_pos, bool keep_window,
                   const std::function<bool()>& at_tag);

// Opens `path` into `file` and reads the movie that starts at `start`: at 0 the file's own movie
// (as OpenCastList reads it), elsewhere a movie appended to a projector. Returns 0 or the
// MovieError (mvOpenFailed after its message).
int OpenCastListAt(const std::string& path, uint64_t start, MovieFile& file, CastBitmapList& list,
                   bool quiet, CastSizeFilter filter);

// Finds the next movie at or after `from` in a projector (or any file), reading each candidate
// quietly; a candidate is a movie when its list reads. On 0 `list` holds the movie and `from` is
// where the search resumes; mvNotMovie when no further movie exists; mvNoMemory (after its
// message) when a list block cannot be had, `from` then being past that candidate.
int NextProjectorMovie(const std::string& path, MovieFile& file, uint64_t& from,
                       CastBitmapList& list, CastSizeFilter filter = kDefaultCastSizeFilter);
