#include "movie/cast_list.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <unordered_map>
#include <utility>

#include "movie/afterburner.h"
#include "movie/movie_texts.h"
#include "platform/message_box.h"
#include "platform/translate.h"

namespace {

// Caps that keep a hostile file from asking for absurd tables; real movies stay far below.
constexpr uint32_t kMaxCastTableBytes = 1u << 20;
constexpr uint32_t kMaxMapEntries = 1u << 20;

uint32_t Load32(const uint8_t* p, bool big_endian) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return FileOrder32(v, big_endian);
}
uint32_t Be32(const uint8_t* p) {
  return Load32(p, true);
}
uint16_t Be16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// A four-character code in its written form or reversed, whatever the movie's byte order.
bool IsTag(const uint8_t* p, const char (&tag)[5]) {
  const auto* t = reinterpret_cast<const uint8_t*>(tag);
  return std::memcmp(p, t, 4) == 0 ||
         (p[0] == t[3] && p[1] == t[2] && p[2] == t[1] && p[3] == t[0]);
}

struct MovieMapInfo {
  uint32_t MapData = 0, MapLength = 0;
  uint32_t KeyData = 0, KeyLength = 0;
  uint32_t CastData = 0, CastLength = 0;
};

struct ChunkRef {
  uint32_t length;
  uint32_t position;
  bool inside;  // the chunk's header and data lie inside the file
};

struct ClutLink {
  uint32_t section;
  uint32_t owner;
};

bool ChunkInside(uint64_t position, uint64_t length, uint64_t file_size) {
  return position + 8 + length <= file_size;
}

// Memory map entries 1 to N - 2 (the last one never), as the map's own length bounds them.
MovieMapInfo ScanMemoryMap(MovieFile& file, uint32_t m, bool be) {
  MovieMapInfo info;
  uint8_t len[4];
  if (!file.ReadAt(uint64_t{m} + 4, len, 4)) return info;
  const uint64_t limit = std::min<uint64_t>(uint64_t{m} + Load32(len, be), file.size());
  uint8_t e[20];
  uint64_t pos = uint64_t{m} + 52;
  if (!file.ReadAt(pos, e, 20)) return info;
  while (pos + 20 < limit) {
    const uint32_t length = Load32(e + 4, be), position = Load32(e + 8, be);
    const bool inside = ChunkInside(position, length, file.size());
    if (inside && IsTag(e, "mmap")) {
      info.MapData = position + 8;
      info.MapLength = length;
    } else if (inside && IsTag(e, "KEY*")) {
      info.KeyData = position + 8;
      info.KeyLength = length;
    } else if (inside && IsTag(e, "CAS*")) {
      if (info.CastData != 0) break;
      info.CastData = position + 8;
      info.CastLength = length;
    }
    pos += 20;
    if (file.Read(e, 20) != 20) break;
  }
  return info;
}

}  // namespace

// Builds one movie's list into a CastBitmapList; holds the temporary tables of the build.
struct CastListBuilder {
  const std::string& path;
  MovieFile& file;
  CastBitmapList& list;
  bool be;
  MovieMapInfo info;
  std::vector<uint8_t> cast;
  std::vector<ChunkRef> chunks;
  std::vector<ClutLink> links;
  size_t bitd_entries = 0;       // entries before the media members
  std::vector<uint32_t> owners;  // header section of each entry, for the member numbers
  // Header section -> section of its alpha mask, of its media chunk (the last key wins).
  std::unordered_map<uint32_t, uint32_t> alphas, media;

  void SetStart(uint64_t start) { list.movie_start_ = start; }
  // The list of an expanded Afterburner movie belongs to the compressed one in the file.
  static void Attach(CastBitmapList& l, const ExpandedMovie& x, uint64_t start) {
    l.movie_start_ = start;
    l.expanded_ = x.image;
    l.movie_end_ = x.end;
  }

  bool Allocate() {
    list.block_ = lm_block_alloc(kCastListCapacity * sizeof(CastBitmapEntry));
    if (!list.block_) return false;
    list.entries_ = static_cast<CastBitmapEntry*>(lm_block_lock(list.block_));
    list.big_endian_ = be;
    return true;
  }

  int ReadFailed() {
    ReportMovieError(mvReadError, path, false);
    return mvListFailed;
  }

  int Build() {
    if (info.CastLength == 0) return mvListFailed;
    cast.resize(std::min(info.CastLength, kMaxCastTableBytes) & ~3u);
    if (!file.ReadAt(info.CastData, cast.data(), cast.size())) return ReadFailed();
    if (!ReadChunkRefs() || !ReadKeys()) return ReadFailed();
    bitd_entries = list.count_;
    AddMediaMembers();
    ReadHeaders();
    LinkPalettes();
    return mvOk;
  }

  bool ReadChunkRefs() {
    const uint32_t n = info.MapLength < 24 ? 0 : (info.MapLength - 24) / 20;
    chunks.reserve(std::min(n, kMaxMapEntries));
    const uint64_t end = uint64_t{info.MapData} + info.MapLength;
    uint64_t pos = uint64_t{info.MapData} + 24;
    uint8_t e[20];
    if (!file.ReadAt(pos, e, 20)) return false;
    while (pos + 20 < end && chunks.size() < kMaxMapEntries) {
      const uint32_t length = Load32(e + 4, be), position = Load32(e + 8, be);
      chunks.push_back({length, position, ChunkInside(position, length, file.size())});
      pos += 20;
      if (file.Read(e, 20) != 20) return false;
    }
    return true;
  }

  // Key table: u16 entry size, u16 header size, u32 allocated slots, u32 used slots, then
  // 12-byte entries. Slots past the used count are left over from earlier saves: read as members
  // they list one member many times over.
  bool ReadKeys() {
    if (info.KeyLength < 24) return true;
    const uint64_t end = uint64_t{info.KeyData} + info.KeyLength - 12;
    uint64_t pos = uint64_t{info.KeyData} + 12;
    uint8_t head[12];
    if (!file.ReadAt(info.KeyData, head, 12)) return false;
    const uint32_t used = Load32(head + 8, be);
    uint8_t k[12];
    if (!file.ReadAt(pos, k, 12)) return false;
    for (uint32_t slot = 0; pos + 12 < end && slot < used; ++slot) {
      ExamineKey(Load32(k, be), Load32(k + 4, be), k + 8);
      pos += 12;
      if (file.Read(k, 12) != 12) return false;
    }
    return true;
  }

  bool Usable(uint32_t index) const { return index < chunks.size() && chunks[index].inside; }

  // Lists the member of header chunk `o` with its picture data in chunk `s`.
  void Append(uint32_t s, uint32_t o) {
    CastBitmapEntry& e = list.entries_[list.count_++];
    e.HeaderPos = chunks[o].position;
    e.HeaderLen = chunks[o].length;
    e.BitmapPos = chunks[s].position;
    e.BitmapLen = chunks[s].length;
    owners.push_back(o);
  }

  void ExamineKey(uint32_t s, uint32_t o, const uint8_t* code) {
    if (IsTag(code, "BITD")) {
      // A full list stops appending: the first 8192 members are kept.
      if (!Usable(s) || !Usable(o) || list.count_ >= kCastListCapacity) return;
      Append(s, o);
    } else if (IsTag(code, "CLUT")) {
      if (links.size() < kClutLinkCapacity) links.push_back({s, o});
    } else if (IsTag(code, "ALFA") && Usable(s) && alphas.size() < kCastListCapacity) {
      alphas[o] = s;
    } else if (IsTag(code, "ediM") && Usable(s) && Usable(o) && media.size() < kCastListCapacity) {
      media[o] = s;
    }
  }

  // Members that have a media chunk but no "BITD" are listed by their media chunk.
  void AddMediaMembers() {
    std::vector<std::pair<uint32_t, uint32_t>> only;
    for (const auto& [o, s] : media)
      if (std::find(owners.begin(), owners.end(), o) == owners.end()) only.emplace_back(o, s);
    std::sort(only.begin(), only.end());  // in the order of their headers, as saved
    for (const auto& [o, s] : only) {
      if (list.count_ >= kCastListCapacity) break;
      Append(s, o);
    }
  }

  MemberChunks ChunksOf(uint32_t owner, bool media_only) const {
    MemberChunks c;
    if (const auto a = alphas.find(owner); a != alphas.end()) {
      c.AlphaPos = chunks[a->second].position;
      c.AlphaLen = chunks[a->second].length;
    }
    if (const auto m = media.find(owner); m != media.end()) {
      c.MediaPos = chunks[m->second].position;
      c.MediaLen = chunks[m->second].length;
    }
    c.media_only = media_only;
    return c;
  }

  void ReadHeaders() {
    for (size_t i = 0; i < list.count_; ++i) {
      CastBitmapEntry& e = list.entries_[i];
      if (!ReadHeader(e)) {
        e.BitmapLen = 0;
        e.PaletteMember = 0;
      }
    }
  }

  // Member header chunk, at P (offsets from P; data starts at P + 8):
  //   +8  u8[4]  00 00 00 01 (or 00 00 01 00): extended layout, otherwise short
  //   short:     +16 row bytes | colour flag 0x8000, +18 top, +20 left, +22 bottom, +24 right,
  //              +38 depth, +40 palette number (depth and palette only with the colour flag)
  //   extended:  +14 u16 I, record at P + 20 + I (22 bytes, or 28 with the colour flag):
  //              +0 row bytes | flag, +2 top, +4 left, +6 bottom, +8 right, +23 depth,
  //              +26 palette number
  bool ReadHeader(CastBitmapEntry& e) {
    uint8_t h[42] = {};
    const size_t n = static_cast<size_t>(std::min<uint64_t>(42, uint64_t{e.HeaderLen} + 8));
    if (n < 12 || !file.ReadAt(e.HeaderPos, h, n)) return false;
    const bool extended =
        h[8] == 0 && h[9] == 0 && ((h[10] == 0 && h[11] == 1) || (h[10] == 1 && h[11] == 0));
    return extended ? ReadExtended(e, h, n) : ReadShort(e, h, n);
  }

  bool ReadShort(CastBitmapEntry& e, const uint8_t* h, size_t n) {
    if (n < 18) return false;
    const bool colour = (h[16] & 0x80) != 0;
    if (n < (colour ? 42u : 26u)) return false;
    SetGeometry(e, h + 16);
    e.Depth = colour ? Be16(h + 38) : 1;
    e.PaletteMember = colour ? Be16(h + 40) : 0;
    return true;
  }

  bool ReadExtended(CastBitmapEntry& e, const uint8_t* h, size_t n) {
    if (n < 16) return false;
    const uint32_t skip = Be16(h + 14);
    const uint64_t at = uint64_t{e.HeaderPos} + 20 + skip;
    uint8_t r[28] = {};
    if (12 + uint64_t{skip} + 2 > e.HeaderLen || !file.ReadAt(at, r, 2)) return false;
    const bool colour = (r[0] & 0x80) != 0;
    const uint32_t size = colour ? 28 : 22;
    if (12 + uint64_t{skip} + size > e.HeaderLen || !file.ReadAt(at, r, size)) return false;
    SetGeometry(e, r);
    e.Depth = colour ? r[23] : 1;
    e.PaletteMember = colour ? Be16(r + 26) : 0;
    return true;
  }

  // Row bytes and the rectangle top, left, bottom, right, as both layouts store them.
  static void SetGeometry(CastBitmapEntry& e, const uint8_t* g) {
    e.RowBytes = Be16(g) & 0x7FFF;
    e.Height = static_cast<uint16_t>(Be16(g + 6) - Be16(g + 2));
    e.Width = static_cast<uint16_t>(Be16(g + 8) - Be16(g + 4));
  }

  void LinkPalettes() {
    const size_t members = cast.size() / 4;
    for (size_t i = 0; i < list.count_; ++i) {
      CastBitmapEntry& e = list.entries_[i];
      const int16_t p = PaletteId(e);
      if (p <= 0 || static_cast<size_t>(p) > members) continue;
      const uint32_t owner = Be32(&cast[4 * (p - 1)]);
      for (const ClutLink& link : links) {
        if (link.owner != owner || !Usable(link.section)) continue;
        e.ClutPos = chunks[link.section].position;
        e.ClutLen = chunks[link.section].length;
      }
    }
  }

  // Member number of each header section: the first cast table element naming it.
  std::unordered_map<uint32_t, uint32_t> MemberNumbers() const {
    std::unordered_map<uint32_t, uint32_t> numbers;
    for (size_t j = 0; j + 3 < cast.size(); j += 4)
      numbers.emplace(Be32(&cast[j]), static_cast<uint32_t>(j / 4 + 1));
    return numbers;
  }

  // Drops members not larger than the minimum in both directions (and those whose header
  // failed), keeping the order of the rest.
  void Filter(CastSizeFilter f) {
    const std::unordered_map<uint32_t, uint32_t> numbers = MemberNumbers();
    size_t kept = 0;
    for (size_t i = 0; i < list.count_; ++i) {
      CastBitmapEntry e = list.entries_[i];
      if (e.Height <= f.min_height || e.Width <= f.min_width) e.BitmapLen = 0;
      if (e.BitmapLen == 0) continue;
      list.entries_[kept] = e;
      const auto n = numbers.find(owners[i]);
      list.members_.push_back(n == numbers.end() ? 0 : n->second);
      list.chunks_.push_back(ChunksOf(owners[i], i >= bitd_entries));
      ++kept;
    }
    for (size_t i = kept; i < list.count_; ++i) list.entries_[i] = CastBitmapEntry{};
    list.count_ = kept;
  }
};

CastBitmapList::CastBitmapList(CastBitmapList&& other) noexcept {
  *this = std::move(other);
}

CastBitmapList& CastBitmapList::operator=(CastBitmapList&& other) noexcept {
  if (this != &other) {
    Reset();
    block_ = std::exchange(other.block_, nullptr);
    entries_ = std::exchange(other.entries_, nullptr);
    count_ = std::exchange(other.count_, 0);
    members_ = std::move(other.members_);
    chunks_ = std::move(other.chunks_);
    big_endian_ = other.big_endian_;
    movie_start_ = other.movie_start_;
    expanded_ = std::move(other.expanded_);
    movie_end_ = other.movie_end_;
  }
  return *this;
}

void CastBitmapList::Reset() {
  if (block_) lm_block_unlock(block_);
  lm_block_free(block_);
  block_ = nullptr;
  entries_ = nullptr;
  count_ = 0;
  members_.clear();
  chunks_.clear();
  expanded_.reset();
  movie_end_ = 0;
}

MovieFile& MemberFile(const CastBitmapList& list, MovieFile& file, MovieFile& scratch) {
  if (!list.afterburner()) return file;
  scratch.OpenBytes(list.expanded());
  return scratch;
}

int ReportMovieError(int code, const std::string& path, bool quiet) {
  if (quiet) return code;
  std::string text;
  auto with_path = [&](const char* format) {
    const std::string f = Tr(format);
    const size_t at = f.find("%s");
    return f.substr(0, at) + path + f.substr(at + 2);
  };
  switch (code) {
    case mvOpenFailed:
      text = with_path(kOpenFailedFormat);
      break;
    case mvNoMemory:
      text = kNoMemoryText;
      break;
    case mvNotMovie:
      text = with_path(kNotMovieFormat);
      break;
    case mvListFailed:
      return code;
    default:
      text = kReadErrorText;
      break;
  }
  lm_message_box(text.c_str(), kMovieErrorCaption, LM_MB_OK | LM_MB_ICONWARNING);
  return code;
}

namespace {

int ReadAfterburner(const std::string& path, MovieFile& file, CastBitmapList& list, bool quiet,
                    CastSizeFilter filter, uint64_t start);

int ReadCastListUnguarded(const std::string& path, MovieFile& file, CastBitmapList& list,
                          bool quiet, CastSizeFilter filter) {
  list.Reset();
  const uint64_t start = file.Tell();
  uint8_t h[28];
  if (file.ReadAt(start, h, 12) && IsAfterburnerHeader(h))
    return ReadAfterburner(path, file, list, quiet, filter, start);
  if (!file.ReadAt(start, h, 28) || !IsTag(h, "RIFX") || !IsTag(h + 12, "imap"))
    return ReportMovieError(mvNotMovie, path, quiet);
  const bool be = h[0] == 'R';

  CastListBuilder b{path, file, list, be, {}, {}, {}, {}, {}, {}, {}, {}};
  if (!b.Allocate()) return ReportMovieError(mvNoMemory, path, false);
  b.SetStart(start);
  b.info = ScanMemoryMap(file, Load32(h + 24, be), be);
  if (b.info.MapData == 0 || b.info.KeyData == 0) {
    if (!quiet) lm_message_box(kNoMapText, kPlainCaption, LM_MB_OK);
    return mvNotMovie;
  }
  if (const int r = b.Build(); r != mvOk) return r;
  b.Filter(filter);
  return mvOk;
}

int ReadAfterburner(const std::string& path, MovieFile& file, CastBitmapList& list, bool quiet,
                    CastSizeFilter filter, uint64_t start) {
  ExpandedMovie x;
  if (!ExpandAfterburner(file, start, x)) return ReportMovieError(mvNotMovie, path, quiet);
  MovieFile image;
  image.OpenBytes(x.image);
  const int r = ReadCastListUnguarded(path, image, list, quiet, filter);
  CastListBuilder::Attach(list, x, start);
  return r;
}

}  // namespace

int ReadCastList(const std::string& path, MovieFile& file, CastBitmapList& list, bool quiet,
                 CastSizeFilter filter) {
  int r = mvListFailed;
  try {
    r = ReadCastListUnguarded(path, file, list, quiet, filter);
  } catch (const std::bad_alloc&) {
    r = mvListFailed;
  }
  // A failed list is never half used.
  if (r != mvOk) list.Reset();
  return r;
}
