#include "movie/member_name.h"

#include <iconv.h>

#include <vector>

#include "platform/text_codec.h"

namespace {

constexpr uint32_t kMaxInfo = 64 * 1024;  // names are short; a huge section is damage
constexpr uint32_t kMaxEntries = 1024;

uint32_t Be32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}
uint16_t Be16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// Where the info section of a header chunk at `pos` lies. Member header chunk (offsets from
// the chunk's start; data from +8), numbers big-endian whatever the movie's order:
//   extended: +8 u32 type, +12 u32 info length, +16 u32 record length, +20 info, then record
//   short:    +8 u16 record length (its type byte included), +10 u32 info length, +14 u8 type
//             and the rest of the record, then info
bool InfoPlace(MovieFile& file, const CastBitmapEntry& e, uint64_t& at, uint32_t& len) {
  uint8_t h[12];
  if (e.HeaderLen < 12 || !file.ReadAt(uint64_t{e.HeaderPos} + 8, h, 12)) return false;
  const bool extended =
      h[0] == 0 && h[1] == 0 && ((h[2] == 0 && h[3] == 1) || (h[2] == 1 && h[3] == 0));
  uint64_t start;
  if (extended) {
    len = Be32(h + 4);
    start = 12;
  } else {
    len = Be32(h + 2);
    start = 6 + uint64_t{Be16(h)};
  }
  if (len == 0 || len > kMaxInfo || start + len > e.HeaderLen) return false;
  at = uint64_t{e.HeaderPos} + 8 + start;
  return true;
}

// The bytes through iconv from `from`; empty when a byte cannot be converted.
std::string Convert(std::string_view text, const char* from) {
  iconv_t cd = iconv_open("UTF-8", from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string out(text.size() * 4, '\0');
  char* in = const_cast<char*>(text.data());
  size_t in_left = text.size(), out_left = out.size();
  char* o = out.data();
  const size_t r = iconv(cd, &in, &in_left, &o, &out_left);
  iconv_close(cd);
  if (r == static_cast<size_t>(-1)) return {};
  out.resize(out.size() - out_left);
  return out;
}

std::string Decode(std::string_view raw, bool big_endian) {
  bool ascii = true;
  for (char c : raw) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return std::string(raw);
  if (std::optional<std::string> sjis = Cp932ToUtf8(raw)) return *sjis;
  return Convert(raw, big_endian ? "MACINTOSH" : "WINDOWS-1252");
}

}  // namespace

// Info section: +0 u32 offset of the entry table (from the section's start), ...; at that
// offset u16 count, count + 1 u32 entry offsets (from the end of the table), the entries.
// Entry 1 is the name: a length byte, then the characters.
std::string NameFromInfo(std::string_view info, bool big_endian) {
  const auto* p = reinterpret_cast<const uint8_t*>(info.data());
  const size_t n = info.size();
  if (n < 4) return {};
  const uint32_t table = Be32(p);
  if (table > n || n - table < 2) return {};
  const uint32_t count = Be16(p + table);
  if (count < 2 || count > kMaxEntries || (n - table - 2) / 4 < count + 1) return {};
  const uint64_t data = uint64_t{table} + 2 + 4 * (uint64_t{count} + 1);
  const uint64_t from = data + Be32(p + table + 2 + 4), to = data + Be32(p + table + 2 + 8);
  if (from >= to || to > n) return {};
  const uint8_t len = p[from];
  if (len == 0 || from + 1 + len > to) return {};
  std::string name = Decode(std::string_view(info.data() + from + 1, len), big_endian);
  // Control characters would break a label or a listing line.
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  return name;
}

std::string MemberName(MovieFile& file, const CastBitmapEntry& e, bool big_endian) {
  uint64_t at = 0;
  uint32_t len = 0;
  if (!InfoPlace(file, e, at, len)) return {};
  std::vector<char> info(len);
  if (!file.ReadAt(at, info.data(), len)) return {};
  return NameFromInfo(std::string_view(info.data(), info.size()), big_endian);
}
