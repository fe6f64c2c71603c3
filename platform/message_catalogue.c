#include "platform/message_catalogue.h"

#include <stdint.h>
#include <string.h>

/*  0  magic 0x950412de in the writer's byte order
 *  4  revision (major 0 or 1)
 *  8  number of strings N
 * 12  offset of the key table: N x (length, offset), sorted by key bytes
 * 16  offset of the translation table: N x (length, offset)
 * Every string ends with a NUL that its length leaves out. */
enum { kHeaderSize = 20, kMagic = 0x950412deu, kSwappedMagic = 0xde120495u };

typedef struct {
  const unsigned char* data;
  size_t size;
  int swapped;
  uint32_t count, keys, values;
} Catalogue;

static uint32_t read_u32(const Catalogue* c, size_t at) {
  const unsigned char* p = c->data + at;
  if (c->swapped) return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
  return (uint32_t)p[3] << 24 | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
}

static int open_catalogue(const unsigned char* data, size_t size, Catalogue* c) {
  if (!data || size < kHeaderSize) return 0;
  c->data = data;
  c->size = size;
  c->swapped = 0;
  uint32_t magic = read_u32(c, 0);
  if (magic == kSwappedMagic) {
    c->swapped = 1;
    magic = read_u32(c, 0);
  }
  if (magic != kMagic || read_u32(c, 4) >> 16 > 1) return 0;
  c->count = read_u32(c, 8);
  c->keys = read_u32(c, 12);
  c->values = read_u32(c, 16);
  const uint64_t table = (uint64_t)c->count * 8;
  return c->keys + table <= size && c->values + table <= size;
}

/* String `index` of the table at `table`, or NULL when it does not lie, NUL-ended, inside. */
static const char* string_at(const Catalogue* c, uint32_t table, uint32_t index, uint32_t* length) {
  const size_t entry = (size_t)table + (size_t)index * 8;
  *length = read_u32(c, entry);
  const uint64_t at = read_u32(c, entry + 4);
  if (at + *length >= c->size || c->data[at + *length] != 0) return NULL;
  return (const char*)c->data + at;
}

int lm_catalogue_valid(const unsigned char* data, size_t size) {
  Catalogue c;
  return open_catalogue(data, size, &c);
}

const char* lm_catalogue_find(const unsigned char* data, size_t size, const char* text) {
  Catalogue c;
  if (!text || !text[0] || !open_catalogue(data, size, &c)) return NULL;
  const size_t text_length = strlen(text);
  uint32_t low = 0, high = c.count;
  while (low < high) {
    const uint32_t mid = low + (high - low) / 2;
    uint32_t length;
    const char* key = string_at(&c, c.keys, mid, &length);
    if (!key) return NULL;
    const size_t common = length < text_length ? length : text_length;
    int order = memcmp(key, text, common);
    if (order == 0) order = (length > text_length) - (length < text_length);
    if (order == 0) {
      const char* value = string_at(&c, c.values, mid, &length);
      return value && length > 0 ? value : NULL;
    }
    if (order < 0)
      low = mid + 1;
    else
      high = mid;
  }
  return NULL;
}
