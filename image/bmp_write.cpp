/*
 * Saves a packed DIB block as a BMP file by putting a little-endian file header, built here,
 * before its bytes.
 */
#include <cstdio>
#include <cstring>

#include "image/bmp_file.h"
#include "platform/atomic_write.h"

namespace {

void Put16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  // Put16 drops everything above the low 16 bits, so v needs no mask.
  Put16(p, v);
  Put16(p + 2, v >> 16);
}

}  // namespace

// File header: 0 "BM", 2 file size, 6 two reserved 16-bit zeros, 10 offset of the pixel rows.
bool WriteBmpFile(LmHandle block, const std::string& path) {
  const size_t size = lm_block_size(block);
  // The total, block plus 14, must fit the header's 32-bit size field.
  if (size < kDibHeaderSize || size > 0xFFFFFFFFu - 14) return false;
  const auto* data = static_cast<const uint8_t*>(lm_block_lock(block));
  BitmapInfoHeader bi;
  std::memcpy(&bi, data, sizeof bi);
  // With 256 entries: 14 + 40 + 1024 = 1078.
  const uint64_t offset = 14 + uint64_t{kDibHeaderSize} + 4 * uint64_t{DibEntryCount(bi)};
  uint8_t header[14] = {'B', 'M'};
  Put32(header + 2, static_cast<uint32_t>(14 + size));
  Put32(header + 10, static_cast<uint32_t>(offset));

  // A colour table reaching past the block's end fails before any writing starts.
  const bool ok = offset <= 14 + size &&
                  WriteFileAtomically(path, [&](std::FILE* file) {
                    return std::fwrite(header, 1, sizeof header, file) == sizeof header &&
                           std::fwrite(data, 1, size, file) == size;
                  }) == AtomicWriteResult::kOk;
  lm_block_unlock(block);
  return ok;
}
