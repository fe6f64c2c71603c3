/*
 * Turns arbitrary bytes into a quoted JSON string, copying whole UTF-8 sequences, replacing high
 * bytes that form none, and escaping quotes, backslashes and control characters.
 */
#include "tools/lumoraconv/json_text.h"

#include <cstdint>
#include <cstdio>

namespace {

// Length of the valid UTF-8 sequence at s[i], 0 when the bytes there are not one.
size_t Utf8Length(const std::string& s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t b = byte(i);
  size_t n = 0;
  uint32_t lowest = 0;
  // The range starts at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms; `lowest`
  // catches the longer overlong ones.
  if (b >= 0xC2 && b <= 0xDF) {
    n = 2, lowest = 0x80;
  } else if (b >= 0xE0 && b <= 0xEF) {
    n = 3, lowest = 0x800;
  } else if (b >= 0xF0 && b <= 0xF4) {
    n = 4, lowest = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  // The shift keeps the lead byte's payload: for E2 82 AC, n is 3, the mask is 0x0F and the result
  // is 0x20AC.
  uint32_t cp = b & (0x7Fu >> n);
  for (size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3Fu);
  }
  const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
  return cp < lowest || cp > 0x10FFFF || surrogate ? 0 : n;
}

}  // namespace

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<uint8_t>(text[i]);
    if (c >= 0x80) {
      const size_t n = Utf8Length(text, i);
      out += n ? text.substr(i, n) : std::string("\xEF\xBF\xBD");
      // A bad byte is skipped alone, so a valid sequence right after it is still found.
      i += n ? n : 1;
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
    ++i;
  }
  return out + "\"";
}
