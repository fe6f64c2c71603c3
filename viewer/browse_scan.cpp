// The projector scan.
#include "viewer/browse_scan.h"

#include <algorithm>

#include "movie/movie_search.h"

void ScanProjector(MovieFile& file, uint32_t& scan_pos, const int32_t& scan,
                   const std::function<void()>& browse_at) {
  if (scan == 0) return;
  uint64_t pos = 0;
  ScanForMovies(file, pos, true, [&] {
    if (pos > UINT32_MAX) return false;
    scan_pos = static_cast<uint32_t>(pos);
    browse_at();
    pos = std::max<uint64_t>(pos, scan_pos);
    return scan != 0;
  });
}
