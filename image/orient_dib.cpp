// OrientDib: each pixel of the upright picture fetched from where the stored picture has it.
#include <cstring>
#include <utility>

#include "image/orientation.h"

namespace {

// Where upright pixel (x, y) lies in the stored picture (w x h stored, y from the top):
// stored x = a * x + b * y + c, stored y = d * x + e * y + f, with c and f in units of the
// stored width and height minus one.
struct Map {
  int a, b, cw, d, e, fh;  // cw, fh: 1 means (w - 1) or (h - 1) added
  bool swaps;              // the upright picture is h x w
};
constexpr Map kMaps[9] = {
    {1, 0, 0, 0, 1, 0, false},   {1, 0, 0, 0, 1, 0, false},  {-1, 0, 1, 0, 1, 0, false},
    {-1, 0, 1, 0, -1, 1, false}, {1, 0, 0, 0, -1, 1, false}, {0, 1, 0, 1, 0, 0, true},
    {0, 1, 0, -1, 0, 1, true},   {0, -1, 1, -1, 0, 1, true}, {0, -1, 1, 1, 0, 0, true},
};

}  // namespace

bool OrientDib(const TDib& source, DibSlot& slot, int o) {
  const int bits = source.BitsPerPixel();
  if (o < 2 || o > 8 || (bits != 8 && bits != 24)) return false;
  const Map& m = kMaps[o];
  const int w = source.Width(), h = source.Height();
  const int out_w = m.swaps ? h : w, out_h = m.swaps ? w : h;
  const DibHeaders headers =
      BuildDibHeaders(static_cast<uint32_t>(bits), uint32_t(out_w), uint32_t(out_h));
  const size_t table = bits == 8 ? 256 * sizeof(RgbQuad) : 0;
  DibSlot fresh(lm_block_alloc(kDibHeaderSize + table + size_t{headers.stride} * out_h));
  if (!fresh) return false;
  auto* start = static_cast<uint8_t*>(lm_block_lock(fresh.get()));
  std::memcpy(start, &headers.header, sizeof headers.header);
  if (table) std::memcpy(start + kDibHeaderSize, source.Colors(), 4 * source.NumColors());
  const size_t px = bits / 8;
  for (int y = 0; y < out_h; ++y) {
    uint8_t* dst = start + kDibHeaderSize + table + size_t{headers.stride} * (out_h - 1 - y);
    for (int x = 0; x < out_w; ++x, dst += px) {
      const int sx = m.a * x + m.b * y + m.cw * (w - 1);
      const int sy = m.d * x + m.e * y + m.fh * (h - 1);
      std::memcpy(dst, source.Row(sy) + px * sx, px);
    }
  }
  lm_block_unlock(fresh.get());
  slot = std::move(fresh);
  return true;
}
