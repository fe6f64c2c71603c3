#include "platform/ui_language.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/message_box.h"
#include "platform/message_catalogue.h"
#include "tests/support/both_languages.h"
#include "tests/support/message_recorder.h"

namespace {

TEST(UiLanguage, FollowsTheLocaleAsGettextDoes) {
  constexpr int ja = LM_LANGUAGE_JAPANESE, en = LM_LANGUAGE_ENGLISH;
  const struct {
    const char *language, *lc_all, *lc_messages, *lang;
    int expected;
  } cases[] = {
      {nullptr, nullptr, nullptr, "ja_JP.UTF-8", ja},
      {nullptr, nullptr, nullptr, "ja", ja},
      {nullptr, nullptr, nullptr, "ja_JP.eucJP", ja},
      {nullptr, nullptr, nullptr, "en_US.UTF-8", en},
      {nullptr, nullptr, nullptr, "de_DE.UTF-8", en},
      {nullptr, nullptr, nullptr, "jam_JM", en},  // another language whose code starts "ja"
      {nullptr, nullptr, nullptr, nullptr, en},   // nothing set is C
      {nullptr, nullptr, nullptr, "C", en},
      {nullptr, "C.UTF-8", nullptr, "ja_JP.UTF-8", en},      // LC_ALL wins over LANG
      {nullptr, "", "ja_JP.UTF-8", "en_US.UTF-8", ja},       // empty counts as unset
      {nullptr, nullptr, "en_GB.UTF-8", "ja_JP.UTF-8", en},  // LC_MESSAGES over LANG
      {"ja", "C.UTF-8", nullptr, nullptr, en},               // C ignores LANGUAGE
      {"ja:en", nullptr, nullptr, "POSIX", en},
      {"en_GB:ja", nullptr, nullptr, "ja_JP.UTF-8", en},  // LANGUAGE over the locale
      {"de:ja", nullptr, nullptr, "de_DE.UTF-8", ja},     // its first entry we have decides
      {"fr:de", nullptr, nullptr, "ja_JP.UTF-8", ja},     // none we have: the locale decides
      {"", nullptr, nullptr, "ja_JP.UTF-8", ja},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lm_language_from(c.language, c.lc_all, c.lc_messages, c.lang), c.expected)
        << (c.language ? c.language : "-") << " " << (c.lc_all ? c.lc_all : "-") << " "
        << (c.lc_messages ? c.lc_messages : "-") << " " << (c.lang ? c.lang : "-");
  }
}

// A catalogue as msgfmt writes it: header, sorted key table, translation table, strings.
std::vector<unsigned char> MakeCatalogue(std::vector<std::pair<std::string, std::string>> entries,
                                         bool big_endian = false) {
  std::vector<unsigned char> out(20 + entries.size() * 16);
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      out[at + (big_endian ? 3 - i : i)] = static_cast<unsigned char>(v >> (8 * i));
  };
  const auto n = static_cast<uint32_t>(entries.size());
  put(0, 0x950412deu);
  put(8, n);
  put(12, 20);
  put(16, 20 + n * 8);
  for (int table = 0; table < 2; ++table) {
    for (uint32_t i = 0; i < n; ++i) {
      const std::string& s = table == 0 ? entries[i].first : entries[i].second;
      put(20 + table * n * 8 + i * 8, static_cast<uint32_t>(s.size()));
      put(20 + table * n * 8 + i * 8 + 4, static_cast<uint32_t>(out.size()));
      out.insert(out.end(), s.begin(), s.end());
      out.push_back(0);
    }
  }
  return out;
}

const char* Find(const std::vector<unsigned char>& mo, const char* text) {
  return lm_catalogue_find(mo.data(), mo.size(), text);
}

TEST(MessageCatalogue, FindsEveryKeyInEitherByteOrderAndNothingElse) {
  const std::vector<std::pair<std::string, std::string>> entries = {{"", "Header"},
                                                                    {"エラー", "Error"},
                                                                    {"エラー発生", "Error"},
                                                                    {"取消", "Cancel"},
                                                                    {"未訳", ""}};
  for (bool big : {false, true}) {
    const auto mo = MakeCatalogue(entries, big);
    EXPECT_STREQ(Find(mo, "エラー"), "Error");
    EXPECT_STREQ(Find(mo, "エラー発生"), "Error");
    EXPECT_STREQ(Find(mo, "取消"), "Cancel");
    EXPECT_EQ(Find(mo, "未訳"), nullptr);  // an empty translation is none
    EXPECT_EQ(Find(mo, ""), nullptr);      // the header is no text
    EXPECT_EQ(Find(mo, "エラ"), nullptr);
    EXPECT_EQ(Find(mo, "了解"), nullptr);
  }
}

TEST(MessageCatalogue, BrokenDataFindsNothing) {
  const auto good = MakeCatalogue({{"a", "A"}, {"b", "B"}});
  auto with = [&](size_t at, unsigned char v) {
    auto mo = good;
    mo[at] = v;
    return mo;
  };
  const std::vector<unsigned char> cases[] = {
      {},
      {good.begin(), good.begin() + 19},  // a header cut short
      with(0, 0),                         // magic
      with(6, 2),                         // a later major revision
      with(8, 0xff),                      // more strings than the tables hold
      with(12, 0xfc),                     // key table past the end
      with(32, 0x40),                     // key "b" past the end
      with(51, 0x7f),                     // translation of "b" far past the end
      with(44, 0x40),                     // translation of "b" running past the end
      {good.begin(), good.end() - 1},     // the last string without its NUL
  };
  for (const auto& mo : cases) {
    EXPECT_EQ(lm_catalogue_find(mo.data(), mo.size(), "b"), nullptr) << mo.size();
  }
  EXPECT_EQ(lm_catalogue_find(nullptr, 0, "a"), nullptr);
  EXPECT_STREQ(Find(good, "b"), "B");
}

// The built catalogue as this run's locale shows it, straight and through a message box.
TEST(UiLanguageTexts, MessageBoxesSpeakTheLocalesLanguage) {
  const struct {
    const char *japanese, *english;
  } cases[] = {
      {"エラー", "Error"},
      {"メモリが確保出来ません!!", "Out of memory!!"},
      {"Error!!", "Error!!"},  // English already, in both
  };
  MessageRecorder boxes;
  for (const auto& c : cases) {
    EXPECT_EQ(lm_translate(c.japanese), InUiLanguage(c.japanese, c.english));
    lm_message_box(c.japanese, c.japanese, LM_MB_OK);
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(boxes.boxes().back().text, InUiLanguage(c.japanese, c.english));
    EXPECT_EQ(boxes.boxes().back().caption, InUiLanguage(c.japanese, c.english));
  }
  EXPECT_STREQ(lm_translate("no such text"), "no such text");
}

}  // namespace
