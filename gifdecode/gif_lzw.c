#include "gifdecode/gif_lzw.h"

#include <stddef.h>
#include <string.h>

enum { kMaxWidth = 12, kBlock = 16, kHeadBytes = 7 };
#define kNowhere UINT32_MAX
#define kLow56 ((UINT64_C(1) << 56) - 1)
#define kLengthOne (UINT64_C(1) << 56)

/* The hot helpers must fold into the decoding loop, which keeps its state in registers. */
#define GIF_INLINE inline __attribute__((always_inline))
#define GIF_LIKELY(x) __builtin_expect(!!(x), 1)
#define GIF_UNLIKELY(x) __builtin_expect(!!(x), 0)

static inline uint64_t load_le64(const uint8_t* p) {
  uint64_t v;
  memcpy(&v, p, sizeof v);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  v = __builtin_bswap64(v);
#endif
  return v;
}

static inline void store_le64(uint8_t* p, uint64_t v) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  v = __builtin_bswap64(v);
#endif
  memcpy(p, &v, sizeof v);
}

/* ---- The code stream ---- */

/* Codes least significant bit first, across the data sub-blocks. Bits of `buf` above `count`
 * are zero or the stream's next bits, so loads may overlap them. */
typedef struct Bits {
  const uint8_t* p;
  const uint8_t* block_end; /* end of the current sub-block's bytes */
  const uint8_t* end;
  uint64_t buf;
  unsigned count;
} Bits;

/* Near the end of a sub-block: takes its last bytes, then the next one's. Never takes a length
 * byte before its bits are needed, so the bytes given back at the end code all lie in the
 * last sub-block. 0 when the data ends first. */
static GIF_INLINE int refill_across(Bits* b, unsigned need) {
  while (b->count < need) {
    if (b->p == b->block_end) {
      if (b->p >= b->end) return 0;
      const size_t length = *b->p++;
      if (length == 0) return 0;
      const size_t left = (size_t)(b->end - b->p);
      b->block_end = b->p + (length < left ? length : left);
      continue;
    }
    size_t n = (63 - b->count) >> 3;
    const size_t left = (size_t)(b->block_end - b->p);
    if (n > left) n = left;
    b->buf |= (load_le64(b->p) & ((UINT64_C(1) << (n * 8)) - 1)) << b->count;
    b->count += (unsigned)n * 8;
    b->p += n;
  }
  return 1;
}

/* Tops the buffer up to at least `need` bits; inside a sub-block one unaligned load does it. */
static GIF_INLINE int refill(Bits* b, unsigned need) {
  if (GIF_LIKELY(b->block_end - b->p >= 8)) {
    b->buf |= load_le64(b->p) << b->count;
    b->p += (63 - b->count) >> 3;
    b->count |= 56;
    return 1;
  }
  return refill_across(b, need);
}

/* After a bad code: skips what is left of the current sub-block and the sub-blocks after it. */
static GIF_INLINE GifLzwEnd skip_rest(Bits* b) {
  const uint8_t* p = b->block_end;
  while (p < b->end) {
    const size_t length = *p++;
    if (length == 0) break;
    p += length < (size_t)(b->end - p) ? length : (size_t)(b->end - p);
  }
  b->p = p;
  return kGifLzwBadCode;
}

/* At the end code: whole bytes still in the bit buffer were never needed. */
static GIF_INLINE GifLzwEnd give_back(Bits* b) {
  b->p -= b->count >> 3;
  return kGifLzwEndCode;
}

/* ---- The table ---- */

/* The state the codes' widths follow: the next free code, and the code at which the width
 * grows (at 12 bits: where the table is full). */
typedef struct Table {
  unsigned width, mask, next, grow;
} Table;

static GIF_INLINE void table_clear(Table* s, unsigned min_size) {
  s->width = min_size + 1;
  s->mask = (1u << s->width) - 1;
  s->next = (1u << min_size) + 2;
  s->grow = 1u << s->width;
}

static GIF_INLINE void table_widen(Table* s) {
  if (s->width < kMaxWidth) {
    s->width++;
    s->mask = (1u << s->width) - 1;
    s->grow = 1u << s->width;
  } else {
    s->next = kGifMaxCodes; /* full: later definitions go to the spare entry */
  }
}

static GIF_INLINE void table_grow(Table* s) {
  if (GIF_UNLIKELY(++s->next >= s->grow)) table_widen(s);
}

/* Literals are short strings; clear and end codes have the long mark and are told apart
 * before any long string is looked up. */
static void reset_literals(GifLzwTables* t, unsigned clear) {
  for (unsigned i = 0; i < clear; i++) t->head[i] = (uint8_t)i | kLengthOne;
  t->head[clear] = t->head[clear + 1] = 0;
}

/* Enters the previous string followed by `first` as code `next`. Only long strings keep their
 * prefix and suffix, to be expanded when they lie nowhere whole, and where they lie, when
 * 16-byte blocks can be read from there. */
static GIF_INLINE void define(GifLzwTables* t, unsigned next, unsigned prev, uint64_t prev_head,
                              unsigned prev_len, const uint8_t* prev_dst, unsigned first,
                              const uint8_t* pixels, uint64_t size) {
  if (GIF_LIKELY(prev_len < kHeadBytes)) {
    t->head[next] = (prev_head | (uint64_t)first << (8 * prev_len)) + kLengthOne;
    return;
  }
  t->head[next] = prev_head & kLow56;
  t->length[next] = (uint16_t)(prev_len + 1);
  const uint64_t at = prev_dst ? (uint64_t)(prev_dst - pixels) : kNowhere;
  t->at[next] = at + prev_len + kBlock <= size ? (uint32_t)at : kNowhere;
  t->prefix[next] = (uint16_t)prev;
  t->suffix[next] = (uint8_t)first;
}

/* ---- Output ---- */

/* Writes the len bytes of the string of `code`: the suffixes of the long strings of its prefix
 * chain, last byte first, then the head of the first short one. Each long entry's prefix is
 * one byte shorter, by construction. */
static void expand(uint8_t* dst, unsigned code, unsigned len, const GifLzwTables* t) {
  uint8_t* q = dst + len;
  while (!(t->head[code] >> 56) && q > dst) {
    *--q = t->suffix[code];
    code = t->prefix[code];
  }
  uint8_t bytes[8];
  store_le64(bytes, t->head[code]);
  const size_t n = (size_t)(q - dst);
  memcpy(dst, bytes, n < kHeadBytes ? n : kHeadBytes);
}

/* Copies a string in 16-byte blocks. The source lies whole in decoded pixels with 15 readable
 * bytes after it; the destination has as many bytes of its row after it that are not decoded
 * yet: what lands there is overwritten later, or cleared at the end. */
static GIF_INLINE void copy_blocks(uint8_t* dst, const uint8_t* src, unsigned len) {
  unsigned k = 0;
  do {
    uint8_t block[kBlock];
    memcpy(block, src + k, sizeof block);
    memcpy(dst + k, block, sizeof block);
    k += kBlock;
  } while (k < len);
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

/* Sends the string of `code` (len bytes), then `tail` unless it is negative, to the rows where
 * the fast ways cannot: near the end of a row, from no earlier copy, or while surplus data
 * rewrites rows. Returns where the output starts when it lies whole and the cursor is still
 * right after it, or NULL. */
static uint8_t* put_slow(GifRows* rows, GifLzwTables* t, unsigned code, unsigned len, int tail) {
  const unsigned total = len + (tail >= 0);
  const int whole = total <= rows->width - rows->col;
  if (!whole && total > sizeof t->stack) return NULL; /* strings are shorter than that */
  uint8_t* dst = whole ? rows->row + rows->col : t->stack;
  const uint64_t head = t->head[code];
  if (head >> 56) {
    uint8_t bytes[8];
    store_le64(bytes, head);
    memcpy(dst, bytes, len);
  } else if (!rows->rewriting && t->at[code] != kNowhere) {
    memcpy(dst, rows->pixels + t->at[code], len);
  } else {
    expand(dst, code, len, t);
  }
  if (tail >= 0) dst[len] = (uint8_t)tail;
  if (!whole) {
    put_pieces(rows, t->stack, total);
    return NULL;
  }
  rows->col += total;
  if (rows->col < rows->width) return dst;
  gif_rows_next(rows);
  return NULL;
}

/* Where the fast ways write: dst, while its row has room up to limit (none while surplus data
 * rewrites rows). */
typedef struct Cursor {
  uint8_t* dst;
  uint8_t* limit;
} Cursor;

static GIF_INLINE Cursor cursor_at(const GifRows* rows) {
  uint8_t* dst = rows->row + rows->col;
  return (Cursor){dst, rows->rewriting ? dst : rows->row + rows->width};
}

/* Writes a string that the fastest way could not: a long one from its earlier copy, a short one
 * near the end of the row, or through the rows. `tail` >= 0: the string of `code` (len - 1
 * bytes) followed by that byte. Returns where it starts when it lies whole with the cursor right
 * after it, or NULL; rows->row is NULL once no row is left. */
static GIF_INLINE uint8_t* put(GifRows* rows, Cursor* c, GifLzwTables* t, unsigned code,
                               unsigned len, int tail) {
  const unsigned n = len - (tail >= 0);
  const uint64_t head = t->head[code];
  const size_t room = (size_t)(c->limit - c->dst);
  uint8_t* const dst = c->dst;
  if ((head >> 56) && room >= 8) {
    store_le64(dst, head);
  } else if (!(head >> 56) && t->at[code] != kNowhere && len + 15 <= room) {
    copy_blocks(dst, rows->pixels + t->at[code], n);
  } else {
    rows->col = (uint32_t)(dst - rows->row);
    uint8_t* const at = put_slow(rows, t, code, n, tail);
    if (rows->row) *c = cursor_at(rows);
    return at;
  }
  if (tail >= 0) dst[n] = (uint8_t)tail;
  c->dst += len;
  return dst;
}

/* No row is left: the codes are only followed to the end code. */
/* Takes the reader by value and hands back where it stopped, so that the caller's state never
 * leaves registers. */
static GifLzwEnd skip_codes(Bits bits, Table table, unsigned min_size, int has_prev,
                            const uint8_t** stop) {
  Bits* const b = &bits;
  Table* const s = &table;
  const unsigned clear = 1u << min_size, end_code = clear + 1;
  for (;;) {
    GifLzwEnd how = kGifLzwDataEnd;
    if (b->count < s->width && !refill(b, s->width)) {
      *stop = b->p;
      return how;
    }
    const unsigned code = (unsigned)b->buf & s->mask;
    b->buf >>= s->width;
    b->count -= s->width;
    if (code == clear) {
      table_clear(s, min_size);
      has_prev = 0;
      continue;
    }
    if (code == end_code || code > s->next || (code == s->next && !has_prev)) {
      how = code == end_code ? give_back(b) : skip_rest(b);
      *stop = b->p;
      return how;
    }
    if (has_prev) {
      table_grow(s);
    } else {
      if (s->next >= s->grow) table_widen(s);
      has_prev = 1;
    }
  }
}

GifLzwEnd gif_lzw_decode(GifInput* in, unsigned min_size, GifRows* out, GifLzwTables* t) {
  if (min_size > kGifMaxMinCodeSize) min_size = kGifMaxMinCodeSize;
  GifRows rows = *out; /* a local copy stays in registers */
  uint8_t* const pixels = rows.pixels;
  const uint64_t size = (uint64_t)rows.stride * rows.height;
  const unsigned clear = 1u << min_size, end_code = clear + 1;
  reset_literals(t, clear);
  const uint8_t* const start = in->data + (in->pos < in->size ? in->pos : in->size);
  Bits b = {start, start, in->data + in->size, 0, 0};
  Table s;
  /* The previous string: its code, head, length, and where it starts when it lies whole with
   * the cursor right after it. */
  unsigned prev = 0, prev_len = 0;
  uint64_t prev_head = 0;
  uint8_t* prev_dst = NULL;
  Cursor c = {pixels, pixels};
  GifLzwEnd how;
  unsigned code;
  const uint8_t* stop;

  if (!rows.row) {
    table_clear(&s, min_size);
    how = skip_codes(b, s, min_size, 0, &stop);
    b.p = stop;
    goto finish;
  }
  c = cursor_at(&rows);
first_code:
  /* After a clear (and at the start) a literal comes without defining anything. */
  table_clear(&s, min_size);
  do {
    if (b.count < s.width && !refill(&b, s.width)) goto data_end;
    code = (unsigned)b.buf & s.mask;
    b.buf >>= s.width;
    b.count -= s.width;
  } while (code == clear);
  if (code == end_code) goto end_code;
  if (code > end_code) goto bad_code;
  if (s.next >= s.grow) table_widen(&s);
  prev = code;
  prev_head = t->head[code];
  prev_len = 1;
  prev_dst = put(&rows, &c, t, code, 1, -1);
  if (!rows.row) goto skip;

  for (;;) {
    if (b.count < s.width && GIF_UNLIKELY(!refill(&b, s.width))) goto data_end;
    code = (unsigned)b.buf & s.mask;
    b.buf >>= s.width;
    b.count -= s.width;

    uint64_t head;
    unsigned len;
    if (GIF_LIKELY(code < s.next)) {
      head = t->head[code];
      len = (unsigned)(head >> 56);
      if (GIF_LIKELY(len != 0 && c.limit - c.dst >= 8)) {
        define(t, s.next, prev, prev_head, prev_len, prev_dst, (unsigned)head & 0xFF, pixels, size);
        table_grow(&s);
        store_le64(c.dst, head);
        prev_dst = c.dst;
        c.dst += len;
        prev = code;
        prev_head = head;
        prev_len = len;
        continue;
      }
      if (code == clear) goto first_code;
      if (code == end_code) goto end_code;
      define(t, s.next, prev, prev_head, prev_len, prev_dst, (unsigned)head & 0xFF, pixels, size);
      table_grow(&s);
      if (len == 0) len = t->length[code];
      prev_dst = put(&rows, &c, t, code, len, -1);
    } else {
      if (code != s.next) goto bad_code;
      /* The string being defined: the previous one followed by its own first byte. */
      const unsigned first = (unsigned)prev_head & 0xFF;
      define(t, s.next, prev, prev_head, prev_len, prev_dst, first, pixels, size);
      table_grow(&s);
      head = t->head[code];
      len = prev_len + 1;
      uint8_t* const at = len <= kHeadBytes ? put(&rows, &c, t, code, len, -1)
                                            : put(&rows, &c, t, prev, len, (int)first);
      /* Without an earlier copy, the one just written serves. */
      if (len > kHeadBytes && at && t->at[code] == kNowhere &&
          (uint64_t)(at - pixels) + len + 15 <= size)
        t->at[code] = (uint32_t)(at - pixels);
      prev_dst = at;
    }
    if (!rows.row) goto skip;
    prev = code;
    prev_head = head;
    prev_len = len;
  }

skip:
  how = skip_codes(b, s, min_size, 1, &stop);
  b.p = stop;
  goto finish;

end_code:
  how = give_back(&b);
  goto finish;
data_end:
  how = kGifLzwDataEnd;
  goto finish;
bad_code:
  how = skip_rest(&b);

finish:
  in->pos = (size_t)(b.p - in->data);
  if (rows.row) {
    rows.col = (uint32_t)(c.dst - rows.row);
    /* Block copies may have run past the last decoded pixel; undecoded pixels stay zero. */
    if (!rows.rewriting) {
      const uint32_t left_in_row = rows.width - rows.col;
      memset(rows.row + rows.col, 0, left_in_row < kBlock ? left_in_row : kBlock);
    }
  }
  *out = rows;
  return how;
}
