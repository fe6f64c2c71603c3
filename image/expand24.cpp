// Expansion of an 8-bit image to 24 bits through its colour table.
#include <algorithm>

#include "image/pixel_ops.h"

int ExpandTo24(const TDib& source, std::unique_ptr<TDib>* out, DibSlot& slot) {
  if (!source.IsOk() || source.BitsPerPixel() != 8) return 0;
  const auto w = static_cast<uint32_t>(source.Width());
  const auto h = static_cast<uint32_t>(source.Height());
  DibSlot result;
  if (!AllocDib(result, 24, w, h)) return 0;
  // Indexes beyond a short colour table are black rather than bytes past the table.
  RgbQuad lut[256] = {};
  const uint32_t entries = std::min<uint32_t>(source.NumColors(), 256);
  for (uint32_t i = 0; i < entries; ++i) lut[i] = source.Colors()[i];
  {
    TDib dst(result.get(), false);
    for (uint32_t y = 0; y < h; ++y) {
      const uint8_t* in = source.Bits() + size_t{y} * source.Stride();
      uint8_t* px = dst.Bits() + size_t{y} * dst.Stride();
      for (uint32_t x = 0; x < w; ++x, px += 3) {
        const RgbQuad& c = lut[in[x]];
        px[0] = c.blue, px[1] = c.green, px[2] = c.red;
      }
    }
  }
  slot = std::move(result);
  if (out) *out = std::make_unique<TDib>(slot.get(), false);
  return 1;
}
