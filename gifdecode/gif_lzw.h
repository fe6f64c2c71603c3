/* LZW decoding of one image's data sub-blocks into its rows. Safe against any stream: codes
 * beyond the table, a full table and data that ends anywhere. */
#ifndef PICDECODE_GIF_LZW_H
#define PICDECODE_GIF_LZW_H

#include <stdint.h>

#include "gifdecode/gif_input.h"
#include "gifdecode/gif_rows.h"

enum { kGifMaxCodes = 4096, kGifMaxMinCodeSize = 11 };

/* The decoder's tables, kept by the caller (about 70 KiB). Each code's string is known by its
 * first seven bytes and, in the top byte, its length when that is seven or less (0 when longer:
 * then `length` holds it and `at` where in the picture it already lies whole, as a byte offset
 * from the first row in memory, or UINT32_MAX). One entry more than codes exist takes the
 * definitions a full table no longer keeps. */
typedef struct GifLzwTables {
  uint64_t head[kGifMaxCodes + 1];
  uint32_t at[kGifMaxCodes + 1];
  uint16_t length[kGifMaxCodes + 1];
  uint16_t prefix[kGifMaxCodes + 1]; /* the code of all but the last byte */
  uint8_t suffix[kGifMaxCodes + 1];
  uint8_t stack[kGifMaxCodes + 16];
} GifLzwTables;

typedef enum GifLzwEnd {
  kGifLzwEndCode, /* the end code; input resumes after the last byte it took */
  kGifLzwDataEnd, /* the sub-blocks or the file ended */
  kGifLzwBadCode  /* a code the table cannot know; the image's remaining data was skipped */
} GifLzwEnd;

/* Decodes from in->pos, which must be at the first length byte. min_size is 0..11; literals
 * above 255 keep their low eight bits. */
GifLzwEnd gif_lzw_decode(GifInput* in, unsigned min_size, GifRows* rows, GifLzwTables* t);

#endif
