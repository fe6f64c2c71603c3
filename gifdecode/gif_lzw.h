/* LZW decoding of one image's data sub-blocks into its rows. Safe against any stream: codes
 * beyond the table, a full table and data that ends anywhere. */
#ifndef PICDECODE_GIF_LZW_H
#define PICDECODE_GIF_LZW_H

#include <stdint.h>

#include "gifdecode/gif_input.h"
#include "gifdecode/gif_rows.h"

enum { kGifMaxCodes = 4096 };

/* The decoder's tables, kept by the caller (about 60 KiB). */
typedef struct GifLzwTables {
  /* A place in the picture where the code's string already lies whole, or NULL. */
  const uint8_t* where[kGifMaxCodes];
  uint16_t prefix[kGifMaxCodes];
  uint16_t length[kGifMaxCodes];
  uint8_t suffix[kGifMaxCodes];
  uint8_t first[kGifMaxCodes];
  uint8_t stack[kGifMaxCodes];
} GifLzwTables;

typedef enum GifLzwEnd {
  kGifLzwEndCode, /* the end code; input resumes after the last byte it took */
  kGifLzwDataEnd, /* the sub-blocks or the file ended */
  kGifLzwBadCode  /* a code the table cannot know; the image's remaining data was skipped */
} GifLzwEnd;

/* Decodes from in->pos, which must be at the first length byte. min_size is 0..8. */
GifLzwEnd gif_lzw_decode(GifInput* in, unsigned min_size, GifRows* rows, GifLzwTables* t);

#endif
