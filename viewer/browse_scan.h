// The search of a projector program for the movies appended to it: a byte-wise scan for the
// container tags, each candidate browsed in turn.
#pragma once

#include <cstdint>
#include <functional>

class MovieFile;

// Shifts bytes into a 4-byte window and tells when it holds "RIFX" or "XFIR".
class TagWindow {
 public:
  bool Push(uint8_t byte) {
    window_ = (window_ << 8) | byte;
    return window_ == kRifx || window_ == kXfir;
  }

 private:
  static constexpr uint32_t kRifx = 0x52494658;  // "RIFX"
  static constexpr uint32_t kXfir = 0x58464952;  // "XFIR"
  uint32_t window_ = 0;
};

// Reads `file` from its start byte by byte. At every tag, sets `scan_pos` to the tag's offset,
// seeks there and calls `browse_at`, which may raise `scan_pos` past the movie; the scan resumes
// 4 bytes after `scan_pos` with the window as it was. Stops at the end of the file or when
// `scan` is 0 after a byte or a movie.
void ScanProjector(MovieFile& file, uint32_t& scan_pos, const int32_t& scan,
                   const std::function<void()>& browse_at);
