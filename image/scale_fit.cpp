// ScaleToFit: separable area averaging. Each axis gets a table of the source pixels an output
// pixel covers and their weights; rows are averaged across first, then down the columns.
#include "image/scale_fit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

struct Taps {
  std::vector<uint32_t> first;  // first source pixel of each output pixel
  std::vector<uint32_t> count;  // how many follow it
  std::vector<float> weights;   // `count` weights per output pixel, summing to 1
  std::vector<size_t> at;       // where each output pixel's weights start
};

Taps MakeTaps(uint32_t src, uint32_t dst) {
  Taps t;
  const double scale = double(src) / dst;
  for (uint32_t i = 0; i < dst; ++i) {
    const double lo = i * scale, hi = (i + 1) * scale;
    const auto first = static_cast<uint32_t>(lo);
    const auto last = std::min<uint32_t>(src - 1, static_cast<uint32_t>(std::ceil(hi)) - 1);
    t.first.push_back(first);
    t.count.push_back(last - first + 1);
    t.at.push_back(t.weights.size());
    for (uint32_t s = first; s <= last; ++s) {
      const double cover = std::min<double>(hi, s + 1) - std::max<double>(lo, s);
      t.weights.push_back(static_cast<float>(cover / scale));
    }
  }
  return t;
}

// One source row as blue, green, red floats.
void LoadRow(const TDib& src, int y, float* out) {
  const uint8_t* row = src.Row(y);
  if (src.BitsPerPixel() == 24) {
    for (int i = 0; i < 3 * src.Width(); ++i) out[i] = row[i];
    return;
  }
  const RgbQuad* table = src.Colors();
  const uint32_t entries = src.NumColors();
  for (int x = 0; x < src.Width(); ++x, out += 3) {
    const RgbQuad c = row[x] < entries ? table[row[x]] : RgbQuad{0, 0, 0, 0};
    out[0] = c.blue, out[1] = c.green, out[2] = c.red;
  }
}

}  // namespace

void FitSize(uint32_t width, uint32_t height, uint32_t size, uint32_t& out_w, uint32_t& out_h) {
  out_w = width, out_h = height;
  if (size == 0 || (width <= size && height <= size)) return;
  if (width >= height) {
    out_w = size;
    out_h =
        std::max<uint32_t>(1, static_cast<uint32_t>((uint64_t{height} * size + width / 2) / width));
  } else {
    out_h = size;
    out_w = std::max<uint32_t>(
        1, static_cast<uint32_t>((uint64_t{width} * size + height / 2) / height));
  }
}

bool ScaleToFit(const TDib& source, uint32_t size, DibSlot& slot) {
  const int bits = source.BitsPerPixel();
  if ((bits != 8 && bits != 24) || source.Width() <= 0 || source.Height() <= 0) return false;
  const auto sw = static_cast<uint32_t>(source.Width()),
             sh = static_cast<uint32_t>(source.Height());
  uint32_t w = 0, h = 0;
  FitSize(sw, sh, size, w, h);
  const Taps across = MakeTaps(sw, w), down = MakeTaps(sh, h);
  // Rows averaged across, kept for the pass down: sh x w pixels.
  std::unique_ptr<float[]> narrow(new (std::nothrow) float[size_t{sh} * w * 3]);
  std::vector<float> row(size_t{sw} * 3);
  LmHandle block = narrow ? AllocDibBlock(24, w, h) : nullptr;
  if (!block) return false;
  for (uint32_t y = 0; y < sh; ++y) {
    LoadRow(source, int(y), row.data());
    float* out = narrow.get() + size_t{y} * w * 3;
    for (uint32_t x = 0; x < w; ++x, out += 3) {
      const float* wt = &across.weights[across.at[x]];
      float b = 0, g = 0, r = 0;
      for (uint32_t k = 0; k < across.count[x]; ++k) {
        const float* p = &row[3 * size_t{across.first[x] + k}];
        b += p[0] * wt[k], g += p[1] * wt[k], r += p[2] * wt[k];
      }
      out[0] = b, out[1] = g, out[2] = r;
    }
  }
  TDib out(block, false);
  std::vector<float> sum(size_t{w} * 3);
  for (uint32_t y = 0; y < h; ++y) {
    std::fill(sum.begin(), sum.end(), 0.0f);
    const float* wt = &down.weights[down.at[y]];
    for (uint32_t k = 0; k < down.count[y]; ++k) {
      const float* in = narrow.get() + size_t{down.first[y] + k} * w * 3;
      for (size_t x = 0; x < sum.size(); ++x) sum[x] += in[x] * wt[k];
    }
    uint8_t* dst = out.Row(int(y));
    for (size_t x = 0; x < sum.size(); ++x)
      dst[x] = static_cast<uint8_t>(std::clamp(sum[x] + 0.5f, 0.0f, 255.0f));
  }
  slot.reset(block);
  return true;
}
