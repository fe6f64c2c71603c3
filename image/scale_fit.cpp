// ScaleToFit: the fitted size, then area resampling (8-bit pictures through their colours).
#include "image/scale_fit.h"

#include <algorithm>

#include "image/pixel_ops.h"
#include "image/resample.h"

void FitSize(uint32_t width, uint32_t height, uint32_t size, uint32_t& out_w, uint32_t& out_h) {
  out_w = width, out_h = height;
  // A size of 0 sets no limit: the picture keeps its dimensions.
  if (size == 0 || (width <= size && height <= size)) return;
  if (width >= height) {
    out_w = size;
    // Rounds to nearest, in 64 bits so the product cannot overflow. 1000 x 333 into 100 gives
    // (33300 + 500) / 1000 = 33; 1000 x 1 gives 0, raised to 1.
    out_h =
        std::max<uint32_t>(1, static_cast<uint32_t>((uint64_t{height} * size + width / 2) / width));
  } else {
    out_h = size;
    out_w = std::max<uint32_t>(
        1, static_cast<uint32_t>((uint64_t{width} * size + height / 2) / height));
  }
}

bool ScaleToFit(const TDib& source, uint32_t size, DibSlot& slot, unsigned threads) {
  const int bits = source.BitsPerPixel();
  // Must precede the unsigned casts below, where a negative dimension would wrap to a huge one.
  if ((bits != 8 && bits != 24) || source.Width() <= 0 || source.Height() <= 0) return false;
  uint32_t w = 0, h = 0;
  FitSize(uint32_t(source.Width()), uint32_t(source.Height()), size, w, h);
  if (bits == 24) return ResampleDib(source, w, h, ResampleFilter::kArea, slot, threads);
  // Averaging palette indexes would yield unrelated colours, so 8-bit pixels become 24-bit first.
  DibSlot expanded;
  if (ExpandTo24(source, nullptr, expanded) != 1 || !expanded) return false;
  return ResampleDib(TDib(expanded.get(), false), w, h, ResampleFilter::kArea, slot, threads);
}
