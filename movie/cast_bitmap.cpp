#include "movie/cast_bitmap.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "image/channel_scale.h"
#include "movie/media_member.h"
#include "movie/movie_texts.h"
#include "platform/install_dirs.h"
#include "platform/message_box.h"
#include "platform/regular_file.h"

int ReadClut(MovieFile& file, uint32_t pos, uint32_t len, RgbQuad table[256]) {
  // At most 256 entries are used; the rest of a longer chunk is not read.
  const uint32_t n = std::min<uint32_t>(len / 6, 256);
  std::vector<uint8_t> data(6 * n);
  if (!file.ReadAt(uint64_t{pos} + 8, data.data(), data.size()))
    return ReportMovieError(mvReadError, "", false);
  std::memset(table, 0, 256 * sizeof(RgbQuad));
  // Each entry is red, green, blue as big-endian 16-bit values; the low byte is used.
  for (uint32_t k = 0; k < n; ++k) {
    const uint8_t* c = &data[6 * k];
    table[k] = RgbQuad{c[5], c[3], c[1], 0};
  }
  return 0;
}

int LoadPaletteFile(RgbQuad table[256], const std::string& program_dir) {
  // Beside the program first, then the copy an installed program ships.
  const std::string path = FindProgramFile(program_dir, kPaletteFileName);
  std::FILE* f = OpenRegularFileStream(path);
  if (!f) {
    lm_message_box(kPaletteFileText, kPlainCaption, LM_MB_OK);
    return 0;
  }
  std::memset(table, 0, 256 * sizeof(RgbQuad));
  const size_t got = std::fread(table, 1, 256 * sizeof(RgbQuad), f);
  static_cast<void>(got);  // a short file leaves the remaining entries black
  std::fclose(f);
  return 1;
}

namespace {

// Bytes of the "BITD" data read in large blocks; the stream does not stop at the chunk's end
// (short coded data takes its remaining rows from the bytes after it) but at the file's end.
class ByteStream {
 public:
  ByteStream(MovieFile& file, uint64_t pos) : file_(file), pos_(pos) {}
  int Get() {
    if (at_ == len_ && !Fill()) return -1;
    return buf_[at_++];
  }
  // Up to n bytes into out; the number copied.
  size_t Take(uint8_t* out, size_t n) {
    size_t done = 0;
    while (done < n) {
      if (at_ == len_ && !Fill()) break;
      const size_t k = std::min(n - done, len_ - at_);
      std::memcpy(out + done, buf_ + at_, k);
      at_ += k;
      done += k;
    }
    return done;
  }

 private:
  bool Fill() {
    if (!file_.Seek(pos_)) return false;
    len_ = file_.Read(buf_, sizeof buf_);
    pos_ += len_;
    at_ = 0;
    return len_ != 0;
  }
  MovieFile& file_;
  uint64_t pos_;
  uint8_t buf_[16384];
  size_t at_ = 0, len_ = 0;
};

// One run-length unit into `unit`: t < 128 gives t + 1 literal bytes; t >= 128 one byte 257 - t
// times. Returns the bytes it yields, 0 once the file ends.
size_t ReadRun(ByteStream& in, uint8_t unit[256]) {
  const int t = in.Get();
  if (t < 0) return 0;
  if (t < 128) return in.Take(unit, static_cast<size_t>(t) + 1);
  const int v = in.Get();
  if (v < 0) return 0;
  std::memset(unit, v, static_cast<size_t>(257 - t));
  return static_cast<size_t>(257 - t);
}

// Units of 8-bit and smaller members: palette indexes as stored, so the same units (no
// inversion: Director's indexes are used as they are).
size_t ReadRun8(ByteStream& in, uint8_t unit[256]) {
  return ReadRun(in, unit);
}

using RunReader = size_t (*)(ByteStream&, uint8_t*);

// Units run on across rows: a unit may end inside one row and continue into the next.
class RunDecoder {
 public:
  RunDecoder(ByteStream& in, RunReader read) : in_(in), read_(read) {}
  // False once the file ends.
  bool FillRow(uint8_t* row, size_t n) {
    for (size_t done = 0; done < n;) {
      if (left_ == 0) {
        used_ = left_ = read_(in_, unit_);
        if (left_ == 0) return false;
      }
      const size_t k = std::min(n - done, left_);
      std::memcpy(row + done, unit_ + (used_ - left_), k);
      left_ -= k;
      done += k;
    }
    return true;
  }

 private:
  ByteStream& in_;
  RunReader read_;
  uint8_t unit_[256];
  size_t used_ = 0, left_ = 0;
};

struct Member {
  const CastBitmapEntry& e;
  bool coded;
};

// One decoded row (RowBytes bytes, zero-padded to what the layout needs) into a DIB row.
using RowWriter = void (*)(const Member& m, const uint8_t* src, uint8_t* dst);

void WriteIndexed(const Member& m, const uint8_t* src, uint8_t* dst) {
  const unsigned depth = m.e.Depth;
  if (depth == 8) {
    std::memcpy(dst, src, m.e.Width);
    return;
  }
  // Pixels packed most significant bits first.
  const unsigned per_byte = 8 / depth, mask = (1u << depth) - 1;
  for (unsigned x = 0; x < m.e.Width; ++x) {
    const unsigned shift = 8 - depth * (x % per_byte + 1);
    dst[x] = static_cast<uint8_t>((src[x / per_byte] >> shift) & mask);
  }
}

constexpr std::array<uint8_t, 256> kFiveBits = ChannelTable(5);

void Write555(uint16_t v, uint8_t* px) {
  px[0] = kFiveBits[v & 31];
  px[1] = kFiveBits[(v >> 5) & 31];
  px[2] = kFiveBits[(v >> 10) & 31];
}

void Write16(const Member& m, const uint8_t* src, uint8_t* dst) {
  const unsigned w = m.e.Width;
  for (unsigned x = 0; x < w; ++x) {
    const unsigned hi = m.coded ? src[x] : src[2 * x], lo = m.coded ? src[w + x] : src[2 * x + 1];
    Write555(static_cast<uint16_t>(hi << 8 | lo), dst + 3 * x);
  }
}

void Write24(const Member& m, const uint8_t* src, uint8_t* dst) {
  const unsigned w = m.e.Width;
  for (unsigned x = 0; x < w; ++x) {
    dst[3 * x] = src[2 * w + x];
    dst[3 * x + 1] = src[w + x];
    dst[3 * x + 2] = src[x];
  }
}

// Coded rows are planes alpha, red, green, blue; stored rows interleave them per pixel.
void Write32(const Member& m, const uint8_t* src, uint8_t* dst) {
  const unsigned w = m.e.Width;
  for (unsigned x = 0; x < w; ++x) {
    const uint8_t* r = m.coded ? src + w + x : src + 4 * x + 1;
    const size_t step = m.coded ? w : 1;
    dst[3 * x] = r[2 * step];
    dst[3 * x + 1] = r[step];
    dst[3 * x + 2] = r[0];
  }
}

struct DepthFormat {
  unsigned depth;
  unsigned out_bits;
  unsigned row_need_per_pixel8;  // bytes a row needs, in eighths of a byte per pixel
  RowWriter write;
};

constexpr DepthFormat kFormats[] = {
    {1, 8, 1, WriteIndexed}, {2, 8, 2, WriteIndexed}, {4, 8, 4, WriteIndexed},
    {8, 8, 8, WriteIndexed}, {16, 24, 16, Write16},   {24, 24, 24, Write24},
    {32, 24, 32, Write32},
};

const DepthFormat* FormatOf(unsigned depth) {
  for (const DepthFormat& f : kFormats)
    if (f.depth == depth) return &f;
  return nullptr;
}

const RgbQuad kOneBit[2] = {{0xFF, 0xFF, 0xFF, 0}, {0, 0, 0, 0}};

// The colour table of an 8-bit picture. 0, or the error of an unreadable colour table.
int ChooseColours(const CastBitmapEntry& e, MovieFile& file, int choice,
                  const std::string& program_dir, RgbQuad table[256]) {
  std::memset(table, 0, 256 * sizeof(RgbQuad));
  if (e.Depth == 1) {
    std::memcpy(table, kOneBit, sizeof kOneBit);
    return 0;
  }
  if (e.ClutPos != 0 && e.ClutLen != 0) return ReadClut(file, e.ClutPos, e.ClutLen, table);
  const int depth = e.Depth;
  const RgbQuad* named = nullptr;
  if (depth == 2 || depth == 4) {
    named = DirectorPalette(PaletteId(e), depth);
    if (!named) named = DirectorPalette(-101, depth);
    std::memcpy(table, named, sizeof(RgbQuad) << depth);
    return 0;
  }
  if (choice == palFile && LoadPaletteFile(table, program_dir)) return 0;
  if (depth == 8) named = DirectorPalette(PaletteId(e), 8);
  if (!named) named = choice == palBuiltin2 ? BuiltinPalette2 : BuiltinPalette1;
  std::memcpy(table, named, 256 * sizeof(RgbQuad));
  return 0;
}

// The alpha bytes of one decoded 32-bit row: the first plane of coded rows, the first byte of
// each stored pixel.
void CopyAlpha(const Member& m, const uint8_t* src, uint8_t* out) {
  for (unsigned x = 0; x < m.e.Width; ++x) out[x] = m.coded ? src[x] : src[4 * x];
}

void DecodeRows(const Member& m, const DepthFormat& f, MovieFile& file, uint8_t* top,
                uint32_t stride, uint8_t* alpha) {
  const CastBitmapEntry& e = m.e;
  // Room for what the layout needs, so that short stored rows read their missing bytes as 0.
  const size_t need = (size_t{e.Width} * f.row_need_per_pixel8 + 7) / 8;
  std::vector<uint8_t> row(std::max<size_t>(e.RowBytes, need));
  ByteStream in(file, uint64_t{e.BitmapPos} + 8);
  RunDecoder runs(in, e.Depth <= 8 ? ReadRun8 : ReadRun);
  uint8_t* dst = top;
  for (unsigned y = 0; y < e.Height; ++y, dst -= stride) {
    std::fill(row.begin(), row.end(), uint8_t{0});
    const bool full = m.coded ? runs.FillRow(row.data(), e.RowBytes)
                              : in.Take(row.data(), e.RowBytes) == e.RowBytes;
    f.write(m, row.data(), dst);
    if (alpha) CopyAlpha(m, row.data(), alpha + size_t{e.Width} * y);
    if (!full) break;  // the file ended: the remaining rows stay 0
  }
}

// The alpha mask chunk: PackBits runs (n < 128: the n + 1 bytes that follow; n > 128: the next
// byte 257 - n times; 128: nothing), one byte a pixel, rows padded to an even width; stored as is
// when it is exactly that long. What it does not cover stays opaque.
void DecodeAlphaMask(MovieFile& file, const MemberChunks& c, unsigned w, unsigned h,
                     uint8_t* plane) {
  std::fill(plane, plane + size_t{w} * h, uint8_t{255});
  std::vector<uint8_t> data(c.AlphaLen);
  if (!file.ReadAt(uint64_t{c.AlphaPos} + 8, data.data(), data.size())) return;
  const size_t row = (w + 1) & ~1u, total = row * h;
  size_t k = 0;
  const auto put = [&](uint8_t v) {
    if (k % row < w) plane[k / row * w + k % row] = v;
    ++k;
  };
  const bool stored = data.size() == total;
  for (size_t i = 0; i < data.size() && k < total;) {
    const unsigned n = stored ? 0 : data[i++];
    if (n < 128) {
      for (unsigned j = 0; j <= n && i < data.size() && k < total; ++j) put(data[i++]);
    } else if (n > 128 && i < data.size()) {
      const uint8_t v = data[i++];
      for (unsigned j = 0; j < 257 - n && k < total; ++j) put(v);
    }
  }
}

}  // namespace

int DecodeCastBitmap(size_t i, DibSlot& slot, const CastBitmapList& list, MovieFile& movie_file,
                     int palette_choice, const std::string& program_dir,
                     std::vector<uint8_t>* alpha) {
  if (alpha) alpha->clear();
  MovieFile expanded;
  MovieFile& file = MemberFile(list, movie_file, expanded);
  if (i >= list.count()) return ReportMovieError(mvReadError, "", false);
  const CastBitmapEntry& e = list[i];
  const MemberChunks chunks = list.Chunks(i);
  if (chunks.media_only) {
    const int r = DecodeMediaMember(file, chunks, slot);
    if (r == mvOk && alpha && chunks.AlphaLen) {
      const Dimensions d = DimensionsOf(slot);
      alpha->assign(size_t{d.width} * d.height, 0);
      DecodeAlphaMask(file, chunks, d.width, d.height, alpha->data());
    }
    return r;
  }
  const DepthFormat* f = FormatOf(e.Depth);
  const unsigned bits = f ? f->out_bits : 8;
  DibSlot fresh(AllocDibBlock(bits, e.Width, e.Height));
  if (!fresh) return mvNoMemory;  // AllocDibBlock has shown the memory message
  auto* start = static_cast<uint8_t*>(lm_block_lock(fresh.get()));
  const uint32_t stride = DibStride(bits, e.Width);
  uint8_t* rows = start + kDibHeaderSize;
  if (bits == 8) {
    auto* table = reinterpret_cast<RgbQuad*>(start + kDibHeaderSize);
    if (const int r = ChooseColours(e, file, palette_choice, program_dir, table); r != 0) {
      lm_block_unlock(fresh.get());
      return r;
    }
    rows += 256 * sizeof(RgbQuad);
  }
  uint8_t len[4];
  if (f && file.ReadAt(uint64_t{e.BitmapPos} + 4, len, 4)) {
    uint32_t d;
    std::memcpy(&d, len, 4);
    const Member m{e, FileOrder32(d, list.big_endian()) != uint32_t{e.RowBytes} * e.Height};
    uint8_t* plane = nullptr;
    if (alpha && e.Depth == 32) {
      alpha->assign(size_t{e.Width} * e.Height, 0);
      plane = alpha->data();
    }
    DecodeRows(m, *f, file, rows + size_t{stride} * (e.Height - 1u), stride, plane);
    // Director 8 and later keep the mask apart; the plane inside the bitmap is then not used.
    if (plane && chunks.AlphaLen) DecodeAlphaMask(file, chunks, e.Width, e.Height, plane);
  }
  lm_block_unlock(fresh.get());
  slot = std::move(fresh);
  return mvOk;
}
