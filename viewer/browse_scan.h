// The viewer's scan of a projector program for the movies appended to it, each candidate
// browsed in turn.
#pragma once

#include <cstdint>
#include <functional>

class MovieFile;

// At every tag from the start of `file`, sets `scan_pos` to the tag's offset, seeks there and
// calls `browse_at`, which may raise `scan_pos` past the movie; the scan resumes 4 bytes after
// `scan_pos` with the byte window as it was. Stops at the end of the file, at a tag beyond 32
// bits, or when `scan` is 0 after a movie.
void ScanProjector(MovieFile& file, uint32_t& scan_pos, const int32_t& scan,
                   const std::function<void()>& browse_at);
