// Member names from the info section: the entry table, the text encodings, and damage.
#include "movie/member_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An info section of a 20-byte header, then `count` entries of which entry 1 is `name` as a
// length byte and its characters.
std::string Info(const std::string& name, uint16_t count = 3) {
  std::string s(20, '\0');
  s[3] = 20;  // the table's offset
  s += static_cast<char>(count >> 8);
  s += static_cast<char>(count & 0xFF);
  const std::string entry1 = std::string(1, static_cast<char>(name.size())) + name;
  const uint32_t offsets[] = {0, 0, static_cast<uint32_t>(entry1.size())};
  for (uint16_t i = 0; i <= count; ++i) {
    const uint32_t v = i < 3 ? offsets[i] : static_cast<uint32_t>(entry1.size());
    for (int b = 3; b >= 0; --b) s += static_cast<char>(v >> (8 * b) & 0xFF);
  }
  return s + entry1;
}

TEST(MemberName, EntryOneInItsEncoding) {
  struct Case {
    std::string raw;
    bool big_endian;
    std::string expected;
  };
  const Case cases[] = {
      {"eater", true, "eater"},   {"\x83\x4C\x83\x83\x83\x89", false, "キャラ"},  // Shift_JIS
      {"caf\x8E", true, "café"},                                                  // Mac Roman
      {"caf\xE9", false, "café"},                                                 // Windows-1252
      {"a\tb", true, "a b"},  // no control character in a label
  };
  for (const Case& c : cases) EXPECT_EQ(NameFromInfo(Info(c.raw), c.big_endian), c.expected);
}

TEST(MemberName, DamageGivesNoName) {
  const std::string good = Info("Block1");
  EXPECT_EQ(NameFromInfo(good, true), "Block1");
  for (size_t cut = 0; cut < good.size(); ++cut)
    EXPECT_EQ(NameFromInfo(good.substr(0, cut), true), "") << cut;
  std::string huge = good;
  huge[20] = '\xFF';  // 65,000 entries in a section of 50 bytes
  EXPECT_EQ(NameFromInfo(huge, true), "");
  std::string far = good;
  far[3] = 120;  // a table past the section
  EXPECT_EQ(NameFromInfo(far, true), "");
  EXPECT_EQ(NameFromInfo(Info("", 3), true), "");
  EXPECT_EQ(NameFromInfo(Info("x", 1), true), "") << "no name entry";
}

}  // namespace
