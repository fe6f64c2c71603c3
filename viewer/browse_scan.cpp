// The projector scan.
#include "viewer/browse_scan.h"

#include <algorithm>
#include <vector>

#include "movie/cast_list.h"

namespace {
constexpr size_t kBlock = 64 * 1024;
}

void ScanProjector(MovieFile& file, uint32_t& scan_pos, const int32_t& scan,
                   const std::function<void()>& browse_at) {
  TagWindow window;
  std::vector<uint8_t> block(kBlock);
  uint64_t pos = 0;  // offset of block[0]
  while (scan != 0 && pos < file.size() && file.Seek(pos)) {
    const size_t got = file.Read(block.data(), block.size());
    if (got == 0) return;
    size_t i = 0;
    while (i < got && !window.Push(block[i])) ++i;
    if (i == got) {
      pos += got;
      continue;
    }
    const uint64_t tag = pos + i + 1 - 4;
    if (tag > UINT32_MAX) return;
    scan_pos = static_cast<uint32_t>(tag);
    if (!file.Seek(tag)) return;
    browse_at();
    // The movie only raises the position, so the scan always moves on.
    pos = std::max<uint64_t>(scan_pos, tag) + 4;
  }
}
