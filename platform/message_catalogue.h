/* Lookup in a compiled gettext catalogue (.mo) held in memory: the program's texts are the
 * keys, their translations the values. Plain C, for the GIF library too. */
#ifndef LUMORA_PLATFORM_MESSAGE_CATALOGUE_H
#define LUMORA_PLATFORM_MESSAGE_CATALOGUE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Whether the bytes have the header of a catalogue of either byte order whose two string
 * tables lie inside them. */
int lm_catalogue_valid(const unsigned char* data, size_t size);

/* The translation of `text` (a NUL-terminated, non-empty key), or NULL when the catalogue has
 * none, its entry is empty or broken, or the data is no catalogue. Points into `data`. */
const char* lm_catalogue_find(const unsigned char* data, size_t size, const char* text);

#ifdef __cplusplus
}
#endif

#endif
