#include "gifdecode/gif_lzw.h"

#include <stddef.h>
#include <string.h>

enum { kNoCode = 0xFFFF, kMaxWidth = 12 };

static inline uint64_t load_le64(const uint8_t* p) {
  uint64_t v;
  memcpy(&v, p, sizeof v);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  v = __builtin_bswap64(v);
#endif
  return v;
}

/* Writes the len bytes of the string of `code`, last byte first, following the prefixes. Every
 * entry's prefix chain has exactly length - 1 links down to a single byte, by construction. */
static inline void expand(uint8_t* dst, unsigned code, unsigned len, const GifLzwTables* t) {
  uint8_t* q = dst + len - 1;
  while (q > dst) {
    *q-- = t->suffix[code];
    code = t->prefix[code];
  }
  *q = (uint8_t)code;
}

static void put_pieces(GifRows* rows, const uint8_t* src, unsigned len) {
  while (len && rows->row) {
    const unsigned room = rows->width - rows->col;
    const unsigned n = len < room ? len : room;
    memcpy(rows->row + rows->col, src, n);
    src += n;
    len -= n;
    rows->col += n;
    if (rows->col == rows->width) gif_rows_next(rows);
  }
}

/* Sends the string of `code` (len bytes), then `tail` unless it is negative, to the rows. A
 * string that fits the current row is written in place; others go through the stack. */
static inline void emit(GifRows* rows, GifLzwTables* t, unsigned code, unsigned len, int tail) {
  if (!rows->row) return;
  const unsigned total = len + (tail >= 0);
  if (total <= rows->width - rows->col) {
    uint8_t* dst = rows->row + rows->col;
    expand(dst, code, len, t);
    if (tail >= 0) dst[len] = (uint8_t)tail;
    rows->col += total;
    if (rows->col == rows->width) gif_rows_next(rows);
    return;
  }
  if (total > sizeof t->stack) return; /* cannot happen: strings are shorter than the table */
  expand(t->stack, code, len, t);
  if (tail >= 0) t->stack[len] = (uint8_t)tail;
  put_pieces(rows, t->stack, total);
}

static void reset_literals(GifLzwTables* t, unsigned clear) {
  for (unsigned i = 0; i < clear; i++) {
    t->prefix[i] = 0;
    t->suffix[i] = t->first[i] = (uint8_t)i;
    t->length[i] = 1;
  }
}

/* Skips what is left of the current sub-block and the sub-blocks after it. */
static const uint8_t* skip_rest(const uint8_t* p, const uint8_t* end, size_t left) {
  p += left;
  while (p < end) {
    const size_t length = *p++;
    if (length == 0) break;
    p += length < (size_t)(end - p) ? length : (size_t)(end - p);
  }
  return p;
}

GifLzwEnd gif_lzw_decode(GifInput* in, unsigned min_size, GifRows* rows, GifLzwTables* t) {
  const unsigned clear = 1u << min_size, end_code = clear + 1;
  reset_literals(t, clear);
  const uint8_t* const end = in->data + in->size;
  const uint8_t* p = in->data + (in->pos < in->size ? in->pos : in->size);
  uint64_t bits = 0;
  unsigned nbits = 0;
  size_t left = 0; /* bytes left in the current sub-block */
  unsigned width = min_size + 1, next = clear + 2, prev = kNoCode;
  GifLzwEnd how;

  for (;;) {
    /* Never takes a length byte before its bits are needed, and never crosses one in a single
     * load, so the bytes given back at the end code all lie in the last sub-block. */
    while (nbits < width) {
      if (left == 0) {
        if (p >= end || (left = *p++) == 0) {
          how = kGifLzwDataEnd;
          goto finish;
        }
        if (left > (size_t)(end - p)) left = (size_t)(end - p);
        continue;
      }
      size_t n = (63 - nbits) >> 3;
      if (n > left) n = left;
      bits |= (load_le64(p) & ((UINT64_C(1) << (n * 8)) - 1)) << nbits;
      nbits += (unsigned)n * 8;
      p += n;
      left -= n;
    }
    const unsigned code = (unsigned)bits & ((1u << width) - 1);
    bits >>= width;
    nbits -= width;

    if (code == clear) {
      width = min_size + 1;
      next = clear + 2;
      prev = kNoCode;
      continue;
    }
    if (code == end_code) {
      how = kGifLzwEndCode;
      break;
    }
    if (prev == kNoCode) {
      if (code >= next) goto bad_code;
      emit(rows, t, code, 1, -1);
    } else {
      unsigned first_byte;
      if (code < next) {
        emit(rows, t, code, t->length[code], -1);
        first_byte = t->first[code];
      } else if (code == next) {
        /* The string being defined: the previous one followed by its own first byte. */
        first_byte = t->first[prev];
        emit(rows, t, prev, t->length[prev], (int)first_byte);
      } else {
        goto bad_code;
      }
      if (next < kGifMaxCodes) {
        t->prefix[next] = (uint16_t)prev;
        t->suffix[next] = (uint8_t)first_byte;
        t->first[next] = t->first[prev];
        t->length[next] = (uint16_t)(t->length[prev] + 1);
        next++;
      }
    }
    prev = code;
    if (next >= (1u << width) && width < kMaxWidth) width++;
  }
  /* The end code: whole bytes still in the bit buffer were never needed. */
  p -= nbits >> 3;
  goto finish;

bad_code:
  how = kGifLzwBadCode;
  p = skip_rest(p, end, left);

finish:
  in->pos = (size_t)(p - in->data);
  return how;
}
