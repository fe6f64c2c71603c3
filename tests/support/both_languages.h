// Tests run under a Japanese locale, and those of the texts again under English and C: they
// state each expected text in both languages and check the one of the run.
#pragma once

#include <string>

#include "platform/translate.h"

inline std::string InUiLanguage(const std::string& japanese, const std::string& english) {
  return UiIsJapanese() ? japanese : english;
}
