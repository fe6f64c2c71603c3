#include "platform/text_codec.h"

#include <gtest/gtest.h>

namespace {

struct CodecCase {
  const char* utf8;
  std::string cp932;
};

TEST(Cp932Codec, ConvertsBothWaysByteForByte) {
  const CodecCase cases[] = {
      {"", ""},
      {"Slide Show", "Slide Show"},
      {"C:\\dir~", "C:\\dir~"},                                         // 0x5C and 0x7E stay ASCII
      {"画像ﾃﾞｨﾚｸﾄﾘ", "\x89\xe6\x91\x9c\xc3\xde\xa8\xda\xb8\xc4\xd8"},  // half-width kana
      {"画像ﾌｧｲﾙ２", "\x89\xe6\x91\x9c\xcc\xa7\xb2\xd9\x82\x51"},       // full-width digit
      {"表示順序", "\x95\x5c\x8e\xa6\x8f\x87\x8f\x98"},                 // a trail byte equal to '\'
      {"/写真/a.jpg", "/\x8e\xca\x90\x5e/a.jpg"},
  };
  Cp932Codec codec;
  for (const CodecCase& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(codec.ToCp932(c.utf8), c.cp932);
    EXPECT_EQ(codec.ToUtf8(c.cp932), c.utf8);
    EXPECT_EQ(Utf8ToCp932(c.utf8), c.cp932);
    EXPECT_EQ(Cp932ToUtf8(c.cp932), c.utf8);
  }
}

TEST(Cp932Codec, RefusesWhatTheOtherSideCannotHold) {
  Cp932Codec codec;
  // Emoji, accents, broken UTF-8, and look-alikes that would read back as another character:
  // U+301C WAVE DASH, U+00A2 CENT SIGN, U+2212 MINUS SIGN.
  for (const char* utf8 : {"😀.jpg", "/tmp/\xc3\xa9t\xc3\xa9", "\xff\xfe", "abc\xe3\x81",
                           "/写真\xe3\x80\x9c"
                           "2020",
                           "\xc2\xa2", "\xe2\x88\x92"}) {
    SCOPED_TRACE(utf8);
    EXPECT_FALSE(codec.ToCp932(utf8));
  }
  for (const char* cp932 : {"\x82", "ab\x89", "\x81\x20"}) {  // lead bytes without their trail
    SCOPED_TRACE(cp932);
    EXPECT_FALSE(codec.ToUtf8(cp932));
  }
  // A failure leaves the converter usable.
  EXPECT_EQ(codec.ToCp932("画像"), "\x89\xe6\x91\x9c");
}

}  // namespace
