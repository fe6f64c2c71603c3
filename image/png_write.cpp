// WritePngFile: rows go to the library one at a time from the top, turned from the block's
// blue-green-red (or packed indexes, which PNG packs the same way) into PNG order.
#include <spng.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "image/png_file.h"
#include "platform/atomic_write.h"

namespace {

// Both public writers take the same path: a Layout fixes the header and the row length,
// StartEncoder puts file, compression and header on a fresh context, and EncodeRows pulls rows and
// feeds them to libspng. A palette has to go in between the last two steps, because it precedes
// the pixel data in the stream. The whole encoding runs as a callback inside WriteAtomically, so a
// refusal at any step comes back as a plain false.
struct ContextFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

// row_len counts the bytes of one row as PNG wants it, without the padding a source row may have.
struct Layout {
  spng_ihdr ihdr{};
  size_t row_len = 0;
  bool rgba = false;
};

bool IsIndexed(int bits) {
  return bits == 1 || bits == 4 || bits == 8;
}

// The highest index a row of `bits` uses, so that PLTE covers every pixel.
unsigned HighestIndex(const TDib& dib) {
  const int bits = dib.BitsPerPixel();
  const unsigned per_byte = 8 / static_cast<unsigned>(bits), mask = (1u << bits) - 1;
  unsigned high = 0;
  for (int y = 0; y < dib.Height(); ++y) {
    const uint8_t* row = dib.Row(y);
    for (int x = 0; x < dib.Width(); ++x) {
      // The leftmost pixel sits in the highest bits. With 4 bits and x = 3, per_byte is 2 and the
      // shift is 8 - 4 * 2 = 0, the low half of byte 1; x = 2 gives shift 4, the high half.
      const unsigned shift = 8 - static_cast<unsigned>(bits) * (x % per_byte + 1);
      high = std::max(high, (row[x / per_byte] >> shift) & mask);
    }
  }
  return high;
}

bool SetPalette(spng_ctx* ctx, const TDib& dib) {
  spng_plte plte{};
  const uint32_t limit = 1u << dib.BitsPerPixel();
  const uint32_t count = std::min(dib.NumColors(), limit);
  // A table of 10 colours whose pixels reach index 12 gives 13 entries; the three added ones stay
  // zero, which is black. The mask in HighestIndex keeps the sum within the 2^bits entries the
  // depth allows.
  plte.n_entries = std::max(count, HighestIndex(dib) + 1);
  for (uint32_t i = 0; i < count; ++i) {
    const RgbQuad& c = dib.Colors()[i];
    plte.entries[i] = {c.red, c.green, c.blue, 255};
  }
  return spng_set_plte(ctx, &plte) == 0;
}

// With a null `alpha` three bytes are written per pixel, otherwise four; `out` needs room for that
// many times w.
void RgbRow(const uint8_t* in, const uint8_t* alpha, uint32_t w, uint8_t* out) {
  for (uint32_t x = 0; x < w; ++x, in += 3) {
    *out++ = in[2];
    *out++ = in[1];
    *out++ = in[0];
    if (alpha) *out++ = alpha[x];
  }
}

bool EncodeRows(spng_ctx* ctx, const Layout& layout, const PngRowSource& rows,
                const uint8_t* alpha) {
  const int flags = SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE;
  // This call only starts the image; the pixels follow row by row, and the finalize flag has the
  // end of the file written after the last one.
  if (spng_encode_image(ctx, nullptr, 0, SPNG_FMT_PNG, flags) != 0) return false;
  const uint32_t w = layout.ihdr.width, h = layout.ihdr.height;
  std::vector<uint8_t> row(layout.row_len);
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* src = rows(y);
    if (!src) return false;
    if (layout.ihdr.color_type != SPNG_COLOR_TYPE_INDEXED) {
      // The alpha plane is packed, w bytes per row from the top. The size_t product keeps the
      // offset of a large picture from wrapping at 32 bits.
      RgbRow(src, layout.rgba ? alpha + size_t{w} * y : nullptr, w, row.data());
      src = row.data();
    }
    const int r = spng_encode_row(ctx, src, layout.row_len);
    // The library reports the end of the image on the last row, which is success there; on an
    // earlier row it is an error.
    if (r != 0 && !(r == SPNG_EOI && y == h - 1)) return false;
  }
  return true;
}

// The library tries every filter on every row; its zlib spends most of its time on matches.
// The left neighbour's difference and runs alone keep a photo within a few per cent and turn
// flat areas into runs of zeros.
bool SetCompression(spng_ctx* ctx, const PngWriteOptions& options) {
  if (options.fast) {
    return spng_set_option(ctx, SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_SUB) == 0 &&
           spng_set_option(ctx, SPNG_IMG_COMPRESSION_STRATEGY, Z_RLE) == 0 &&
           spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, 1) == 0;
  }
  // A negative level leaves the library's default in place. The fast branch above never looks at
  // the level.
  return options.level < 0 || spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, options.level) == 0;
}

Layout LayoutOf(uint32_t w, uint32_t h, int bits, bool rgba) {
  Layout layout;
  layout.rgba = rgba;
  layout.ihdr.width = w;
  layout.ihdr.height = h;
  layout.ihdr.bit_depth = static_cast<uint8_t>(bits == 24 ? 8 : bits);
  layout.ihdr.color_type = static_cast<uint8_t>(IsIndexed(bits) ? SPNG_COLOR_TYPE_INDEXED
                                                : rgba          ? SPNG_COLOR_TYPE_TRUECOLOR_ALPHA
                                                                : SPNG_COLOR_TYPE_TRUECOLOR);
  // Packed indexes round up to whole bytes: 5 pixels of 4 bits are 20 bits, so (20 + 7) / 8 = 3
  // bytes. Five true-colour pixels take 15 bytes, or 20 with alpha.
  layout.row_len = IsIndexed(bits) ? (size_t{w} * bits + 7) / 8 : size_t{w} * (rgba ? 4 : 3);
  return layout;
}

// A context writing to `file` with the header of `layout`; null when the library refuses.
Context StartEncoder(std::FILE* file, const Layout& layout, const PngWriteOptions& options) {
  Context ctx{spng_ctx_new(SPNG_CTX_ENCODER)};
  Layout header = layout;  // the library takes the header as not const
  if (!ctx || spng_set_png_file(ctx.get(), file) != 0 || !SetCompression(ctx.get(), options) ||
      spng_set_ihdr(ctx.get(), &header.ihdr) != 0)
    return nullptr;
  return ctx;
}

bool Encode(std::FILE* file, const TDib& dib, const uint8_t* alpha,
            const PngWriteOptions& options) {
  const int bits = dib.BitsPerPixel();
  const auto w = static_cast<uint32_t>(dib.Width()), h = static_cast<uint32_t>(dib.Height());
  // Alpha is kept only for 24-bit pictures and only if it varies; a constant plane is dropped and
  // the file becomes plain RGB.
  const Layout layout =
      LayoutOf(w, h, bits, bits == 24 && alpha && AlphaVaries(alpha, size_t{w} * h));
  const Context ctx = StartEncoder(file, layout, options);
  if (!ctx || (IsIndexed(bits) && !SetPalette(ctx.get(), dib))) return false;
  return EncodeRows(
      ctx.get(), layout, [&dib](uint32_t y) { return dib.Row(int(y)); }, alpha);
}

bool WriteAtomically(const std::string& path, const std::function<bool(std::FILE*)>& write,
                     const PngWriteOptions& options) {
  const AtomicSync sync = options.sync_replaced ? AtomicSync::kReplaced : AtomicSync::kNever;
  return WriteFileAtomically(path, write, sync) == AtomicWriteResult::kOk;
}

}  // namespace

// Each value is compared with the first. The count is tested first because alpha + 1 would lie
// past the end of an empty plane; a single pixel never varies.
bool AlphaVaries(const uint8_t* alpha, size_t count) {
  return count > 0 && std::any_of(alpha + 1, alpha + count, [&](uint8_t a) { return a != *alpha; });
}

bool WritePngFile(const TDib& source, const std::string& path, const uint8_t* alpha,
                  const PngWriteOptions& options) {
  const int bits = source.BitsPerPixel();
  // Unsupported depths and empty sizes are turned away here, before any file is opened.
  if (!IsIndexed(bits) && bits != 24) return false;
  if (source.Width() <= 0 || source.Height() <= 0) return false;
  return WriteAtomically(
      path, [&](std::FILE* file) { return Encode(file, source, alpha, options); }, options);
}

// Rows from the callback must be 24-bit, blue first. A null row stops the encoding and makes the
// write fail.
bool WritePngRows(uint32_t width, uint32_t height, const PngRowSource& rows,
                  const std::string& path, const PngWriteOptions& options) {
  if (width == 0 || height == 0) return false;
  const Layout layout = LayoutOf(width, height, 24, false);
  const auto write = [&](std::FILE* file) {
    const Context ctx = StartEncoder(file, layout, options);
    return ctx && EncodeRows(ctx.get(), layout, rows, nullptr);
  };
  return WriteAtomically(path, write, options);
}
