/* The language of every text the user sees: Japanese under a Japanese locale, English under any
 * other (C included), chosen once from the environment as gettext would. Plain C, so that the
 * message boxes of every module and of the GIF library speak it too. */
#ifndef LUMORA_PLATFORM_UI_LANGUAGE_H
#define LUMORA_PLATFORM_UI_LANGUAGE_H

#ifdef __cplusplus
extern "C" {
#endif

enum { LM_LANGUAGE_JAPANESE = 0, LM_LANGUAGE_ENGLISH = 1 };

/* The language for these values of LANGUAGE, LC_ALL, LC_MESSAGES and LANG (NULL or "" for
 * unset). The first set one of LC_ALL, LC_MESSAGES, LANG names the locale; under C or POSIX
 * LANGUAGE is ignored, otherwise its first "ja" or "en" entry decides. */
int lm_language_from(const char* language, const char* lc_all, const char* lc_messages,
                     const char* lang);

/* The language of this process, from its environment at the first call. */
int lm_ui_language(void);

/* `text` in the user's language: the English catalogue's translation under English (the text
 * itself when the catalogue lacks it or is not installed), the text itself under Japanese.
 * The result lives as long as the process or `text`. */
const char* lm_translate(const char* text);

#ifdef __cplusplus
}
#endif

#endif
