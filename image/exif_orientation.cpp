// ExifOrientation: reads only IFD0's 0x0112 entry; every offset is checked against the payload.
#include <cstring>

#include "image/orientation.h"

namespace {

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kTypeShort = 3;

// The TIFF block after "Exif\0\0", in the byte order its header names.
class Tiff {
 public:
  Tiff(const uint8_t* p, size_t n) : p_(p), n_(n), big_(n >= 2 && p[0] == 'M') {}
  bool Has(size_t at, size_t len) const { return at <= n_ && len <= n_ - at; }
  uint16_t U16(size_t at) const {
    return static_cast<uint16_t>(big_ ? p_[at] << 8 | p_[at + 1] : p_[at + 1] << 8 | p_[at]);
  }
  uint32_t U32(size_t at) const {
    const uint32_t a = U16(at), b = U16(at + 2);
    return big_ ? a << 16 | b : b << 16 | a;
  }

 private:
  const uint8_t* p_;
  size_t n_;
  bool big_;
};

}  // namespace

// Payload: 0 "Exif\0\0"; 6 TIFF header: 0 "II" or "MM", 2 42, 4 offset of IFD0.
// IFD: 0 entry count, then 12-byte entries: 0 tag, 2 type, 4 count, 8 value (a SHORT in its
// first two bytes).
int ExifOrientation(const uint8_t* data, size_t size) {
  if (size < 6 || std::memcmp(data, "Exif\0\0", 6) != 0) return 1;
  const Tiff tiff(data + 6, size - 6);
  if (!tiff.Has(0, 8)) return 1;
  const bool ii = data[6] == 'I' && data[7] == 'I', mm = data[6] == 'M' && data[7] == 'M';
  if ((!ii && !mm) || tiff.U16(2) != 42) return 1;
  const uint32_t ifd = tiff.U32(4);
  if (!tiff.Has(ifd, 2)) return 1;
  const uint16_t entries = tiff.U16(ifd);
  for (uint32_t i = 0; i < entries; ++i) {
    const size_t at = size_t{ifd} + 2 + 12 * size_t{i};
    if (!tiff.Has(at, 12)) return 1;
    if (tiff.U16(at) != kOrientationTag) continue;
    if (tiff.U16(at + 2) != kTypeShort || tiff.U32(at + 4) != 1) return 1;
    const uint16_t o = tiff.U16(at + 8);
    return o >= 1 && o <= 8 ? o : 1;
  }
  return 1;
}
