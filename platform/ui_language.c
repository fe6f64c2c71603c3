/*
 * Picks the interface language from the environment once per process and, under English, loads the
 * message catalogue that texts are looked up in. lm_translate() goes through lm_ui_language()
 * first, whose pthread_once runs choose(), so the catalogue is in place before it is read. When
 * any step of finding or loading it fails, the pointer stays null and the size 0.
 */
#define _GNU_SOURCE
#include "platform/ui_language.h"

#include <limits.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/message_catalogue.h"
#include "platform/open_file.h"

/* Set by the build from the install layout: the locale folder relative to the programs. */
#ifndef LUMORA_LOCALE_FROM_BIN
#define LUMORA_LOCALE_FROM_BIN "../share/locale"
#endif

enum { kMaxCatalogueBytes = 16 << 20 };

static int is_set(const char* value) {
  return value && value[0];
}

/* The language part of a locale or LANGUAGE entry ("ja_JP.UTF-8" -> "ja"). */
static int language_is(const char* name, size_t length, const char* code) {
  const size_t n = strlen(code);
  /* The code must be followed by the end or a separator, so "ja" and "ja_JP" match but "jav" does
     not. An entry inside LANGUAGE is not terminated at `length`, hence the length tests. */
  return length >= n && strncmp(name, code, n) == 0 &&
         (length == n || strchr("_.@", name[n]) != NULL);
}

static int is_c_locale(const char* name) {
  return strcmp(name, "C") == 0 || strcmp(name, "POSIX") == 0 || strncmp(name, "C.", 2) == 0;
}

int lm_language_from(const char* language, const char* lc_all, const char* lc_messages,
                     const char* lang) {
  const char* locale = is_set(lc_all) ? lc_all : is_set(lc_messages) ? lc_messages : lang;
  if (!is_set(locale) || is_c_locale(locale)) return LM_LANGUAGE_ENGLISH;
  /* For "fr:ja:en" the entry "fr" is passed over and "ja" decides. A list with neither language
     falls through to the locale itself. */
  for (const char* entry = is_set(language) ? language : ""; *entry;) {
    const size_t length = strcspn(entry, ":");
    if (language_is(entry, length, "ja")) return LM_LANGUAGE_JAPANESE;
    if (language_is(entry, length, "en")) return LM_LANGUAGE_ENGLISH;
    entry += length + (entry[length] == ':');
  }
  return language_is(locale, strlen(locale), "ja") ? LM_LANGUAGE_JAPANESE : LM_LANGUAGE_ENGLISH;
}

/* Chosen and loaded once, read-only afterwards. */
static pthread_once_t chosen = PTHREAD_ONCE_INIT;
static int language;
static unsigned char* catalogue;
static size_t catalogue_size;

static void load_catalogue(const char* path) {
  const int fd = lm_open_regular(path);
  if (fd < 0) return;
  struct stat st;
  if (fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size <= kMaxCatalogueBytes) {
    const size_t size = (size_t)st.st_size;
    unsigned char* data = malloc(size);
    size_t got = 0;
    while (data && got < size) {
      const ssize_t n = read(fd, data + got, size - got);
      /* An error or an early end of file leaves `got` short of `size`, and the partial data is
         dropped below. */
      if (n <= 0) break;
      got += (size_t)n;
    }
    if (data && got == size && lm_catalogue_valid(data, size)) {
      catalogue = data;
      catalogue_size = size;
    } else {
      free(data);
    }
  }
  close(fd);
}

static void choose(void) {
  language =
      lm_language_from(getenv("LANGUAGE"), getenv("LC_ALL"), getenv("LC_MESSAGES"), getenv("LANG"));
  if (language != LM_LANGUAGE_ENGLISH) return;
  char exe[PATH_MAX];
  /* readlink() writes no terminator; the byte held back here leaves room for it. */
  const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return;
  exe[n] = 0;
  char* slash = strrchr(exe, '/');
  if (!slash) return;
  *slash = 0;
  char path[PATH_MAX + 64];
  /* snprintf returns the length it needed, so a path that was cut short is not opened. */
  if ((size_t)snprintf(path, sizeof path, "%s/%s/en/LC_MESSAGES/lumora.mo", exe,
                       LUMORA_LOCALE_FROM_BIN) < sizeof path)
    load_catalogue(path);
}

int lm_ui_language(void) {
  pthread_once(&chosen, choose);
  return language;
}

const char* lm_translate(const char* text) {
  if (lm_ui_language() != LM_LANGUAGE_ENGLISH || !text) return text;
  const char* translated = lm_catalogue_find(catalogue, catalogue_size, text);
  return translated ? translated : text;
}
