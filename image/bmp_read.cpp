// BMP reader: parses and checks every header field against the input size before allocating,
// then fills the block with large reads straight into it.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "image/bmp_source.h"
#include "image/channel_scale.h"
#include "platform/pixel_limit.h"

namespace {

enum Compression : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

// How the file's pixel data becomes the block's rows.
enum class Decode { kCopy, kRle8, kRle4, kMasks };

struct FormatRule {
  uint16_t bits;
  uint32_t compression;
  Decode decode;
  uint16_t out_bits;
};

constexpr FormatRule kFormats[] = {
    {1, kRgb, Decode::kCopy, 1},    {4, kRgb, Decode::kCopy, 4},
    {8, kRgb, Decode::kCopy, 8},    {24, kRgb, Decode::kCopy, 24},
    {8, kRle8, Decode::kRle8, 8},   {4, kRle4, Decode::kRle4, 4},
    {16, kRgb, Decode::kMasks, 24}, {16, kBitFields, Decode::kMasks, 24},
    {32, kRgb, Decode::kMasks, 24}, {32, kBitFields, Decode::kMasks, 24},
};

// Info header sizes of the 40-byte family (plain, with masks, with alpha mask, V4, V5), and the
// 12-byte OS/2 form. Only their first 40 bytes (and masks) carry what a DIB block holds.
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSizes[] = {40, 52, 56, 108, 124};

// A decoded picture larger than this many times its compressed data is refused, so that a tiny
// run-length file cannot make us allocate gigabytes of nothing.
constexpr uint64_t kMaxRleExpansion = 1024;
constexpr uint64_t kRleFreeAllowance = 16u << 20;

uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

struct Layout {
  uint32_t header_size = 0;
  int64_t width = 0, height = 0;  // height > 0 after top_down is taken out
  bool top_down = false;
  uint16_t bits = 0;
  uint32_t compression = kRgb;
  uint32_t size_image = 0;
  uint32_t clr_used = 0;
  int32_t x_ppm = 0, y_ppm = 0;
  uint32_t clr_important = 0;
  uint32_t masks[3] = {0, 0, 0};  // red, green, blue
  uint64_t table_offset = 0;      // of the colour table in the file
  uint32_t entry_size = 4;
  uint32_t entries = 0;  // colour-table entries the block keeps
  uint64_t pixel_offset = 0;
  const FormatRule* rule = nullptr;
};

// File header (14 bytes)            Info header at 14 (40 bytes)     OS/2 form at 14 (12 bytes)
//   0  "BM"                           14 size                          14 size (12)
//   2  file size (not trusted)        18 width       22 height         18 width16  20 height16
//   6  reserved                       26 planes      28 bits           22 planes   24 bits
//  10  pixel offset                   30 compression 34 size image
//                                     38 x ppm  42 y ppm  46 clr used  50 clr important
//                                     54 masks (bit fields, 40-byte form only; inside larger ones)
BmpStatus ParseInfo(const uint8_t* h, Layout& out) {
  if (out.header_size == kCoreHeaderSize) {
    out.width = Le16(h + 18);
    out.height = Le16(h + 20);
    out.bits = Le16(h + 24);
    out.entry_size = 3;
  } else {
    out.width = static_cast<int32_t>(Le32(h + 18));
    const int64_t height = static_cast<int32_t>(Le32(h + 22));
    out.top_down = height < 0;
    out.height = out.top_down ? -height : height;
    out.bits = Le16(h + 28);
    out.compression = Le32(h + 30);
    out.size_image = Le32(h + 34);
    out.x_ppm = static_cast<int32_t>(Le32(h + 38));
    out.y_ppm = static_cast<int32_t>(Le32(h + 42));
    out.clr_used = Le32(h + 46);
    out.clr_important = Le32(h + 50);
  }
  const uint16_t planes = Le16(h + (out.header_size == kCoreHeaderSize ? 22 : 26));
  if (planes != 1) return BmpStatus::kUnsupported;
  if (out.width <= 0 || out.height <= 0) return BmpStatus::kUnsupported;
  if (out.width > kMaxDibDimension || out.height > kMaxDibDimension) return BmpStatus::kTooLarge;
  for (const FormatRule& r : kFormats)
    if (r.bits == out.bits && r.compression == out.compression) out.rule = &r;
  if (!out.rule) return BmpStatus::kUnsupported;
  if (out.top_down && out.rule->decode != Decode::kCopy && out.rule->decode != Decode::kMasks)
    return BmpStatus::kUnsupported;  // run-length data is bottom-up by definition
  return BmpStatus::kOk;
}

void DefaultMasks(Layout& l) {
  if (l.bits == 16) {
    l.masks[0] = 0x7C00, l.masks[1] = 0x03E0, l.masks[2] = 0x001F;
  } else {
    l.masks[0] = 0xFF0000, l.masks[1] = 0x00FF00, l.masks[2] = 0x0000FF;
  }
}

bool Contiguous(uint32_t mask) {
  if (mask == 0) return true;
  const uint32_t m = mask >> __builtin_ctz(mask);
  return (m & (m + 1)) == 0;
}

bool MasksUsable(const Layout& l) {
  const uint64_t limit = uint64_t{1} << l.bits;
  for (uint32_t m : l.masks)
    if (!Contiguous(m) || m >= limit) return false;
  return true;
}

BmpStatus ReadLayout(BmpSource& src, Layout& l) {
  uint8_t h[14 + 124 + 12] = {};
  if (!src.ReadAt(0, h, 18)) return BmpStatus::kNotBitmap;
  if (h[0] != 'B' || h[1] != 'M') return BmpStatus::kNotBitmap;
  l.pixel_offset = Le32(h + 10);
  l.header_size = Le32(h + 14);
  const bool known = l.header_size == kCoreHeaderSize ||
                     std::find(std::begin(kInfoHeaderSizes), std::end(kInfoHeaderSizes),
                               l.header_size) != std::end(kInfoHeaderSizes);
  if (!known) return BmpStatus::kUnsupported;
  if (!src.ReadAt(14, h + 14, l.header_size)) return BmpStatus::kTruncated;
  if (BmpStatus s = ParseInfo(h, l); s != BmpStatus::kOk) return s;

  l.table_offset = 14 + l.header_size;
  if (l.rule->decode == Decode::kMasks && l.compression == kBitFields) {
    if (l.header_size == 40) {
      if (!src.ReadAt(54, h + 54, 12)) return BmpStatus::kTruncated;
      l.table_offset += 12;
    }
    for (int i = 0; i < 3; ++i) l.masks[i] = Le32(h + 54 + 4 * i);
    if (!MasksUsable(l)) return BmpStatus::kUnsupported;
  } else if (l.rule->decode == Decode::kMasks) {
    DefaultMasks(l);
  }
  // A true-colour file's table is only a display hint; the block keeps none.
  if (l.rule->out_bits <= 8) {
    const uint32_t full = 1u << l.bits;
    l.entries = l.clr_used == 0 ? full : std::min(l.clr_used, full);
  }
  const uint64_t table_end = l.table_offset + uint64_t{l.entries} * l.entry_size;
  if (table_end > src.Size()) return BmpStatus::kTruncated;
  if (l.pixel_offset < l.table_offset) return BmpStatus::kNotBitmap;
  return BmpStatus::kOk;
}

// ---- Filling the block ----

struct Target {
  uint8_t* rows;  // bottom row first
  uint32_t stride;
  uint32_t width, height;
};

bool CopyRows(BmpSource& src, const Layout& l, const Target& t) {
  const size_t size = size_t{t.stride} * t.height;
  if (!src.ReadAt(l.pixel_offset, t.rows, size)) return false;
  if (l.top_down) {
    for (uint32_t a = 0, b = t.height - 1; a < b; ++a, --b)
      std::swap_ranges(t.rows + size_t{a} * t.stride, t.rows + size_t{a + 1} * t.stride,
                       t.rows + size_t{b} * t.stride);
  }
  return true;
}

// One channel of a bit-field pixel scaled to 0..255 through a table.
struct Channel {
  uint32_t shift = 0;
  uint32_t mask = 0;  // after the shift
  std::array<uint8_t, 256> scale{};
};

// The mask is contiguous (checked with the headers).
void MakeChannel(uint32_t mask, Channel& c) {
  if (mask == 0) return;  // an absent channel reads as 0
  c.shift = static_cast<uint32_t>(__builtin_ctz(mask));
  const uint32_t m = mask >> c.shift;
  uint32_t width = static_cast<uint32_t>(__builtin_popcount(m));
  if (width > 8) {  // keep the top eight bits
    c.shift += width - 8;
    width = 8;
  }
  c.mask = (1u << width) - 1;
  c.scale = ChannelTable(width);
}

BmpStatus ConvertMasked(BmpSource& src, const Layout& l, const Target& t) {
  Channel ch[3];
  for (int i = 0; i < 3; ++i) MakeChannel(l.masks[i], ch[i]);
  const uint32_t in_bytes = l.bits / 8;
  const uint32_t in_stride = DibStride(l.bits, t.width);
  // Rows are read in batches of about 1 MiB.
  const uint32_t batch = std::max<uint32_t>(1, (1u << 20) / in_stride);
  std::unique_ptr<uint8_t[]> buf(new (std::nothrow) uint8_t[size_t{in_stride} * batch]);
  if (!buf) return BmpStatus::kNoMemory;
  for (uint32_t y0 = 0; y0 < t.height; y0 += batch) {
    const uint32_t n = std::min(batch, t.height - y0);
    if (!src.ReadAt(l.pixel_offset + uint64_t{y0} * in_stride, buf.get(), size_t{in_stride} * n))
      return BmpStatus::kCannotOpen;
    for (uint32_t k = 0; k < n; ++k) {
      const uint32_t y = y0 + k;
      const uint8_t* in = buf.get() + size_t{k} * in_stride;
      uint8_t* out = t.rows + size_t{l.top_down ? t.height - 1 - y : y} * t.stride;
      for (uint32_t x = 0; x < t.width; ++x, in += in_bytes, out += 3) {
        const uint32_t px = in_bytes == 2 ? Le16(in) : Le32(in);
        for (int c = 0; c < 3; ++c)  // out is blue, green, red
          out[2 - c] = ch[c].scale[(px >> ch[c].shift) & ch[c].mask];
      }
    }
  }
  return BmpStatus::kOk;
}

// Run-length decoding, bottom row first. Runs that leave the row or the picture are refused.
class RleDecoder {
 public:
  RleDecoder(const Target& t, bool four) : t_(t), four_(four) {}

  BmpStatus Run(const uint8_t* d, size_t n) {
    size_t p = 0;
    while (p + 2 <= n) {
      const uint8_t a = d[p], b = d[p + 1];
      p += 2;
      if (a > 0) {
        if (!Fill(a, b)) return BmpStatus::kBadData;
      } else if (b == 0) {
        x_ = 0, ++y_;
      } else if (b == 1) {
        return BmpStatus::kOk;
      } else if (b == 2) {
        if (p + 2 > n) break;
        x_ += d[p], y_ += d[p + 1];
        p += 2;
        if (x_ > t_.width || y_ > t_.height) return BmpStatus::kBadData;
      } else {
        const size_t bytes = four_ ? (b + 1u) / 2 : b;
        if (p + bytes > n) break;
        if (!Literal(d + p, b)) return BmpStatus::kBadData;
        p += (bytes + 1) & ~size_t{1};  // literal runs are padded to 16 bits
      }
    }
    return BmpStatus::kTruncated;  // no end-of-bitmap mark
  }

 private:
  bool Room(uint32_t count) const { return y_ < t_.height && x_ + count <= t_.width; }
  void Put(uint32_t x, uint8_t v) {
    uint8_t* row = t_.rows + size_t{y_} * t_.stride;
    if (!four_) {
      row[x] = v;
    } else {
      const int shift = (x & 1) ? 0 : 4;
      row[x / 2] = static_cast<uint8_t>((row[x / 2] & ~(0xF << shift)) | (v & 0xF) << shift);
    }
  }
  bool Fill(uint32_t count, uint8_t v) {
    if (!Room(count)) return false;
    for (uint32_t i = 0; i < count; ++i)
      Put(x_ + i, four_ ? static_cast<uint8_t>((i & 1) ? v & 0xF : v >> 4) : v);
    x_ += count;
    return true;
  }
  bool Literal(const uint8_t* d, uint32_t count) {
    if (!Room(count)) return false;
    for (uint32_t i = 0; i < count; ++i)
      Put(x_ + i, four_ ? static_cast<uint8_t>((i & 1) ? d[i / 2] & 0xF : d[i / 2] >> 4) : d[i]);
    x_ += count;
    return true;
  }

  Target t_;
  bool four_;
  uint32_t x_ = 0, y_ = 0;
};

uint64_t RleDataSize(const Layout& l, uint64_t file_size) {
  const uint64_t rest = file_size - l.pixel_offset;
  return l.size_image == 0 ? rest : l.size_image;
}

BmpStatus DecodeRle(BmpSource& src, const Layout& l, const Target& t) {
  const size_t n = static_cast<size_t>(RleDataSize(l, src.Size()));
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[n ? n : 1]);
  if (!data) return BmpStatus::kNoMemory;
  if (!src.ReadAt(l.pixel_offset, data.get(), n)) return BmpStatus::kCannotOpen;
  return RleDecoder(t, l.rule->decode == Decode::kRle4).Run(data.get(), n);
}

// Size checks that need no allocation: the rows (or the run-length data) lie inside the input.
BmpStatus CheckPixelData(const Layout& l, uint64_t file_size, uint64_t out_size) {
  if (l.pixel_offset > file_size) return BmpStatus::kTruncated;
  if (l.rule->decode == Decode::kCopy || l.rule->decode == Decode::kMasks) {
    const uint64_t in_size = uint64_t{DibStride(l.bits, static_cast<uint32_t>(l.width))} *
                             static_cast<uint64_t>(l.height);
    return in_size <= file_size - l.pixel_offset ? BmpStatus::kOk : BmpStatus::kTruncated;
  }
  const uint64_t rle = RleDataSize(l, file_size);
  if (rle > file_size - l.pixel_offset) return BmpStatus::kTruncated;
  if (out_size > kRleFreeAllowance && out_size / kMaxRleExpansion > rle)
    return BmpStatus::kTooLarge;
  return BmpStatus::kOk;
}

BitmapInfoHeader BlockHeader(const Layout& l, uint32_t width, uint32_t height) {
  BitmapInfoHeader bi = BuildDibHeaders(l.rule->out_bits, width, height).header;
  bi.biXPelsPerMeter = l.x_ppm;
  bi.biYPelsPerMeter = l.y_ppm;
  bi.biClrUsed = l.entries;
  bi.biClrImportant = std::min(l.clr_important, l.entries);
  return bi;
}

void ReadTable(const uint8_t* raw, const Layout& l, RgbQuad* table) {
  for (uint32_t i = 0; i < l.entries; ++i) {
    const uint8_t* e = raw + size_t{i} * l.entry_size;
    table[i] = RgbQuad{e[0], e[1], e[2], 0};
  }
}

}  // namespace

BmpStatus ReadBmp(BmpSource& src, DibSlot& slot) {
  Layout l;
  if (BmpStatus s = ReadLayout(src, l); s != BmpStatus::kOk) return s;
  const auto width = static_cast<uint32_t>(l.width);
  const auto height = static_cast<uint32_t>(l.height);
  const uint32_t stride = DibStride(l.rule->out_bits, width);
  const uint64_t out_size = uint64_t{stride} * height;
  if (BmpStatus s = CheckPixelData(l, src.Size(), out_size); s != BmpStatus::kOk) return s;
  if (!lm_pixels_allowed(width, height)) return BmpStatus::kNoMemory;

  uint8_t raw_table[256 * 4];
  if (!src.ReadAt(l.table_offset, raw_table, size_t{l.entries} * l.entry_size))
    return BmpStatus::kTruncated;
  const size_t table_bytes = size_t{l.entries} * 4;
  LmHandle block = lm_block_alloc(kDibHeaderSize + table_bytes + out_size);
  if (!block) return BmpStatus::kNoMemory;
  slot.reset(block);
  auto* start = static_cast<uint8_t*>(lm_block_lock(block));
  const BitmapInfoHeader bi = BlockHeader(l, width, height);
  std::memcpy(start, &bi, sizeof bi);
  ReadTable(raw_table, l, reinterpret_cast<RgbQuad*>(start + kDibHeaderSize));
  const Target t{start + kDibHeaderSize + table_bytes, stride, width, height};

  BmpStatus result = BmpStatus::kOk;
  switch (l.rule->decode) {
    case Decode::kCopy:
      if (!CopyRows(src, l, t)) result = BmpStatus::kCannotOpen;
      break;
    case Decode::kMasks:
      result = ConvertMasked(src, l, t);
      break;
    case Decode::kRle8:
    case Decode::kRle4:
      result = DecodeRle(src, l, t);
      break;
  }
  lm_block_unlock(block);
  return result;
}

BmpStatus ReadBmp(const uint8_t* data, size_t size, DibSlot& slot) {
  MemorySource src(data, size);
  return ReadBmp(src, slot);
}

BmpStatus ReadBmp(const std::string& path, DibSlot& slot) {
  FileSource src(path);
  if (!src.IsOpen()) return BmpStatus::kCannotOpen;
  return ReadBmp(src, slot);
}

int ReadBmpFile(const std::string& path, DibSlot& slot) {
  return ReadBmp(path, slot) == BmpStatus::kOk ? 1 : 0;
}
