// JpegDcDecode: a bit reader over the library's source, Huffman tables of one code (9 bits) and
// of several codes with their value bits (12 bits), and per MCU the DC of each block; the chroma
// blocks of 4:2:0 keep their first odd coefficients for the library's 2 x 2 inverse DCT.
#include "image/jpeg_dc_decode.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int kFastBits = 9;
constexpr int kSkipBits = 12;
constexpr uint32_t kSkipEnd = 0x8000;  // the run ends with the block's end code
constexpr int kNoCode = -1;

// Zigzag order to natural order, with the library's extra entries for runs past the end.
constexpr uint8_t kNatural[80] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                  12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                  35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                  58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
                                  63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63, 63};

// The rows and columns the 2 x 2 inverse DCT reads (0, 1, 3, 5, 7), numbered 0 to 4; -1 others.
constexpr int kOddIndex[8] = {0, 1, -1, 2, -1, 3, -1, 4};
constexpr int kOddSide = 5;

constexpr int OddPlace(int natural) {
  const int r = kOddIndex[natural / 8], c = kOddIndex[natural % 8];
  return r < 0 || c < 0 ? -1 : r * kOddSide + c;
}

struct Huffman {
  int32_t maxcode[17];  // the largest code of each length, -1 when none
  int32_t offset[17];   // index of a length's first value minus its first code
  uint8_t values[256];
  uint16_t fast[1 << kFastBits];  // length << 8 | value of a code of up to kFastBits, else 0
  uint16_t skip[1 << kSkipBits];  // bits | coefficients passed << 4 | kSkipEnd, else 0
};

// The bits in hand, from the top bit; hot loops keep a copy in registers.
struct Window {
  uint64_t word;
  int count;
};

struct Bits {
  j_decompress_ptr cinfo;
  Window w;
  int padding;  // of those the zeros that stand for data after a marker
  int marker;   // the marker the data ran into, 0 while none
  bool short_told;
};

int SourceByte(Bits& b) {
  jpeg_source_mgr* src = b.cinfo->src;
  if (src->bytes_in_buffer == 0 && (!src->fill_input_buffer(b.cinfo) || src->bytes_in_buffer == 0))
    return -1;
  --src->bytes_in_buffer;
  return *src->next_input_byte++;
}

// The next data byte, or -1 at a marker (then kept in `marker`; the end stands for no data).
int DataByte(Bits& b) {
  if (b.marker) return -1;
  int c = SourceByte(b);
  if (c == 0xFF) {
    do c = SourceByte(b);
    while (c == 0xFF);
    if (c == 0) return 0xFF;
    b.marker = c < 0 ? JPEG_EOI : c;
    return -1;
  }
  if (c < 0) b.marker = JPEG_EOI;
  return c;
}

// The bytes up to a marker or the buffer's end, kept in locals: the common case.
inline void FillFromBuffer(Bits& b) {
  jpeg_source_mgr* src = b.cinfo->src;
  const JOCTET* p = src->next_input_byte;
  size_t left = src->bytes_in_buffer;
  uint64_t word = b.w.word;
  int count = b.w.count;
  while (count <= 56 && left > 0 && *p != 0xFF) {
    word |= uint64_t{*p++} << (56 - count);
    count += 8;
    --left;
  }
  src->next_input_byte = p;
  src->bytes_in_buffer = left;
  b.w.word = word;
  b.w.count = count;
}

// At a 0xFF, a marker or the buffer's end, byte by byte.
[[gnu::noinline]] void FillSlowly(Bits& b) {
  while (b.w.count <= 56) {
    int c = DataByte(b);
    if (c < 0) {
      c = 0;
      b.padding += 8;
    }
    b.w.word |= uint64_t(unsigned(c)) << (56 - b.w.count);
    b.w.count += 8;
    if (!b.marker) FillFromBuffer(b);
  }
}

inline void Fill(Bits& b) {
  if (!b.marker) FillFromBuffer(b);
  if (b.w.count <= 56) FillSlowly(b);
}

void Drop(Window& w, int n) {
  w.word <<= n;
  w.count -= n;
}

// `n` (1 to 16) bits as the signed value they code.
int Value(Window& w, int n) {
  const auto v = static_cast<int>(w.word >> (64 - n));
  Drop(w, n);
  return v < (1 << (n - 1)) ? v - (1 << n) + 1 : v;
}

// One code; a code the table lacks reads as 0 after the library's warning.
inline int Decode(Window& w, const Huffman& h, j_decompress_ptr cinfo) {
  const uint32_t e = h.fast[w.word >> (64 - kFastBits)];
  if (e) {
    Drop(w, int(e >> 8));
    return int(e & 0xFF);
  }
  for (int l = kFastBits + 1; l <= 16; ++l) {
    const auto code = static_cast<int32_t>(w.word >> (64 - l));
    if (code <= h.maxcode[l]) {
      Drop(w, l);
      return h.values[(h.offset[l] + code) & 0xFF];
    }
  }
  WARNMS(cinfo, JWRN_HUFF_BAD_CODE);
  Drop(w, 16);
  return 0;
}

// At least 32 bits in `w`, the copy of `b`'s.
inline void Refill(Bits& b, Window& w) {
  if (w.count >= 32) return;
  b.w = w;
  Fill(b);
  w = b.w;
}

// Past the data: the library warns once and the rest of the interval stays zero.
bool Short(Bits& b) {
  if (b.w.count >= b.padding) return false;
  if (!b.short_told) WARNMS(b.cinfo, JWRN_HIT_MARKER);
  b.short_told = true;
  return true;
}

void FillFast(const JHUFF_TBL& t, Huffman& h) {
  std::memset(h.fast, 0, sizeof h.fast);
  int code = 0, k = 0;
  for (int l = 1; l <= kFastBits; ++l, code <<= 1)
    for (int i = 0; i < t.bits[l]; ++i, ++k, ++code)
      for (int j = 0; j < 1 << (kFastBits - l); ++j)
        h.fast[(code << (kFastBits - l)) | j] = uint16_t(l << 8 | h.values[k]);
}

// For each 12-bit start, the whole AC codes with their value bits that it holds.
void FillSkip(Huffman& h) {
  for (uint32_t start = 0; start < (1u << kSkipBits); ++start) {
    uint32_t used = 0, passed = 0, end = 0;
    while (!end && used < kSkipBits) {
      const uint32_t e =
          h.fast[((start << used) & ((1u << kSkipBits) - 1)) >> (kSkipBits - kFastBits)];
      const uint32_t length = e >> 8, value = e & 0xFF, size = value & 15, run = value >> 4;
      if (!e || length + size > kSkipBits - used) break;
      used += length + size;
      if (size)
        passed += run + 1;
      else if (run == 15)
        passed += 16;
      else
        end = kSkipEnd;
    }
    h.skip[start] = uint16_t(used ? used | passed << 4 | end : 0);
  }
}

// The library's checks of a table: at most 256 values, codes that fit their lengths and leave
// the all-ones code free, DC sizes of at most 15.
bool TableFits(const JHUFF_TBL* t, bool dc) {
  if (!t) return false;
  int count = 0, code = 0;
  for (int l = 1; l <= 16; ++l, code <<= 1) {
    count += t->bits[l];
    code += t->bits[l];
    if (count > 256 || code >= 1 << l) return false;
  }
  for (int i = 0; dc && i < count; ++i)
    if (t->huffval[i] > 15) return false;
  return true;
}

// A table that TableFits.
void Build(const JHUFF_TBL& t, bool dc, Huffman& h) {
  int count = 0, code = 0;
  for (int l = 1; l <= 16; ++l, code <<= 1) {
    h.offset[l] = count - code;
    count += t.bits[l];
    code += t.bits[l];
    h.maxcode[l] = t.bits[l] ? code - 1 : kNoCode;
  }
  std::memset(h.values, 0, sizeof h.values);
  std::memcpy(h.values, t.huffval, size_t(count));
  FillFast(t, h);
  if (!dc) FillSkip(h);
}

// Fixed-point constants of the library's 2 x 2 inverse DCT and its colour conversion.
constexpr int kConstBits = 13, kPass1Bits = 2;
constexpr int64_t kC1 = 29692, kC3 = -10426, kC5 = 6967, kC7 = -5906;
constexpr int kColourBits = 16;
constexpr int32_t kCrR = 91881, kCbB = 116130, kCrG = -46802, kCbG = -22554;

int64_t Descale(int64_t x, int n) {
  return (x + (int64_t{1} << (n - 1))) >> n;
}

// The library's post-IDCT range limit: values wrap at 1024 and are clamped around 128.
uint8_t Limit(int64_t x) {
  const auto v = static_cast<int>(x & 1023);
  return uint8_t(v < 128 ? v + 128 : v < 512 ? 255 : v < 896 ? 0 : v - 896);
}

uint8_t Clamp(int x) {
  return uint8_t(x < 0 ? 0 : x > 255 ? 255 : x);
}

struct Component {
  Huffman* dc;
  Huffman* ac;
  int h, v;             // blocks in an MCU
  int plane;            // 0 luma, 1 and 2 chroma
  const UINT16* quant;  // natural order
  bool odd_needed;      // 4:2:0 chroma: the 2 x 2 inverse DCT
  int pred;
  JCOEF odd[kOddSide * kOddSide];  // its coefficients, 0 between blocks
  int32_t odd_quant[kOddSide * kOddSide];
};

struct Scan {
  Component comps[MAX_COMPS_IN_SCAN];
  int count;
  JDIMENSION across, rows;  // MCUs
  int mcu_w, mcu_h;         // output pixels of an MCU
  JDIMENSION plane_w;       // mcu_w * across
  JSAMPROW planes[3][2];    // an MCU row of each plane's samples
};

void SkipAc(Bits& b, const Huffman& h) {
  Window w = b.w;
  for (int k = 1; k < 64;) {
    Refill(b, w);
    const uint32_t e = h.skip[w.word >> (64 - kSkipBits)];
    const auto passed = static_cast<int>((e >> 4) & 0x7FF);
    if (e && ((e & kSkipEnd) ? k + passed < 64 : k + passed <= 64)) {
      Drop(w, int(e & 15));
      if (e & kSkipEnd) break;
      k += passed;
      continue;
    }
    const int value = Decode(w, h, b.cinfo), size = value & 15, run = value >> 4;
    if (size) {
      Drop(w, size);
      k += run + 1;
    } else if (run == 15) {
      k += 16;
    } else {
      break;
    }
  }
  b.w = w;
}

// The coefficients the 2 x 2 inverse DCT reads into `odd`; true when one of them is not 0.
bool ReadAc(Bits& b, const Huffman& h, JCOEF* odd) {
  Window w = b.w;
  bool any = false;
  for (int k = 1; k < 64; ++k) {
    Refill(b, w);
    const int value = Decode(w, h, b.cinfo), size = value & 15, run = value >> 4;
    if (size) {
      k += run;
      const int v = Value(w, size), place = OddPlace(kNatural[k]);
      if (place >= 0) odd[place] = JCOEF(v), any = true;
    } else if (run == 15) {
      k += 15;
    } else {
      break;
    }
  }
  b.w = w;
  return any;
}

JCOEF ReadDc(Bits& b, Component& c) {
  Window w = b.w;
  Refill(b, w);
  const int size = Decode(w, *c.dc, b.cinfo);
  if (size) c.pred += Value(w, size);
  b.w = w;
  return JCOEF(c.pred);
}

// The library's reduced inverse DCT of rows and columns 0, 1, 3, 5, 7 into 2 x 2 samples.
void Idct2x2(const JCOEF* odd, const int32_t* q, JSAMPROW out[2], JDIMENSION x) {
  int64_t work[2][kOddSide];
  auto at = [&](int row, int col) {
    return int64_t{odd[row * kOddSide + col]} * q[row * kOddSide + col];
  };
  for (int col = 0; col < kOddSide; ++col) {
    const int64_t even = at(0, col) * (int64_t{1} << (kConstBits + 2));
    const int64_t sum = at(4, col) * kC7 + at(3, col) * kC5 + at(2, col) * kC3 + at(1, col) * kC1;
    work[0][col] = int(Descale(even + sum, kConstBits - kPass1Bits + 2));
    work[1][col] = int(Descale(even - sum, kConstBits - kPass1Bits + 2));
  }
  for (int row = 0; row < 2; ++row) {
    const int64_t* w = work[row];
    const int64_t even = w[0] * (int64_t{1} << (kConstBits + 2));
    const int64_t sum = w[4] * kC7 + w[3] * kC5 + w[2] * kC3 + w[1] * kC1;
    out[row][x] = Limit(Descale(even + sum, kConstBits + kPass1Bits + 3 + 2));
    out[row][x + 1] = Limit(Descale(even - sum, kConstBits + kPass1Bits + 3 + 2));
  }
}

// A chroma block of 4:2:0 into its plane at column `x`; without odd coefficients its DC alone
// (what the inverse DCT gives then).
void DecodeOddBlock(Bits& b, Component& c, bool dry, JSAMPROW rows[2], JDIMENSION x) {
  const JCOEF dc = dry ? JCOEF(0) : ReadDc(b, c);
  if (!dry && ReadAc(b, *c.ac, c.odd)) {
    c.odd[0] = dc;
    Idct2x2(c.odd, c.odd_quant, rows, x);
    std::fill(std::begin(c.odd), std::end(c.odd), JCOEF(0));
    return;
  }
  const uint8_t v = Limit(Descale(int64_t{dc} * c.quant[0], 3));
  rows[0][x] = rows[0][x + 1] = rows[1][x] = rows[1][x + 1] = v;
}

// One MCU's blocks into the planes at MCU column `mx`; zeros once the data has run out.
void DecodeMcu(Bits& b, Scan& s, JDIMENSION mx) {
  const bool dry = Short(b);
  for (int i = 0; i < s.count; ++i) {
    Component& c = s.comps[i];
    JSAMPROW* rows = s.planes[c.plane];
    if (c.odd_needed) {
      DecodeOddBlock(b, c, dry, rows, mx * 2);
      continue;
    }
    for (int by = 0; by < c.v; ++by)
      for (int bx = 0; bx < c.h; ++bx) {
        JCOEF dc = 0;
        if (!dry) {
          dc = ReadDc(b, c);
          SkipAc(b, *c.ac);
        }
        rows[by][mx * JDIMENSION(c.h) + JDIMENSION(bx)] =
            Limit(Descale(int64_t{dc} * c.quant[0], 3));
      }
  }
}

// Discards the bits left and the bytes up to the marker; a restart marker is passed over.
void Restart(Bits& b, Scan& s) {
  Short(b);
  b.w = {0, 0};
  b.padding = 0;
  while (DataByte(b) >= 0) {
  }
  if (b.marker >= JPEG_RST0 && b.marker <= JPEG_RST0 + 7) {
    b.marker = 0;
    b.short_told = false;
  }
  for (int i = 0; i < s.count; ++i) s.comps[i].pred = 0;
}

void EmitRows(const Scan& s, const jpeg_decompress_struct& cinfo, JDIMENSION my,
              const JpegDcRows& out) {
  for (int r = 0; r < s.mcu_h; ++r) {
    const JDIMENSION y = my * JDIMENSION(s.mcu_h) + JDIMENSION(r);
    if (y >= cinfo.output_height) return;
    uint8_t* row = out.top_row + intptr_t(y) * out.step;
    const JSAMPLE* luma = s.planes[0][r];
    if (s.count == 1) {
      std::memcpy(row, luma, cinfo.output_width);
      continue;
    }
    const JSAMPLE *cb = s.planes[1][r], *cr = s.planes[2][r];
    for (JDIMENSION x = 0; x < cinfo.output_width; ++x, row += 3) {
      const int y0 = luma[x], u = cb[x] - 128, v = cr[x] - 128;
      const int32_t half = 1 << (kColourBits - 1);
      row[0] = Clamp(y0 + ((kCbB * u + half) >> kColourBits));
      row[1] = Clamp(y0 + ((kCbG * u + half + kCrG * v) >> kColourBits));
      row[2] = Clamp(y0 + ((kCrR * v + half) >> kColourBits));
    }
  }
}

}  // namespace

namespace {

// 4:4:4 or 4:2:0 sampling, and tables that are there and valid. The header's table numbers are
// checked only when the library itself uses them.
bool ComponentFits(const jpeg_decompress_struct& c, const jpeg_component_info& comp) {
  const int h = comp.h_samp_factor, v = comp.v_samp_factor;
  const bool sampling =
      comp.component_index == 0 ? (h == v && (h == 1 || h == 2)) : (h == 1 && v == 1);
  const auto in = [](int n, int count) { return n >= 0 && n < count; };
  return sampling && in(comp.quant_tbl_no, NUM_QUANT_TBLS) && in(comp.dc_tbl_no, NUM_HUFF_TBLS) &&
         in(comp.ac_tbl_no, NUM_HUFF_TBLS) && c.quant_tbl_ptrs[comp.quant_tbl_no] &&
         TableFits(c.dc_huff_tbl_ptrs[comp.dc_tbl_no], true) &&
         TableFits(c.ac_huff_tbl_ptrs[comp.ac_tbl_no], false);
}

}  // namespace

bool JpegDcFits(const jpeg_decompress_struct& c) {
  if (c.scale_num * 8 > c.scale_denom || c.progressive_mode || c.arith_code ||
      c.data_precision != 8 || c.quantize_colors || c.output_width != (c.image_width + 7) / 8 ||
      c.output_height != (c.image_height + 7) / 8 || c.comps_in_scan != c.num_components ||
      c.Ss != 0 || c.Se != 63 || c.Ah != 0 || c.Al != 0)
    return false;
  const bool grey = c.num_components == 1 && c.out_color_space == JCS_GRAYSCALE;
  const bool colour =
      c.num_components == 3 && c.jpeg_color_space == JCS_YCbCr && c.out_color_space == JCS_EXT_BGR;
  if (!grey && !colour) return false;
  unsigned planes = 0;
  for (int i = 0; i < c.comps_in_scan; ++i) {
    if (!ComponentFits(c, *c.cur_comp_info[i])) return false;
    planes |= 1u << c.cur_comp_info[i]->component_index;
  }
  return planes == (1u << c.num_components) - 1;  // each component once
}

namespace {

void SetUp(jpeg_decompress_struct& cinfo, Scan& s) {
  auto* common = reinterpret_cast<j_common_ptr>(&cinfo);
  const bool single = cinfo.comps_in_scan == 1;
  const int hmax = cinfo.max_h_samp_factor, vmax = cinfo.max_v_samp_factor;
  s.count = cinfo.comps_in_scan;
  s.mcu_w = single ? 1 : hmax;
  s.mcu_h = single ? 1 : vmax;
  s.across = single ? cinfo.cur_comp_info[0]->width_in_blocks
                    : (cinfo.image_width + 8 * JDIMENSION(hmax) - 1) / (8 * JDIMENSION(hmax));
  s.rows = single ? cinfo.cur_comp_info[0]->height_in_blocks
                  : (cinfo.image_height + 8 * JDIMENSION(vmax) - 1) / (8 * JDIMENSION(vmax));
  s.plane_w = s.across * JDIMENSION(s.mcu_w);
  for (int i = 0; i < s.count; ++i) {
    const jpeg_component_info* comp = cinfo.cur_comp_info[i];
    Component& c = s.comps[i];
    c.plane = comp->component_index;
    c.h = single ? 1 : comp->h_samp_factor;
    c.v = single ? 1 : comp->v_samp_factor;
    c.quant = cinfo.quant_tbl_ptrs[comp->quant_tbl_no]->quantval;
    c.odd_needed = c.plane != 0 && hmax == 2;
    c.pred = 0;
    for (int n = 0; n < 64; ++n)
      if (OddPlace(n) >= 0) c.odd_quant[OddPlace(n)] = c.quant[n];
    for (Huffman** h : {&c.dc, &c.ac})
      *h = static_cast<Huffman*>(cinfo.mem->alloc_small(common, JPOOL_IMAGE, sizeof(Huffman)));
    Build(*cinfo.dc_huff_tbl_ptrs[comp->dc_tbl_no], true, *c.dc);
    Build(*cinfo.ac_huff_tbl_ptrs[comp->ac_tbl_no], false, *c.ac);
  }
  for (int p = 0; p < s.count; ++p) {
    JSAMPARRAY rows = cinfo.mem->alloc_sarray(common, JPOOL_IMAGE, s.plane_w, 2);
    s.planes[p][0] = rows[0];
    s.planes[p][1] = rows[1];
  }
}

}  // namespace

void JpegDcDecode(jpeg_decompress_struct& cinfo, const JpegDcRows& rows) {
  Scan s{};
  SetUp(cinfo, s);
  Bits b{&cinfo, {0, 0}, 0, 0, false};
  unsigned to_restart = cinfo.restart_interval;
  for (JDIMENSION my = 0; my < s.rows; ++my) {
    for (JDIMENSION mx = 0; mx < s.across; ++mx) {
      if (cinfo.restart_interval && to_restart-- == 0) {
        Restart(b, s);
        to_restart = cinfo.restart_interval - 1;
      }
      DecodeMcu(b, s, mx);
    }
    EmitRows(s, cinfo, my, rows);
    if (rows.rows_done)
      rows.rows_done(rows.context,
                     std::min<JDIMENSION>((my + 1) * JDIMENSION(s.mcu_h), cinfo.output_height));
  }
  Short(b);
}
