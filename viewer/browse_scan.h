// The viewer's scan of a projector program for the movies appended to it, a candidate at a time:
// the session browses each and resumes the scan after it.
#pragma once

#include <cstdint>

#include "movie/movie_search.h"

class ProjectorScanner {
 public:
  // Sets `scan_pos` to the next tag's offset and seeks `file` there. False at the end of the
  // file, at a tag beyond 32 bits, or when `scan` is 0.
  bool Next(MovieFile& file, uint32_t& scan_pos, const int32_t& scan);
  // After the candidate: the scan resumes 4 bytes after `scan_pos`, which its movie may have
  // raised past its end, with the byte window as it was.
  void Resume(uint32_t scan_pos) { scan_.MovedPast(scan_pos); }

 private:
  MovieTagScan scan_{true};
};
