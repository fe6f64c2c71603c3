// Conversion between our UTF-8 strings and the Japanese code page 932 of the settings file.
// Conversions are exact or fail: a character the other side cannot hold is never replaced.
#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

// One pair of converters, for many conversions in a row; not shared between threads.
class Cp932Codec {
 public:
  Cp932Codec();
  ~Cp932Codec();
  Cp932Codec(const Cp932Codec&) = delete;
  Cp932Codec& operator=(const Cp932Codec&) = delete;

  // Empty when `text` is not valid in the source encoding or has no equivalent in the target.
  std::optional<std::string> ToUtf8(std::string_view cp932);
  std::optional<std::string> ToCp932(std::string_view utf8);

 private:
  iconv_t to_utf8_;
  iconv_t to_cp932_;
};

// Single conversions.
std::optional<std::string> Cp932ToUtf8(std::string_view cp932);
std::optional<std::string> Utf8ToCp932(std::string_view utf8);
