#include "platform/text_codec.h"

#include <cerrno>

namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

bool IsAscii(std::string_view text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

std::optional<std::string> Convert(iconv_t cd, std::string_view in) {
  // ASCII is the same in both encodings, and it is most of what the settings file holds.
  if (IsAscii(in)) return std::string(in);
  if (cd == kNoConverter) return std::nullopt;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  // Neither direction grows a character beyond 3 bytes per input byte, plus shift states.
  std::string out(in.size() * 3 + 8, '\0');
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  char* dst = out.data();
  size_t dst_left = out.size();
  if (iconv(cd, &src, &src_left, &dst, &dst_left) == static_cast<size_t>(-1)) return std::nullopt;
  // Without a transliteration suffix iconv refuses what it cannot map; this flushes the state.
  if (iconv(cd, nullptr, nullptr, &dst, &dst_left) == static_cast<size_t>(-1)) return std::nullopt;
  out.resize(out.size() - dst_left);
  return out;
}

}  // namespace

Cp932Codec::Cp932Codec()
    : to_utf8_(iconv_open("UTF-8", "CP932")), to_cp932_(iconv_open("CP932", "UTF-8")) {}

Cp932Codec::~Cp932Codec() {
  if (to_utf8_ != kNoConverter) iconv_close(to_utf8_);
  if (to_cp932_ != kNoConverter) iconv_close(to_cp932_);
}

std::optional<std::string> Cp932Codec::ToUtf8(std::string_view cp932) {
  return Convert(to_utf8_, cp932);
}

std::optional<std::string> Cp932Codec::ToCp932(std::string_view utf8) {
  // Some characters map onto the code of a look-alike (U+301C WAVE DASH becomes 81 60, which
  // reads back as U+FF5E): only a conversion that reads back unchanged counts.
  std::optional<std::string> cp932 = Convert(to_cp932_, utf8);
  if (!cp932) return cp932;
  const std::optional<std::string> back = Convert(to_utf8_, *cp932);
  if (!back || *back != utf8) return std::nullopt;
  return cp932;
}

std::optional<std::string> Cp932ToUtf8(std::string_view cp932) {
  return Cp932Codec().ToUtf8(cp932);
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
  return Cp932Codec().ToCp932(utf8);
}
