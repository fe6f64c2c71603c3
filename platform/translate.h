// The user's language for C++ code: the program's texts stay Japanese literals in each module's
// texts header; what the user sees passes through Tr().
#pragma once

#include "platform/ui_language.h"

// `text` in the user's language (see lm_translate).
inline const char* Tr(const char* text) {
  return lm_translate(text);
}

inline bool UiIsJapanese() {
  return lm_ui_language() == LM_LANGUAGE_JAPANESE;
}
