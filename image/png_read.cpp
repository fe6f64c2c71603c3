// ReadPngFile: the library checks the chunks and inflates the rows; each decoded row is turned
// into a row of the block here (indexes unpacked, alpha composited over white, red and blue
// exchanged). The block goes into the slot only when every row has been read.
#include <spng.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "image/png_file.h"
#include "platform/message_box.h"
#include "platform/pixel_limit.h"
#include "platform/regular_file.h"

namespace {

// Deflate yields at most about 1032 bytes per input byte: a file that claims more rows than
// its size can hold is truncated, and is refused before its block is allocated.
constexpr uint64_t kMaxInflateRatio = 1040;
constexpr size_t kChunkCacheLimit = size_t{64} << 20;
constexpr uint32_t kMaxPngDimension = 0x7FFFFFFF;

struct ContextFree {
  void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextFree>;

enum class Route {
  kIndexed,  // palette indexes, unpacked to 8 bits
  kGreyLow,  // grey of 1 to 8 bits, unpacked; the table holds the levels
  kGrey,     // 16-bit grey or grey with alpha, composited to 8-bit grey
  kRgb,      // colour without transparency
  kRgba,     // colour with an alpha channel or a transparent colour
};

struct Plan {
  spng_ihdr ihdr{};
  Route route = Route::kRgb;
  int format = SPNG_FMT_RGB8;
  int flags = 0;
  uint32_t bits = 24;
  size_t row_len = 0;
};

uint8_t OverWhite(unsigned c, unsigned a) {
  return static_cast<uint8_t>((c * a + 255 * (255 - a) + 127) / 255);
}

unsigned Channels(uint8_t colour_type) {
  switch (colour_type) {
    case SPNG_COLOR_TYPE_TRUECOLOR:
      return 3;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
      return 2;
    case SPNG_COLOR_TYPE_TRUECOLOR_ALPHA:
      return 4;
    default:
      return 1;
  }
}

bool HasTrns(spng_ctx* ctx) {
  spng_trns trns{};
  return spng_get_trns(ctx, &trns) == 0;
}

Route RouteOf(spng_ctx* ctx, const spng_ihdr& h) {
  switch (h.color_type) {
    case SPNG_COLOR_TYPE_INDEXED:
      return Route::kIndexed;
    case SPNG_COLOR_TYPE_GRAYSCALE:
      return h.bit_depth <= 8 ? Route::kGreyLow : Route::kGrey;
    case SPNG_COLOR_TYPE_GRAYSCALE_ALPHA:
      return Route::kGrey;
    case SPNG_COLOR_TYPE_TRUECOLOR:
      return HasTrns(ctx) ? Route::kRgba : Route::kRgb;
    default:
      return Route::kRgba;
  }
}

int FormatOf(Route r) {
  switch (r) {
    case Route::kIndexed:
    case Route::kGreyLow:
      return SPNG_FMT_PNG;
    case Route::kRgb:
      return SPNG_FMT_RGB8;
    default:
      return SPNG_FMT_RGBA8;
  }
}

enum class Outcome { kOk, kBadFile, kNoMemory };

// Reads the header and the chunks before the rows. A picture larger than a block may hold is
// refused as the other readers refuse it, for want of memory, before anything is allocated.
Outcome MakePlan(spng_ctx* ctx, uint64_t input_size, Plan& plan) {
  if (spng_get_ihdr(ctx, &plan.ihdr) != 0) return Outcome::kBadFile;
  const spng_ihdr& h = plan.ihdr;
  if (h.width > kMaxDibDimension || h.height > kMaxDibDimension ||
      !lm_pixels_allowed(h.width, h.height))
    return Outcome::kNoMemory;
  const uint64_t row_bits = uint64_t{h.width} * Channels(h.color_type) * h.bit_depth;
  const uint64_t raw = uint64_t{h.height} * (1 + (row_bits + 7) / 8);
  if (raw / kMaxInflateRatio > input_size) return Outcome::kBadFile;
  if (spng_decode_chunks(ctx) != 0) return Outcome::kBadFile;
  plan.route = RouteOf(ctx, h);
  plan.format = FormatOf(plan.route);
  plan.flags = plan.format == SPNG_FMT_PNG ? 0 : SPNG_DECODE_TRNS;
  plan.bits = plan.route == Route::kRgb || plan.route == Route::kRgba ? 24 : 8;
  size_t total = 0;
  if (spng_decoded_image_size(ctx, plan.format, &total) != 0) return Outcome::kBadFile;
  plan.row_len = total / h.height;
  return Outcome::kOk;
}

void FillTable(spng_ctx* ctx, const Plan& plan, RgbQuad* table) {
  const uint8_t depth = plan.ihdr.bit_depth;
  spng_trns trns{};
  const bool has_trns = spng_get_trns(ctx, &trns) == 0;
  if (plan.route == Route::kIndexed) {
    spng_plte plte{};
    if (spng_get_plte(ctx, &plte) != 0) return;
    for (uint32_t i = 0; i < plte.n_entries && i < 256; ++i) {
      const spng_plte_entry& e = plte.entries[i];
      const unsigned a = has_trns && i < trns.n_type3_entries ? trns.type3_alpha[i] : 255;
      table[i] = {OverWhite(e.blue, a), OverWhite(e.green, a), OverWhite(e.red, a), 0};
    }
    return;
  }
  const unsigned levels = plan.route == Route::kGreyLow ? 1u << depth : 256;
  for (unsigned i = 0; i < levels; ++i) {
    const auto v = static_cast<uint8_t>(i * 255 / (levels - 1));
    table[i] = {v, v, v, 0};
  }
  if (plan.route == Route::kGreyLow && has_trns && trns.gray < levels)
    table[trns.gray] = {255, 255, 255, 0};
}

void Unpack(const uint8_t* in, uint8_t* out, uint32_t width, unsigned depth) {
  if (depth == 8) {
    std::memcpy(out, in, width);
    return;
  }
  // Samples packed most significant bits first.
  const unsigned per_byte = 8 / depth, mask = (1u << depth) - 1;
  for (uint32_t x = 0; x < width; ++x) {
    const unsigned shift = 8 - depth * (x % per_byte + 1);
    out[x] = static_cast<uint8_t>((in[x / per_byte] >> shift) & mask);
  }
}

void ConvertRow(const Plan& plan, const uint8_t* in, uint8_t* out) {
  const uint32_t w = plan.ihdr.width;
  switch (plan.route) {
    case Route::kIndexed:
    case Route::kGreyLow:
      return Unpack(in, out, w, plan.ihdr.bit_depth);
    case Route::kGrey:
      for (uint32_t x = 0; x < w; ++x, in += 4) out[x] = OverWhite(in[0], in[3]);
      return;
    case Route::kRgb:
      for (uint32_t x = 0; x < w; ++x, in += 3, out += 3) {
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
      }
      return;
    case Route::kRgba:
      for (uint32_t x = 0; x < w; ++x, in += 4, out += 3) {
        out[0] = OverWhite(in[2], in[3]);
        out[1] = OverWhite(in[1], in[3]);
        out[2] = OverWhite(in[0], in[3]);
      }
      return;
  }
}

// The block of the plan, header and table filled; nullptr when it cannot be had. Shows no box:
// the caller decides.
LmHandle AllocateBlock(spng_ctx* ctx, const Plan& plan) {
  const uint32_t w = plan.ihdr.width, h = plan.ihdr.height;
  if (w == 0 || h == 0 || w > kMaxDibDimension || h > kMaxDibDimension) return nullptr;
  const DibHeaders headers = BuildDibHeaders(plan.bits, w, h);
  const size_t table = plan.bits == 8 ? 256 * sizeof(RgbQuad) : 0;
  LmHandle block = lm_block_alloc(kDibHeaderSize + table + size_t{headers.stride} * h);
  if (!block) return nullptr;
  auto* start = static_cast<uint8_t*>(lm_block_lock(block));
  std::memcpy(start, &headers.header, sizeof headers.header);
  if (table) FillTable(ctx, plan, reinterpret_cast<RgbQuad*>(start + kDibHeaderSize));
  lm_block_unlock(block);
  return block;
}

struct Pass {
  uint32_t x0, y0, dx, dy;
};
constexpr Pass kAdam7[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                            {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

// Interlaced packed samples, placed pass by pass into a picture of one byte per pixel: the
// library's own placement is kept for whole-byte formats only.
bool DecodePackedPasses(spng_ctx* ctx, const Plan& plan, uint8_t* picture) {
  const uint32_t w = plan.ihdr.width;
  std::unique_ptr<uint8_t[]> line(new (std::nothrow) uint8_t[plan.row_len]);
  std::unique_ptr<uint8_t[]> samples(new (std::nothrow) uint8_t[w]);
  if (!line || !samples) return false;
  for (;;) {
    spng_row_info info{};
    if (spng_get_row_info(ctx, &info) != 0 || info.pass < 0 || info.pass > 6) return false;
    const int r = spng_decode_scanline(ctx, line.get(), plan.row_len);
    if (r != 0 && r != SPNG_EOI) return false;
    const Pass& p = kAdam7[info.pass];
    const uint32_t y = p.y0 + info.scanline_idx * p.dy;
    if (y < plan.ihdr.height && p.x0 < w) {
      const uint32_t n = (w - p.x0 + p.dx - 1) / p.dx;
      Unpack(line.get(), samples.get(), n, plan.ihdr.bit_depth);
      uint8_t* out = picture + size_t{w} * y;
      for (uint32_t i = 0; i < n; ++i) out[p.x0 + i * p.dx] = samples[i];
    }
    if (r == SPNG_EOI) return true;
  }
}

// The decoded rows of an interlaced picture, whole, in `buffer`; `row_len` becomes the length
// of its rows there (unpacked for packed samples).
bool DecodeInterlaced(spng_ctx* ctx, Plan& plan, std::unique_ptr<uint8_t[]>& buffer) {
  const bool packed = plan.format == SPNG_FMT_PNG;
  const size_t row_len = packed ? plan.ihdr.width : plan.row_len;
  const size_t len = row_len * plan.ihdr.height;
  buffer.reset(new (std::nothrow) uint8_t[len]);
  if (!buffer) return false;
  bool ok = false;
  if (packed) {
    ok = spng_decode_image(ctx, nullptr, 0, plan.format, SPNG_DECODE_PROGRESSIVE) == 0 &&
         DecodePackedPasses(ctx, plan, buffer.get());
    plan.ihdr.bit_depth = 8;  // the samples are unpacked now
  } else {
    ok = spng_decode_image(ctx, buffer.get(), len, plan.format, plan.flags) == 0;
  }
  plan.row_len = row_len;
  return ok;
}

// Every row into the block, from the top. Interlaced pictures are decoded whole first, since
// each pass adds pixels to rows already given.
bool DecodeRows(spng_ctx* ctx, Plan plan, LmHandle block) {
  const uint32_t h = plan.ihdr.height;
  const bool interlaced = plan.ihdr.interlace_method != SPNG_INTERLACE_NONE;
  std::unique_ptr<uint8_t[]> buffer;
  if (interlaced) {
    if (!DecodeInterlaced(ctx, plan, buffer)) return false;
  } else {
    buffer.reset(new (std::nothrow) uint8_t[plan.row_len]);
    if (!buffer ||
        spng_decode_image(ctx, nullptr, 0, plan.format, plan.flags | SPNG_DECODE_PROGRESSIVE) != 0)
      return false;
  }
  auto* start = static_cast<uint8_t*>(lm_block_lock(block));
  const uint32_t stride = DibStride(plan.bits, plan.ihdr.width);
  uint8_t* row = start + kDibHeaderSize + (plan.bits == 8 ? 256 * sizeof(RgbQuad) : 0) +
                 size_t{stride} * (h - 1);
  bool ok = true;
  for (uint32_t y = 0; y < h && ok; ++y, row -= stride) {
    const uint8_t* in = buffer.get() + (interlaced ? plan.row_len * y : 0);
    if (!interlaced) {
      const int r = spng_decode_row(ctx, buffer.get(), plan.row_len);
      ok = r == 0 || (r == SPNG_EOI && y == h - 1);
    }
    if (ok) ConvertRow(plan, in, row);
  }
  lm_block_unlock(block);
  // The chunks after the rows: the last IDAT's checksum is only read there. A file that ends
  // once every row is in is still a picture.
  if (ok) {
    const int r = spng_decode_chunks(ctx);
    ok = r == 0 || r == SPNG_IO_EOF || r == SPNG_EOF;
  }
  return ok;
}

Outcome Decode(spng_ctx* ctx, uint64_t input_size, DibSlot& slot) {
  // The format's own limits: the size is judged by MakePlan.
  spng_set_image_limits(ctx, kMaxPngDimension, kMaxPngDimension);
  spng_set_chunk_limits(ctx, 0x7FFFFFFF, kChunkCacheLimit);
  Plan plan;
  if (const Outcome o = MakePlan(ctx, input_size, plan); o != Outcome::kOk) return o;
  DibSlot fresh(AllocateBlock(ctx, plan));
  if (!fresh) return Outcome::kNoMemory;
  if (!DecodeRows(ctx, plan, fresh.get())) return Outcome::kBadFile;
  slot = std::move(fresh);
  return Outcome::kOk;
}

int Report(Outcome outcome, const std::string& path, bool quiet, bool cant_open_box) {
  if (outcome == Outcome::kOk) return 1;
  if (quiet) return 0;
  if (outcome == Outcome::kNoMemory)
    lm_message_box(kMemoryErrorText, kMemoryErrorCaption, LM_MB_OK);
  else if (cant_open_box)
    lm_message_box(FormatWithPath(kCantOpenFormat, path).c_str(), kCantOpenCaption, LM_MB_OK);
  return 0;
}

}  // namespace

int ReadPngFile(const std::string& path, DibSlot& slot, bool quiet, bool cant_open_box) {
  std::FILE* file = OpenRegularFileStream(path);
  if (!file) return Report(Outcome::kBadFile, path, quiet, cant_open_box);
  struct stat st {};
  const uint64_t size = fstat(fileno(file), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
  Outcome outcome = Outcome::kNoMemory;
  if (Context ctx{spng_ctx_new(0)}) {
    outcome =
        spng_set_png_file(ctx.get(), file) == 0 ? Decode(ctx.get(), size, slot) : Outcome::kBadFile;
  }
  std::fclose(file);
  return Report(outcome, path, quiet, cant_open_box);
}

int ReadPngMemory(const uint8_t* data, size_t size, DibSlot& slot, bool checksums) {
  Context ctx{spng_ctx_new(checksums ? 0 : SPNG_CTX_IGNORE_ADLER32)};
  if (!ctx || spng_set_png_buffer(ctx.get(), data, size) != 0) return 0;
  if (!checksums) spng_set_crc_action(ctx.get(), SPNG_CRC_USE, SPNG_CRC_USE);
  return Decode(ctx.get(), size, slot) == Outcome::kOk ? 1 : 0;
}
