// The projector scan.
#include "viewer/browse_scan.h"

bool ProjectorScanner::Next(MovieFile& file, uint32_t& scan_pos, const int32_t& scan) {
  if (scan == 0) return false;
  const int64_t tag = scan_.Next(file);
  // Each false return leaves `scan_pos` untouched; the 64-bit tag is range-checked before it is
  // narrowed.
  if (tag < 0 || tag > int64_t{UINT32_MAX}) return false;
  scan_pos = static_cast<uint32_t>(tag);
  return true;
}
