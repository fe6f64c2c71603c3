/*
 * Finds and writes the image part of a 24-bit picture, and resizes pictures by accumulators or by
 * a filter. FindImagePart closes in from the four sides with one background test, and
 * WriteImagePart copies the resulting rectangle into a new block and saves it. The resizes get
 * their block from AllocResizedTo, which shows its own messages, and hand it to the caller's slot
 * once filled. EnlargeImage and ReduceImage pick rows by the same accumulator rule that EnlargeRow
 * and ReduceRow apply to pixels.
 */
#include "convert/image_part.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "convert/convert_texts.h"
#include "convert/output_file.h"
#include "convert/output_names.h"
#include "platform/message_box.h"
#include "platform/pixel_limit.h"
#include "settings/view_settings.h"

namespace {

struct Bounds {
  uint8_t lo[3];  // blue, green, red
  uint8_t hi[3];
};

Bounds BoundsOf(const TViewSettings& s) {
  // Keeps the low 8 bits, so 256 becomes 0 and -1 becomes 255.
  auto b = [](int32_t v) { return static_cast<uint8_t>(v); };
  return {{b(s.PcdBLow), b(s.PcdGLow), b(s.PcdRLow)},
          {b(s.PcdBHigh), b(s.PcdGHigh), b(s.PcdRHigh)}};
}

// All three channels must lie within their bounds, ends included. If a low bound is above its high
// one, no pixel counts as background.
bool IsBackground(const Bounds& b, const uint8_t* px) {
  for (int c = 0; c < 3; ++c) {
    if (px[c] < b.lo[c] || px[c] > b.hi[c]) return false;
  }
  return true;
}

bool RowHasImage(const TDib& image, const Bounds& b, int y) {
  const uint8_t* row = image.Row(y);
  for (int x = 0; x < image.Width(); ++x) {
    if (!IsBackground(b, row + 3 * x)) return true;
  }
  return false;
}

// The smallest column holding an image pixel in any row, at most W - 1; each row is scanned
// only left of the best column so far.
int LeftEdge(const TDib& image, const Bounds& b) {
  int left = image.Width() - 1;
  for (int y = 0; y < image.Height(); ++y) {
    const uint8_t* row = image.Row(y);
    for (int x = 0; x < left; ++x) {
      if (!IsBackground(b, row + 3 * x)) {
        left = x;
        break;
      }
    }
  }
  return left;
}

// The largest such column below the top row, one less when it is inside the picture and clear
// of the left edge.
int RightEdge(const TDib& image, const Bounds& b, int left) {
  const int w = image.Width();
  int right = 0;
  for (int y = 1; y < image.Height(); ++y) {
    const uint8_t* row = image.Row(y);
    for (int x = w - 1; x > 0 && x > right; --x) {
      if (!IsBackground(b, row + 3 * x)) {
        right = x;
        break;
      }
    }
  }
  // In a picture 100 wide with left 10, a right edge of 80 becomes 79, while 99 stays 99.
  if (right != w - 1 && right > left + 1) --right;
  return right;
}

inline uint8_t Average(uint8_t a, uint8_t b) {
  // The sum is made as int, so 255 + 255 does not overflow; halves round down, 3 and 4 giving 3.
  return static_cast<uint8_t>((a + b) >> 1);
}

void AveragePixel(uint8_t* dst, const uint8_t* a, const uint8_t* b) {
  for (int c = 0; c < 3; ++c) dst[c] = Average(a[c], b[c]);
}

// A fresh 24-bit picture block (its header written), or null; shows nothing. The result of a
// resize is held to the pixel limit as a picture read from a file is.
LmHandle NewBlock24(uint32_t width, uint32_t height) {
  if (width > kMaxDibDimension || height > kMaxDibDimension) return nullptr;
  if (!lm_pixels_allowed(width, height)) return nullptr;
  const DibHeaders h = BuildDibHeaders(24, width, height);
  LmHandle block = lm_block_alloc(kDibHeaderSize + static_cast<size_t>(h.stride) * height);
  if (block) std::memcpy(lm_block_lock(block), &h.header, sizeof h.header);
  return block;
}

// The new 24-bit block of `size` for a resize, or null after the resize's own messages.
LmHandle AllocResizedTo(const TDib& source, const ResizedSize& size) {
  if (source.BitsPerPixel() != 24) {
    lm_message_box(kUnsupportedDepthText, convert_text::kErrorCaption, LM_MB_OK);
    return nullptr;
  }
  if (size.width == 0 || size.height == 0) {
    lm_message_box(convert_text::kResizeToNothing, convert_text::kErrorCaption, LM_MB_OK);
    return nullptr;
  }
  LmHandle block = NewBlock24(size.width, size.height);
  if (!block) lm_message_box(convert_text::kResizeMemory, convert_text::kErrorCaption, LM_MB_OK);
  return block;
}

// Also fills `size`, which the callers need for their row loops.
LmHandle AllocResized(int rate, const TDib& source, ResizedSize& size) {
  size = ResizedDimensions(rate, static_cast<uint32_t>(source.Width()),
                           static_cast<uint32_t>(source.Height()));
  return AllocResizedTo(source, size);
}

// Output row y (from the top) of a fresh 24-bit block of the given size.
struct RowsOut {
  uint8_t* bits;
  uint32_t stride;
  uint32_t height;
  // Rows lie bottom-up in the block: with height 3, row 0 starts 2 * stride into the bits.
  uint8_t* Row(uint32_t y) const { return bits + static_cast<size_t>(height - 1 - y) * stride; }
};

RowsOut RowsOf(LmHandle block, const ResizedSize& size) {
  auto* start = static_cast<uint8_t*>(lm_block_lock(block));
  lm_block_unlock(block);
  return {start + kDibHeaderSize, DibStride(24, size.width), size.height};
}

// One enlarged row from a source row; the pixels after the source runs out stay 0.
void EnlargeRow(int rate, const uint8_t* src, uint32_t src_width, uint8_t* out,
                uint32_t out_width) {
  // At rate 150 source pixels A B C D come out as A, B, the average of B and C, C, D. `acc` starts
  // below 100, so the first pixel is a copy and the averaging branch has a left neighbour to read.
  int acc = 0;
  uint32_t sx = 0;
  for (uint32_t ox = 0; ox < out_width; ++ox) {
    if (acc < 100) {
      acc += rate - 100;
      std::memcpy(out + 3 * ox, src + 3 * sx, 3);
      if (++sx == src_width) break;
    } else {
      acc -= 100;
      AveragePixel(out + 3 * ox, out + 3 * (ox - 1), src + 3 * sx);
    }
  }
}

// One reduced row; `row` is a private copy of the source row, folded as the scan goes.
void ReduceRow(int rate, uint8_t* row, uint32_t src_width, uint8_t* out, uint32_t out_width) {
  // At rate 50 the first pixel is folded into the second and the second is written, so 10 and 20
  // give 15. Where more pixels fold together, the later ones weigh more, each step being a plain
  // average of two.
  int acc = 0;
  uint32_t ox = 0;
  for (uint32_t x = 0; x < src_width; ++x) {
    acc += rate;
    if (acc < 100) {
      if (x + 1 < src_width) AveragePixel(row + 3 * (x + 1), row + 3 * (x + 1), row + 3 * x);
    } else {
      acc -= 100;
      std::memcpy(out + 3 * ox, row + 3 * x, 3);
      // The width comes from a truncated product and can be smaller than the number of pixels the
      // accumulator yields, so the row is cut off here.
      if (++ox == out_width) break;
    }
  }
}

}  // namespace

bool BackgroundPixel(const TViewSettings& settings, uint8_t blue, uint8_t green, uint8_t red) {
  const uint8_t px[3] = {blue, green, red};
  return IsBackground(BoundsOf(settings), px);
}

ImagePart FindImagePart(const TDib& image, const TViewSettings& settings) {
  const Bounds b = BoundsOf(settings);
  const int w = image.Width();
  const int h = image.Height();
  ImagePart p;
  if (w <= 0 || h <= 0) return p;
  p.left = LeftEdge(image, b);
  p.right = RightEdge(image, b, p.left);
  int t = 0;
  while (t < h && !RowHasImage(image, b, t)) ++t;
  // With a border above, the first row holding image is left out too: t = 4 gives top 5. Without a
  // border, or with no image row at all, top is 0.
  p.top = t > 0 && t < h ? t + 1 : 0;
  int bottom = h - 1;
  while (bottom >= 0 && !RowHasImage(image, b, bottom)) --bottom;
  p.bottom = bottom < 0 ? 0 : bottom;
  // Each direction falls back to its full extent by itself. A picture that is all background
  // arrives with left = W - 1 and right = 0, and with top and bottom 0, so both fall back; a part
  // just one column wide also gets the full width.
  if (p.right <= p.left) {
    p.left = 0;
    p.right = w - 1;
  }
  if (p.bottom <= p.top) {
    p.top = 0;
    p.bottom = h - 1;
  }
  return p;
}

int WriteImagePart(const std::string& out, const TDib& image, const ImagePart& part,
                   const TViewSettings& settings, int format, bool* written) {
  // Cleared first so that each early return reports an unwritten file.
  if (written) *written = false;
  // A part outside the picture is clamped to it rather than read beyond its rows.
  const int left = std::clamp(part.left, 0, std::max(image.Width() - 1, 0));
  const int top = std::clamp(part.top, 0, std::max(image.Height() - 1, 0));
  // Clamping from `left` upwards keeps the width at 1 or more even when the part's edges are
  // reversed.
  const int right = std::clamp(part.right, left, std::max(image.Width() - 1, 0));
  const int bottom = std::clamp(part.bottom, top, std::max(image.Height() - 1, 0));
  const auto w = static_cast<uint32_t>(right - left + 1);
  const auto h = static_cast<uint32_t>(bottom - top + 1);
  // A picture that is not 24-bit gets no block and so ends in the same memory message.
  LmHandle block = image.BitsPerPixel() == 24 ? NewBlock24(w, h) : nullptr;
  if (!block) {
    lm_message_box(kMemoryErrorText, convert_text::kErrorBangCaption, LM_MB_OK);
    return 0;
  }
  const RowsOut rows = RowsOf(block, {w, h});
  for (uint32_t y = 0; y < h; ++y) {
    std::memcpy(rows.Row(y), image.Row(top + static_cast<int>(y)) + 3 * left, 3 * size_t{w});
  }
  TDib part_image(block, true);
  if (!part_image.IsOk()) return 0;
  const std::string path = ReplaceExtension(out, OutputExtension(format));
  const bool ok = WriteImageFile(part_image, path, format, settings);
  if (!ok) lm_message_box(convert_text::kFileOpen, convert_text::kErrorCaption, LM_MB_OK);
  if (written) *written = ok;
  return 1;
}

ResizedSize ResizedDimensions(int rate, uint32_t width, uint32_t height) {
  // The factor is narrowed to float before it is multiplied and the product is truncated, so 70
  // percent of 100 gives 69, 0.7 being slightly less as a float.
  const auto scale = static_cast<float>(rate * 0.01);
  const long double s = scale;
  auto scaled = [s](uint32_t v) -> uint32_t {
    const long double r = v * s;
    // Written as a negation so that NaN would count as nothing too, along with zero and negative
    // rates.
    if (!(r > 0)) return 0;
    return r >= 4294967295.0L ? 0xFFFFFFFFu : static_cast<uint32_t>(r);
  };
  return {scaled(width), scaled(height)};
}

int EnlargeImage(int rate, const TDib& source, DibSlot& out) {
  ResizedSize size;
  LmHandle block = AllocResized(rate, source, size);
  if (!block) return 0;
  const RowsOut rows = RowsOf(block, size);
  const auto src_w = static_cast<uint32_t>(source.Width());
  const auto src_h = static_cast<uint32_t>(source.Height());
  int acc = 0;
  uint32_t used = 0;
  uint32_t src_y = 0;
  for (uint32_t oy = 0; oy < size.height; ++oy) {
    const bool copy = acc < 100;
    if (copy) {
      acc += rate - 100;
      ++used;
    } else {
      acc -= 100;
    }
    uint8_t* row = rows.Row(oy);
    EnlargeRow(rate, source.Row(static_cast<int>(src_y)), src_w, row, size.width);
    // The last source row has been used. Leaving before ++src_y keeps source.Row inside the
    // picture; output rows below this one are not filled.
    if (used >= src_h) break;
    if (copy) {
      ++src_y;
    } else {
      // The first row is a copy, `acc` being 0 there, so a row above exists whenever this branch
      // runs.
      const uint8_t* above = rows.Row(oy - 1);
      for (size_t i = 0; i < 3 * size_t{size.width}; ++i) row[i] = Average(row[i], above[i]);
    }
  }
  out.reset(block);
  return 1;
}

int ReduceImage(int rate, const TDib& source, DibSlot& out) {
  ResizedSize size;
  LmHandle block = AllocResized(rate, source, size);
  if (!block) return 0;
  const RowsOut rows = RowsOf(block, size);
  const auto src_w = static_cast<uint32_t>(source.Width());
  std::vector<uint8_t> row(3 * size_t{src_w});
  int acc = 0;
  uint32_t made = 0;
  for (int y = 0; y < source.Height() && made < size.height; ++y) {
    acc += rate;
    // Unlike pixels within a row, skipped rows are dropped, not averaged in: rate 50 keeps rows 1,
    // 3, 5 and so on.
    if (acc < 100) continue;
    acc -= 100;
    // ReduceRow overwrites its input while folding, so it works on a copy and the source stays
    // unchanged.
    std::memcpy(row.data(), source.Row(y), row.size());
    ReduceRow(rate, row.data(), src_w, rows.Row(made), size.width);
    ++made;
  }
  out.reset(block);
  return 1;
}

// Takes the finished size instead of a rate, yet passes the same depth and size checks as the
// other resizes; `out` is left alone when they fail.
int FilterImage(ResampleFilter filter, ResizedSize size, const TDib& source, DibSlot& out,
                unsigned threads) {
  LmHandle block = AllocResizedTo(source, size);
  if (!block) return 0;
  ResampleInto(source, TDib(block, false), filter, threads);
  out.reset(block);
  return 1;
}
