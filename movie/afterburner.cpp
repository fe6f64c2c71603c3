#include "movie/afterburner.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace {

using Bytes = std::vector<uint8_t>;
using Tag = std::array<char, 4>;  // as written, whatever the file's byte order

// The zlib compression type, its first three fields in each byte order.
constexpr uint8_t kZlibBe[16] = {0xAC, 0x99, 0xE9, 0x04, 0x00, 0x70, 0x0B, 0x36,
                                 0x00, 0x00, 0x08, 0x00, 0x07, 0x37, 0x7A, 0x34};
constexpr uint8_t kZlibLe[16] = {0x04, 0xE9, 0x99, 0xAC, 0x70, 0x00, 0x36, 0x0B,
                                 0x00, 0x00, 0x08, 0x00, 0x07, 0x37, 0x7A, 0x34};

// Deflate never inflates more than about 1032 times: a larger stated size is a lie that would
// only make us allocate.
constexpr uint64_t kMaxRatio = 1032;
constexpr uint64_t kRatioSlack = 1024;
constexpr size_t kMaxTableBytes = size_t{1} << 26;
constexpr uint32_t kInitialLoadId = 2;

// The resources the movie reader looks at; the rest (scores, scripts, sounds) stay out.
constexpr Tag kWanted[] = {{'K', 'E', 'Y', '*'}, {'C', 'A', 'S', '*'}, {'C', 'A', 'S', 't'},
                           {'B', 'I', 'T', 'D'}, {'C', 'L', 'U', 'T'}, {'A', 'L', 'F', 'A'},
                           {'e', 'd', 'i', 'M'}};

bool Wanted(const Tag& t) {
  return std::find(std::begin(kWanted), std::end(kWanted), t) != std::end(kWanted);
}

bool Plausible(uint64_t stored, uint64_t size) {
  return size <= kMaxRatio * stored + kRatioSlack;
}

// Inflates a zlib stream into exactly `n` bytes at `out`: false when it is damaged, ends short
// or holds more (it never writes past n).
bool InflateExact(const uint8_t* src, size_t len, uint8_t* out, size_t n) {
  if (len > std::numeric_limits<uInt>::max() || n > std::numeric_limits<uInt>::max()) return false;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  uint8_t none = 0;
  z.next_in = const_cast<Bytef*>(src);
  z.avail_in = static_cast<uInt>(len);
  z.next_out = n ? out : &none;
  z.avail_out = static_cast<uInt>(n);
  const int r = inflate(&z, Z_FINISH);
  const bool exact = r == Z_STREAM_END && z.avail_out == 0;
  inflateEnd(&z);
  return exact;
}

// Inflates a stream of unstated length, refusing one longer than `cap`.
bool InflateCapped(const uint8_t* src, size_t len, size_t cap, Bytes& out) {
  if (len > std::numeric_limits<uInt>::max()) return false;
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  out.assign(cap + 1, 0);
  z.next_in = const_cast<Bytef*>(src);
  z.avail_in = static_cast<uInt>(len);
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  const int r = inflate(&z, Z_FINISH);
  const bool ok = r == Z_STREAM_END && z.total_out <= cap;
  out.resize(ok ? z.total_out : 0);
  inflateEnd(&z);
  return ok;
}

// A bounded cursor over bytes.
class Cursor {
 public:
  Cursor(const uint8_t* p, size_t n) : p_(p), n_(n) {}
  size_t pos() const { return at_; }
  size_t left() const { return n_ - at_; }
  const uint8_t* here() const { return p_ + at_; }
  bool Skip(uint64_t k) {
    if (k > left()) return false;
    at_ += static_cast<size_t>(k);
    return true;
  }
  // 7 bits a byte, most significant group first; the top bit is set on every byte but the last.
  // Five bytes at most, and a value that fits 32 bits.
  bool Var(uint32_t& v) {
    uint64_t x = 0;
    for (int i = 0; i < 5 && at_ < n_; ++i) {
      const uint8_t b = p_[at_++];
      x = x << 7 | (b & 0x7Fu);
      if ((b & 0x80) == 0) {
        v = static_cast<uint32_t>(x);
        return x <= std::numeric_limits<uint32_t>::max();
      }
    }
    return false;
  }
  bool Raw(void* out, size_t k) {
    if (k > left()) return false;
    std::memcpy(out, here(), k);
    at_ += k;
    return true;
  }

 private:
  const uint8_t* p_;
  size_t n_;
  size_t at_ = 0;
};

Tag Written(const uint8_t* p, bool be) {
  return be ? Tag{char(p[0]), char(p[1]), char(p[2]), char(p[3])}
            : Tag{char(p[3]), char(p[2]), char(p[1]), char(p[0])};
}

struct Resource {
  bool present = false;
  uint32_t offset = 0, stored = 0, size = 0, type = 0;
  Tag tag{};
  const uint8_t* loaded = nullptr;  // its bytes in the initial load segment
  uint32_t position = 0;            // of its chunk in the expanded image
};

// Writes container fields of the expanded image in the movie's byte order.
struct ImageWriter {
  Bytes& out;
  bool be;
  void U32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      out[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (be ? 24 - 8 * i : 8 * i));
  }
  void U16(size_t at, uint32_t v) {
    out[at + (be ? 0 : 1)] = static_cast<uint8_t>(v >> 8);
    out[at + (be ? 1 : 0)] = static_cast<uint8_t>(v);
  }
  void TagAt(size_t at, const Tag& t) {
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = uint8_t(t[be ? i : 3 - i]);
  }
  void Entry(size_t at, const Tag& t, uint32_t length, uint32_t position) {
    TagAt(at, t);
    U32(at + 4, length);
    U32(at + 8, position);
  }
};

constexpr Tag kFree{'f', 'r', 'e', 'e'};
constexpr size_t kImapAt = 12, kMmapAt = 44;

class Expander {
 public:
  Expander(const Bytes& movie, bool be) : movie_(movie), be_(be), c_(movie.data(), movie.size()) {}

  bool Run(Bytes& image) {
    return c_.Skip(12) && SkipVersion() && ReadTypes() && ReadMap() && ReadLoadSegment() &&
           Lay(image);
  }

 private:
  bool Expect(const char (&tag)[5]) {
    uint8_t t[4];
    return c_.Raw(t, 4) && Written(t, be_) == Tag{tag[0], tag[1], tag[2], tag[3]};
  }
  // A section: its tag, its length, then that many bytes.
  bool Section(const char (&tag)[5], Cursor& body) {
    uint32_t len;
    if (!Expect(tag) || !c_.Var(len) || len > c_.left()) return false;
    body = Cursor(c_.here(), len);
    return c_.Skip(len);
  }

  bool SkipVersion() {
    Cursor v(nullptr, 0);
    return Section("Fver", v);
  }

  // A count in the file's byte order, then 16-byte type identifiers (then their names).
  bool ReadTypes() {
    Cursor s(nullptr, 0);
    Bytes t;
    if (!Section("Fcdr", s) || !InflateCapped(s.here(), s.left(), 1u << 20, t) || t.size() < 2)
      return false;
    const size_t n = be_ ? (t[0] << 8 | t[1]) : (t[1] << 8 | t[0]);
    if (t.size() < 2 + 16 * n) return false;
    const uint8_t* zlib = be_ ? kZlibBe : kZlibLe;
    for (size_t k = 0; k < n && zlib_type_ < 0; ++k)
      if (std::memcmp(&t[2 + 16 * k], zlib, 16) == 0) zlib_type_ = static_cast<int>(k);
    return true;
  }

  bool ReadMap() {
    Cursor s(nullptr, 0);
    uint32_t type, size;
    if (!Section("ABMP", s) || !s.Var(type) || !s.Var(size) || size > kMaxTableBytes ||
        !Plausible(s.left(), size))
      return false;
    Bytes table(size);
    if (!InflateExact(s.here(), s.left(), table.data(), table.size())) return false;
    Cursor m(table.data(), table.size());
    uint32_t skip, count;
    if (!m.Var(skip) || !m.Var(skip) || !m.Var(count) || count > m.left() / 9) return false;
    for (uint32_t k = 0; k < count; ++k)
      if (!ReadResource(m)) return false;
    return true;
  }

  // Id, offset, stored size, size, compression type index, tag.
  bool ReadResource(Cursor& m) {
    Resource r;
    uint32_t id;
    uint8_t tag[4];
    if (!m.Var(id) || !m.Var(r.offset) || !m.Var(r.stored) || !m.Var(r.size) || !m.Var(r.type) ||
        !m.Raw(tag, 4) || id > kMaxResourceId)
      return false;
    r.present = true;
    r.tag = Written(tag, be_);
    if (id >= res_.size()) res_.resize(size_t{id} + 1);
    res_[id] = r;
    return true;
  }

  bool IsZlib(const Resource& r) const { return zlib_type_ >= 0 && r.type == uint32_t(zlib_type_); }

  // The resource's stored bytes, which lie in the file past the load segment's start.
  const uint8_t* Stored(const Resource& r) const {
    const uint64_t at = uint64_t{body_} + r.offset;
    return at + r.stored <= movie_.size() ? movie_.data() + at : nullptr;
  }

  // "FGEI", a number, then the initial load segment: pairs of a resource id and its bytes.
  bool ReadLoadSegment() {
    uint32_t skip;
    if (!Expect("FGEI") || !c_.Var(skip)) return false;
    body_ = c_.pos();
    if (kInitialLoadId >= res_.size() || !res_[kInitialLoadId].present) return true;
    const Resource& ils = res_[kInitialLoadId];
    const uint8_t* src = Stored(ils);
    if (!src || !IsZlib(ils) || !Plausible(ils.stored, ils.size)) return false;
    segment_.resize(ils.size);
    if (!InflateExact(src, ils.stored, segment_.data(), segment_.size())) return false;
    Cursor s(segment_.data(), segment_.size());
    while (s.left() > 0) {
      uint32_t id;
      if (!s.Var(id) || id >= res_.size() || id == kInitialLoadId || !res_[id].present)
        return false;
      Resource& r = res_[id];
      r.loaded = s.here();
      if (!s.Skip(r.size)) return false;
    }
    return true;
  }

  // Whether a resource goes into the image; false only for a damaged one.
  bool Keep(uint32_t id, bool& keep) const {
    const Resource& r = res_[id];
    keep = false;
    if (!r.present || id == kInitialLoadId || !Wanted(r.tag)) return true;
    if (r.loaded) return keep = true;
    if (!IsZlib(r) || r.offset == std::numeric_limits<uint32_t>::max()) return true;
    keep = true;
    return Stored(r) != nullptr && Plausible(r.stored, r.size);
  }

  // The uncompressed movie: header, "imap", "mmap" (entry = resource id), then the chunks.
  bool Lay(Bytes& image) {
    if (res_.empty()) return false;
    const auto top = static_cast<uint32_t>(res_.size() - 1);
    std::vector<bool> kept(res_.size());
    for (uint32_t id = 0; id <= top; ++id) {
      bool k;
      if (!Keep(id, k)) return false;
      kept[id] = k;
    }
    // The map must be found by the scan, which never looks at entry 0 nor at the last one.
    const uint32_t map_index = kept.size() > 1 && kept[1] ? top + 1 : 1;
    const uint32_t entries = std::max(map_index, top) + 2;
    const uint64_t map_len = 24 + uint64_t{20} * entries;
    uint64_t at = kMmapAt + 8 + map_len;
    for (uint32_t id = 0; id <= top; ++id) {
      if (!kept[id]) continue;
      res_[id].position = static_cast<uint32_t>(at);
      at += 8 + ((uint64_t{res_[id].size} + 1) & ~uint64_t{1});
      if (at > kMaxExpandedBytes) return false;
    }
    image.assign(static_cast<size_t>(at), 0);
    ImageWriter w{image, be_};
    w.TagAt(0, {'R', 'I', 'F', 'X'});
    w.U32(4, static_cast<uint32_t>(at - 8));
    w.TagAt(8, {'M', 'V', '9', '3'});
    w.TagAt(kImapAt, {'i', 'm', 'a', 'p'});
    w.U32(kImapAt + 4, 24);
    w.U32(kImapAt + 8, 1);  // one memory map, at:
    w.U32(kImapAt + 12, kMmapAt);
    w.TagAt(kMmapAt, {'m', 'm', 'a', 'p'});
    w.U32(kMmapAt + 4, static_cast<uint32_t>(map_len));
    w.U16(kMmapAt + 8, 24);
    w.U16(kMmapAt + 10, 20);
    w.U32(kMmapAt + 12, entries);
    w.U32(kMmapAt + 16, entries);
    for (size_t k = 0; k < 3; ++k) w.U32(kMmapAt + 20 + 4 * k, 0xFFFFFFFF);
    for (uint32_t k = 0; k < entries; ++k) {
      const size_t e = kMmapAt + 32 + size_t{20} * k;
      if (k == map_index) {
        w.Entry(e, {'m', 'm', 'a', 'p'}, static_cast<uint32_t>(map_len), kMmapAt);
      } else if (k == 0 && !kept[0]) {
        w.Entry(e, {'R', 'I', 'F', 'X'}, static_cast<uint32_t>(at - 8), 0);
      } else if (k <= top && kept[k]) {
        w.Entry(e, res_[k].tag, res_[k].size, res_[k].position);
      } else {
        w.Entry(e, kFree, 0, 0);
      }
    }
    for (uint32_t id = 0; id <= top; ++id)
      if (kept[id] && !Fill(w, res_[id])) return false;
    return true;
  }

  bool Fill(ImageWriter& w, const Resource& r) {
    w.TagAt(r.position, r.tag);
    w.U32(r.position + 4, r.size);
    uint8_t* data = w.out.data() + r.position + 8;
    if (r.loaded) {
      std::memcpy(data, r.loaded, r.size);
      return true;
    }
    return InflateExact(Stored(r), r.stored, data, r.size);
  }

  const Bytes& movie_;
  bool be_;
  Cursor c_;
  int zlib_type_ = -1;
  std::vector<Resource> res_;
  size_t body_ = 0;
  Bytes segment_;
};

}  // namespace

bool IsAfterburnerHeader(const uint8_t h[12]) {
  const bool be = std::memcmp(h, "RIFX", 4) == 0;
  if (!be && std::memcmp(h, "XFIR", 4) != 0) return false;
  const Tag form = Written(h + 8, be);
  return form == Tag{'F', 'G', 'D', 'M'} || form == Tag{'F', 'G', 'D', 'C'};
}

bool ExpandAfterburner(MovieFile& file, uint64_t start, ExpandedMovie& out) {
  uint8_t h[12];
  if (!file.ReadAt(start, h, 12) || !IsAfterburnerHeader(h)) return false;
  const bool be = h[0] == 'R';
  uint32_t len;
  std::memcpy(&len, h + 4, 4);
  const uint64_t end = std::min(start + 8 + FileOrder32(len, be), file.size());
  if (end < start + 12 || end - start > kMaxExpandedBytes) return false;
  Bytes movie(static_cast<size_t>(end - start));
  if (!file.ReadAt(start, movie.data(), movie.size())) return false;
  Bytes image;
  if (!Expander(movie, be).Run(image)) return false;
  out.image = std::make_shared<const Bytes>(std::move(image));
  out.end = end;
  return true;
}
