#include "platform/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/atomic_write.h"
#include "platform/open_file.h"
#include "platform/path_split.h"
#include "platform/text_codec.h"

namespace {

// Larger files are not settings files; they are neither read nor overwritten.
constexpr size_t kMaxFileBytes = size_t{16} << 20;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char FoldAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// UTF-8 bytes of non-ASCII characters are all >= 0x80, so folding never touches them.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

bool IsQuote(char c) {
  return c == '"' || c == '\'';
}

bool HasQuotePair(std::string_view v) {
  return v.size() >= 2 && IsQuote(v.front()) && v.back() == v.front();
}

std::string_view Unquote(std::string_view v) {
  return HasQuotePair(v) ? v.substr(1, v.size() - 2) : v;
}

enum class LineKind { kOther, kSection, kKey };

// The two encodings of a settings file: CP932, or UTF-8 after a byte-order mark when CP932
// cannot hold some text of it.
enum class FileEncoding { kCp932, kUtf8 };
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

struct Line {
  std::string raw;  // the line's bytes in `encoding`, without the line end
  FileEncoding encoding = FileEncoding::kCp932;
  LineKind kind = LineKind::kOther;
  bool matchable = false;  // false when the line is not valid in its encoding
  std::string text;        // UTF-8 text of the whole line, when matchable
  std::string name;        // UTF-8 section name or key
  std::string value;       // UTF-8 value as it reads back
};

using Lines = std::vector<Line>;

// Well-formed UTF-8 only: no overlong forms, surrogates or code points past U+10FFFF.
bool ValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 0 : c < 0xC2 ? 9 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : c < 0xF5 ? 3 : 9;
    if (n == 9 || s.size() - i <= n) return false;
    uint32_t cp = n == 0 ? c : c & (0x3Fu >> n);
    for (size_t k = 1; k <= n; ++k) {
      const auto t = static_cast<unsigned char>(s[i + k]);
      if ((t & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (t & 0x3Fu);
    }
    if ((n == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    i += n + 1;
  }
  return true;
}

Line ParseLine(std::string raw, FileEncoding encoding, Cp932Codec& codec) {
  Line line;
  line.raw = std::move(raw);
  line.encoding = encoding;
  std::optional<std::string> text;
  if (encoding == FileEncoding::kCp932) {
    text = codec.ToUtf8(line.raw);
  } else if (ValidUtf8(line.raw)) {
    text = line.raw;
  }
  line.matchable = text.has_value();
  if (text) line.text = *text;
  const std::string_view t = Trim(text ? std::string_view(line.text) : std::string_view(line.raw));
  if (t.empty() || t.front() == ';') return line;
  if (t.front() == '[') {
    const size_t close = t.rfind(']');
    if (close == std::string_view::npos) return line;
    line.kind = LineKind::kSection;
    line.name = Trim(t.substr(1, close - 1));
    return line;
  }
  const size_t eq = t.find('=');
  if (!line.matchable || eq == std::string_view::npos) return line;
  line.name = Trim(t.substr(0, eq));
  if (line.name.empty()) return line;
  line.kind = LineKind::kKey;
  line.value = Unquote(Trim(t.substr(eq + 1)));
  return line;
}

enum class ReadStatus { kOk, kMissing, kFailed };

ReadStatus ReadFileBytes(const std::string& path, std::string& bytes) {
  const int fd = lm_open_regular(path.c_str());
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR ? ReadStatus::kMissing : ReadStatus::kFailed;
  ReadStatus status = ReadStatus::kFailed;
  bytes.clear();
  char chunk[65536];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || bytes.size() + static_cast<size_t>(n) > kMaxFileBytes) break;
    if (n == 0) {
      status = ReadStatus::kOk;
      break;
    }
    bytes.append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  return status;
}

// Splits the bytes into lines; a byte-order mark at the start makes the whole file UTF-8.
void ParseBytes(std::string_view bytes, Cp932Codec& codec, Lines& lines) {
  lines.clear();
  const bool utf8 = bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom;
  const FileEncoding encoding = utf8 ? FileEncoding::kUtf8 : FileEncoding::kCp932;
  size_t start = utf8 ? kUtf8Bom.size() : 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    size_t stop = end;
    if (stop > start && bytes[stop - 1] == '\r') --stop;
    lines.push_back(ParseLine(std::string(bytes.substr(start, stop - start)), encoding, codec));
    start = end + 1;
  }
}

// Missing files load as empty; false when the file exists but cannot be read.
bool LoadLines(const std::string& path, Cp932Codec& codec, Lines& lines) {
  std::string bytes;
  const ReadStatus status = ReadFileBytes(path, bytes);
  if (status == ReadStatus::kFailed) return false;
  ParseBytes(bytes, codec, lines);
  return true;
}

// [header, end) of every section with this name, in file order.
std::vector<std::pair<size_t, size_t>> SectionRanges(const Lines& lines, std::string_view section) {
  std::vector<std::pair<size_t, size_t>> ranges;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind != LineKind::kSection) continue;
    if (!ranges.empty() && ranges.back().second == lines.size()) ranges.back().second = i;
    if (lines[i].matchable && SameName(lines[i].name, section))
      ranges.emplace_back(i, lines.size());
  }
  return ranges;
}

bool IsKey(const Line& line, std::string_view key) {
  return line.kind == LineKind::kKey && SameName(line.name, key);
}

const Line* FindKey(const Lines& lines, std::string_view section, std::string_view key) {
  for (const auto& [header, end] : SectionRanges(lines, section))
    for (size_t i = header + 1; i < end; ++i)
      if (IsKey(lines[i], key)) return &lines[i];
  return nullptr;
}

// ---- Writing ----

bool HasBreak(std::string_view s) {
  return s.find_first_of(std::string_view("\r\n\0", 3)) != s.npos;
}

bool ValidName(std::string_view s) {
  return !s.empty() && Trim(s) == s && !HasBreak(s);
}

bool ValidKey(std::string_view key) {
  return ValidName(key) && key.find('=') == key.npos && key.front() != ';' && key.front() != '[';
}

// Quotes keep outer blanks, and outer quotes of the value itself, through a read.
std::string QuoteIfNeeded(std::string_view value) {
  if (value.empty() || (!IsBlank(value.front()) && !IsBlank(value.back()) && !HasQuotePair(value)))
    return std::string(value);
  // Appended, not "literal" + string: GCC 12 reports a false overlap there (GCC bug 105651).
  std::string quoted(1, '"');
  quoted.append(value).push_back('"');
  return quoted;
}

// A new line, held as UTF-8 until the file's encoding is chosen when it is saved.
Line MakeLine(std::string text, LineKind kind, std::string_view name, std::string_view value) {
  Line line;
  line.raw = text;
  line.encoding = FileEncoding::kUtf8;
  line.text = std::move(text);
  line.kind = kind;
  line.matchable = true;
  line.name = name;
  line.value = value;
  return line;
}

// A key line ready to insert, or nothing when the key or the value is not valid UTF-8.
std::optional<Line> EncodeKeyLine(std::string_view key, std::string_view value) {
  if (!ValidUtf8(key) || !ValidUtf8(value)) return std::nullopt;
  return MakeLine(std::string(key) + "=" + QuoteIfNeeded(value), LineKind::kKey, key, value);
}

std::optional<Line> EncodeHeader(std::string_view section) {
  if (!ValidUtf8(section)) return std::nullopt;
  std::string header(1, '[');  // appended for GCC bug 105651, as in QuoteIfNeeded
  header.append(section).push_back(']');
  return MakeLine(std::move(header), LineKind::kSection, section, "");
}

void AppendSection(Lines& lines, Line header, std::vector<Line> keys) {
  // A blank line between sections, as the window system writes them.
  if (!lines.empty() && !Trim(lines.back().raw).empty())
    lines.push_back(MakeLine("", LineKind::kOther, "", ""));
  lines.push_back(std::move(header));
  for (auto& k : keys) lines.push_back(std::move(k));
}

bool RemoveSections(Lines& lines, std::string_view section) {
  const auto ranges = SectionRanges(lines, section);
  for (auto it = ranges.rbegin(); it != ranges.rend(); ++it)
    lines.erase(lines.begin() + static_cast<ptrdiff_t>(it->first),
                lines.begin() + static_cast<ptrdiff_t>(it->second));
  return !ranges.empty();
}

bool RemoveKey(Lines& lines, std::string_view section, std::string_view key) {
  bool removed = false;
  const auto ranges = SectionRanges(lines, section);
  for (auto it = ranges.rbegin(); it != ranges.rend(); ++it) {
    for (size_t i = it->second; i-- > it->first + 1;) {
      if (!IsKey(lines[i], key)) continue;
      lines.erase(lines.begin() + static_cast<ptrdiff_t>(i));
      removed = true;
    }
  }
  return removed;
}

// Replaces the first occurrence of the key, or adds it after the section's last key.
bool SetKey(Lines& lines, std::string_view section, Line header, Line key_line) {
  const auto ranges = SectionRanges(lines, section);
  if (ranges.empty()) {
    AppendSection(lines, std::move(header), {std::move(key_line)});
    return true;
  }
  for (const auto& [first, end] : ranges) {
    for (size_t i = first + 1; i < end; ++i) {
      if (!IsKey(lines[i], key_line.name)) continue;
      if (lines[i].value == key_line.value) return false;
      lines[i] = std::move(key_line);
      return true;
    }
  }
  size_t at = ranges.front().first + 1;
  for (size_t i = at; i < ranges.front().second; ++i)
    if (lines[i].kind == LineKind::kKey) at = i + 1;
  lines.insert(lines.begin() + static_cast<ptrdiff_t>(at), std::move(key_line));
  return true;
}

// Holds an exclusive lock on a folder, so that two writers of files in it never interleave
// their read-modify-write. Best effort: where folders cannot be locked, writes go unlocked.
class FolderLock {
 public:
  explicit FolderLock(const std::string& dir)
      : fd_(open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    while (fd_ >= 0 && flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~FolderLock() {
    if (fd_ >= 0) close(fd_);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_;
};

// The settings file is written through its link, unlike the pictures: people link their
// settings into a dotfiles folder, and the link must stay. A dangling link gets its file made.
std::string ResolveTarget(const std::string& file) {
  return FollowLinks(file);
}

// The line in `encoding`: its own bytes when it is in it already (so that unchanged lines stay
// byte for byte, and lines that were not valid text are kept as they were).
std::optional<std::string> LineBytes(const Line& line, FileEncoding encoding, Cp932Codec& codec) {
  if (line.encoding == encoding || !line.matchable) return line.raw;
  if (encoding == FileEncoding::kUtf8) return line.text;
  return codec.ToCp932(line.text);
}

// Two lines that agree here give a reader the same sections, keys and values.
bool SameReading(const Line& a, const Line& b) {
  return a.kind == b.kind && a.matchable == b.matchable && a.name == b.name && a.value == b.value &&
         (a.matchable ? a.text == b.text : a.raw == b.raw);
}

// The file in `encoding`, or nothing when some line cannot be written in it or would read
// otherwise from it: lines that were not valid text keep their bytes, and those bytes may be
// valid, with another meaning, in the other encoding.
std::optional<std::string> EncodeFile(const Lines& lines, FileEncoding encoding,
                                      Cp932Codec& codec) {
  std::string bytes(encoding == FileEncoding::kUtf8 ? kUtf8Bom : "");
  for (const Line& line : lines) {
    const std::optional<std::string> b = LineBytes(line, encoding, codec);
    if (!b) return std::nullopt;
    bytes += *b + "\r\n";
  }
  if (bytes.size() > kMaxFileBytes) return std::nullopt;
  Lines back;
  ParseBytes(bytes, codec, back);
  if (!std::equal(lines.begin(), lines.end(), back.begin(), back.end(), SameReading))
    return std::nullopt;
  return bytes;
}

// CP932 when it holds every line, so that files stay readable by the older program; otherwise
// the whole file as UTF-8 after a byte-order mark. Nothing when neither reads back the same:
// the write is refused rather than lose or change what the file holds.
std::optional<std::string> FileBytes(const Lines& lines, Cp932Codec& codec) {
  for (const FileEncoding encoding : {FileEncoding::kCp932, FileEncoding::kUtf8})
    if (std::optional<std::string> bytes = EncodeFile(lines, encoding, codec)) return bytes;
  return std::nullopt;
}

// The file is whole at every moment: the old one until the rename, the new one after it.
bool SaveLines(const std::string& target, const std::string& bytes) {
  return WriteFileAtomically(target, [&](std::FILE* file) {
           return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
         }) == AtomicWriteResult::kOk;
}

// Loads, edits and saves the file under the folder lock. `edit` returns whether it changed
// anything; an unchanged file is not rewritten.
template <typename Edit>
bool ModifyFile(const std::string& file, Cp932Codec& codec, Edit edit) {
  const std::string target = ResolveTarget(file);
  FolderLock lock(SplitPath(target).dir);
  Lines lines;
  if (!LoadLines(target, codec, lines)) return false;
  if (!edit(lines)) return true;
  const std::optional<std::string> bytes = FileBytes(lines, codec);
  return bytes && SaveLines(target, *bytes);
}

}  // namespace

int ParseProfileInt(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) <= ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  uint32_t base = 10;
  if (text.substr(i, 2) == "0x") {
    base = 16;
    i += 2;
  }
  uint32_t total = 0;
  for (; i < text.size(); ++i) {
    const char c = FoldAscii(text[i]);
    const uint32_t digit = c >= '0' && c <= '9'   ? static_cast<uint32_t>(c - '0')
                           : c >= 'a' && c <= 'f' ? static_cast<uint32_t>(c - 'a' + 10)
                                                  : 99;
    if (digit >= base) break;
    total = total * base + digit;  // wraps as the window system's 32-bit parse does
  }
  return static_cast<int>(negative ? 0u - total : total);
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int default_value,
                         const std::string& file) {
  Cp932Codec codec;
  Lines lines;
  if (!LoadLines(file, codec, lines)) return default_value;
  const Line* line = FindKey(lines, section, key);
  return line && !line->value.empty() ? ParseProfileInt(line->value) : default_value;
}

size_t GetPrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view default_value, std::string& out, size_t size,
                               const std::string& file) {
  Cp932Codec codec;
  Lines lines;
  const Line* line = LoadLines(file, codec, lines) ? FindKey(lines, section, key) : nullptr;
  std::string_view value = default_value;
  if (line) {
    value = line->value;
  } else {
    while (!value.empty() && IsBlank(value.back())) value.remove_suffix(1);
  }
  if (size == 0) {
    out.clear();
    return 0;
  }
  size_t n = std::min(value.size(), size - 1);
  // Never end inside a UTF-8 sequence.
  if (n < value.size())
    while (n > 0 && (static_cast<unsigned char>(value[n]) & 0xC0) == 0x80) --n;
  out.assign(value.substr(0, n));
  return n;
}

bool WritePrivateProfileString(std::string_view section, std::optional<std::string_view> key,
                               std::optional<std::string_view> value, const std::string& file) {
  if (!ValidName(section) || (key && !ValidKey(*key)) || (value && HasBreak(*value))) return false;
  Cp932Codec codec;
  if (!key) return ModifyFile(file, codec, [&](Lines& l) { return RemoveSections(l, section); });
  if (!value) return ModifyFile(file, codec, [&](Lines& l) { return RemoveKey(l, section, *key); });
  std::optional<Line> header = EncodeHeader(section);
  std::optional<Line> key_line = EncodeKeyLine(*key, *value);
  if (!header || !key_line) return false;
  return ModifyFile(file, codec, [&](Lines& l) {
    return SetKey(l, section, std::move(*header), std::move(*key_line));
  });
}

std::vector<ProfileEntry> GetPrivateProfileSection(std::string_view section,
                                                   const std::string& file) {
  Cp932Codec codec;
  Lines lines;
  std::vector<ProfileEntry> entries;
  if (!LoadLines(file, codec, lines)) return entries;
  for (const auto& [header, end] : SectionRanges(lines, section))
    for (size_t i = header + 1; i < end; ++i)
      if (lines[i].kind == LineKind::kKey) entries.emplace_back(lines[i].name, lines[i].value);
  return entries;
}

bool WritePrivateProfileSection(std::string_view section, const std::vector<ProfileEntry>& entries,
                                const std::string& file) {
  if (!ValidName(section)) return false;
  Cp932Codec codec;
  std::optional<Line> header = EncodeHeader(section);
  std::vector<Line> keys;
  for (const auto& [key, value] : entries) {
    if (!ValidKey(key) || HasBreak(value)) return false;
    std::optional<Line> line = EncodeKeyLine(key, value);
    if (!line) return false;
    keys.push_back(std::move(*line));
  }
  if (!header) return false;
  return ModifyFile(file, codec, [&](Lines& l) {
    const bool removed = RemoveSections(l, section);
    if (keys.empty()) return removed;
    AppendSection(l, std::move(*header), std::move(keys));
    return true;
  });
}
