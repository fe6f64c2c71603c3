// Quarter and half turns, and cutting out a rectangle, of 8- and 24-bit images.
#include <algorithm>
#include <cstring>

#include "image/image_texts.h"
#include "image/pixel_ops.h"
#include "platform/message_box.h"

namespace {

bool SupportedDepth(const TDib& source) {
  if (source.IsOk() && (source.BitsPerPixel() == 8 || source.BitsPerPixel() == 24)) return true;
  lm_message_box(kUnsupportedDepthText, kUnsupportedDepthCaption, LM_MB_OK);
  return false;
}

// A result block with the source's depth and colour table, not yet in any caller's slot.
bool AllocLike(const TDib& source, uint32_t width, uint32_t height, DibSlot& out) {
  if (!AllocDib(out, static_cast<uint32_t>(source.BitsPerPixel()), width, height)) return false;
  if (source.BitsPerPixel() == 8) {
    TDib view(out.get(), false);
    std::memcpy(view.Colors(), source.Colors(),
                4 * size_t{std::min<uint32_t>(source.NumColors(), 256)});
  }
  return true;
}

// Square tiles keep the source rows read and the result rows written in cache (and their pages
// in the TLB) during the quarter turns.
constexpr int kTile = 32;

// Source column j becomes result row j (clockwise) or W - 1 - j; walking the column down the
// picture walks that row right to left (clockwise) or left to right.
template <int kBytes, bool kClockwise>
void QuarterTurn(const TDib& src, const TDib& dst) {
  const int w = src.Width(), h = src.Height();
  const ptrdiff_t in_step = -static_cast<ptrdiff_t>(src.Stride());
  constexpr ptrdiff_t kOutStep = kClockwise ? -kBytes : kBytes;
  for (int j0 = 0; j0 < w; j0 += kTile) {
    const int j1 = std::min(w, j0 + kTile);
    for (int i0 = 0; i0 < h; i0 += kTile) {
      const int n = std::min(h, i0 + kTile) - i0;
      for (int j = j0; j < j1; ++j) {
        const uint8_t* in = src.Row(i0) + ptrdiff_t{j} * kBytes;
        uint8_t* out =
            dst.Row(kClockwise ? j : w - 1 - j) + ptrdiff_t{kClockwise ? h - 1 - i0 : i0} * kBytes;
        for (int k = 0; k < n; ++k, in += in_step, out += kOutStep) std::memcpy(out, in, kBytes);
      }
    }
  }
}

template <int kBytes>
void HalfTurn(const TDib& src, const TDib& dst) {
  const int w = src.Width(), h = src.Height();
  for (int i = 0; i < h; ++i) {
    const uint8_t* in = src.Row(i);
    uint8_t* out = dst.Row(h - 1 - i) + size_t(w - 1) * kBytes;
    for (int j = 0; j < w; ++j, in += kBytes, out -= kBytes) std::memcpy(out, in, kBytes);
  }
}

template <int kBytes>
void Turn(const TDib& src, const TDib& dst, int kind) {
  if (kind == 1) {
    HalfTurn<kBytes>(src, dst);
  } else if (kind == 0) {
    QuarterTurn<kBytes, true>(src, dst);
  } else {
    QuarterTurn<kBytes, false>(src, dst);
  }
}

int64_t ZoomScale(int zoom) {
  return zoom == 1 ? 2 : zoom == 2 ? 4 : 1;
}

}  // namespace

int RotateDib(const TDib& source, DibSlot& slot, int kind) {
  if (kind < 0 || kind > 2 || !SupportedDepth(source)) return 0;
  const auto w = static_cast<uint32_t>(source.Width());
  const auto h = static_cast<uint32_t>(source.Height());
  DibSlot result;
  if (!AllocLike(source, kind == 1 ? w : h, kind == 1 ? h : w, result)) return 0;
  {
    TDib dst(result.get(), false);
    if (source.BitsPerPixel() == 8)
      Turn<1>(source, dst, kind);
    else
      Turn<3>(source, dst, kind);
  }
  slot = std::move(result);
  return 1;
}

int CropDib(const TDib& source, DibSlot& slot, int x0, int y0, int x1, int y1, int zoom) {
  if (!SupportedDepth(source)) return 0;
  const int64_t scale = ZoomScale(zoom);
  int64_t l = x0 * scale, t = y0 * scale, r = x1 * scale, b = y1 * scale;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  l = std::max<int64_t>(l, 0);
  t = std::max<int64_t>(t, 0);
  r = std::min<int64_t>(r, source.Width() - 1);
  b = std::min<int64_t>(b, source.Height() - 1);
  // Wholly outside the picture: nothing to cut.
  if (l > r || t > b) return 0;
  const auto width = static_cast<uint32_t>(r - l + 1);
  const auto height = static_cast<uint32_t>(b - t + 1);
  DibSlot result;
  if (!AllocLike(source, width, height, result)) return 0;
  {
    TDib dst(result.get(), false);
    const size_t bytes = source.BitsPerPixel() / 8;
    for (uint32_t y = 0; y < height; ++y)
      std::memcpy(dst.Row(static_cast<int>(y)),
                  source.Row(static_cast<int>(t + y)) + static_cast<size_t>(l) * bytes,
                  width * bytes);
  }
  slot = std::move(result);
  return 1;
}
