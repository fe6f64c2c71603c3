#include "gifdecode/gif_lzw.h"

#include <stddef.h>
#include <string.h>

enum { kNoCode = 0xFFFF, kMaxWidth = 12 };

/* The hot helpers must fold into the decoding loop, which keeps the row cursor in registers. */
#define GIF_INLINE inline __attribute__((always_inline))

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
static GIF_INLINE void expand(uint8_t* dst, unsigned code, unsigned len, const GifLzwTables* t) {
  uint8_t* q = dst + len - 1;
  while (q > dst) {
    *q-- = t->suffix[code];
    code = t->prefix[code];
  }
  *q = (uint8_t)code;
}

static inline void put_pieces(GifRows* rows, const uint8_t* src, unsigned len) {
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

/* Copies a string from where it was decoded before. Pixels are written once (until surplus
 * interlaced data starts rewriting rows, after which no copy is made), so the source is
 * decoded data and the destination is not. A short string moves as one 16-byte block when
 * both ends have room: the bytes past it land on pixels of this row not decoded yet. */
static GIF_INLINE void copy_earlier(uint8_t* dst, const uint8_t* src, unsigned len,
                                    const uint8_t* row_end, const uint8_t* pixels_end) {
  if (len <= 16 && dst + 16 <= row_end && src + 16 <= pixels_end) {
    uint8_t block[16];
    memcpy(block, src, sizeof block);
    memcpy(dst, block, sizeof block);
  } else {
    memmove(dst, src, len);
  }
}

/* Sends the string of `code` (len bytes), then `tail` unless it is negative, to the rows. A
 * string that fits the current row is written in place, from an earlier copy when there is
 * one; others go through the stack. Returns where the output now lies whole, or NULL. */
static GIF_INLINE const uint8_t* emit(GifRows* rows, GifLzwTables* t, unsigned code, unsigned len,
                                      int tail, const uint8_t* pixels_end) {
  if (!rows->row) return NULL;
  const unsigned total = len + (tail >= 0);
  if (total <= rows->width - rows->col) {
    uint8_t* dst = rows->row + rows->col;
    const uint8_t* src = rows->rewriting ? NULL : t->where[code];
    if (src) {
      copy_earlier(dst, src, len, rows->row + rows->width, pixels_end);
    } else {
      expand(dst, code, len, t);
    }
    if (tail >= 0) dst[len] = (uint8_t)tail;
    rows->col += total;
    if (rows->col == rows->width) gif_rows_next(rows);
    return rows->rewriting ? NULL : dst;
  }
  if (total > sizeof t->stack) return NULL; /* cannot happen: strings are shorter than that */
  expand(t->stack, code, len, t);
  if (tail >= 0) t->stack[len] = (uint8_t)tail;
  put_pieces(rows, t->stack, total);
  return NULL;
}

static void reset_literals(GifLzwTables* t, unsigned clear) {
  for (unsigned i = 0; i < clear; i++) {
    t->prefix[i] = 0;
    t->suffix[i] = t->first[i] = (uint8_t)i;
    t->length[i] = 1;
    t->where[i] = NULL;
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

GifLzwEnd gif_lzw_decode(GifInput* in, unsigned min_size, GifRows* out, GifLzwTables* t) {
  GifRows rows = *out; /* a local copy stays in registers */
  const uint8_t* const pixels_end = rows.pixels + (size_t)rows.stride * rows.height;
  const uint8_t* prev_at = NULL; /* where the previous code's string lies whole */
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
    const uint8_t* at;
    if (prev == kNoCode) {
      if (code >= next) goto bad_code;
      at = emit(&rows, t, code, 1, -1, pixels_end);
    } else {
      unsigned first_byte;
      if (code < next) {
        at = emit(&rows, t, code, t->length[code], -1, pixels_end);
        first_byte = t->first[code];
      } else if (code == next) {
        /* The string being defined: the previous one followed by its own first byte. */
        first_byte = t->first[prev];
        at = emit(&rows, t, prev, t->length[prev], (int)first_byte, pixels_end);
      } else {
        goto bad_code;
      }
      if (next < kGifMaxCodes) {
        t->prefix[next] = (uint16_t)prev;
        t->suffix[next] = (uint8_t)first_byte;
        t->first[next] = t->first[prev];
        t->length[next] = (uint16_t)(t->length[prev] + 1);
        /* The new string is the previous output and the first byte of this one. */
        if (code == next) {
          t->where[next] = at;
        } else {
          t->where[next] = prev_at && at == prev_at + t->length[prev] ? prev_at : NULL;
        }
        next++;
      }
    }
    prev_at = at;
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
  /* Short copies may have run past the last decoded pixel; undecoded pixels stay zero. */
  if (rows.row && !rows.rewriting) {
    const uint32_t left_in_row = rows.width - rows.col;
    memset(rows.row + rows.col, 0, left_in_row < 16 ? left_in_row : 16);
  }
  *out = rows;
  return how;
}
