/* Where the decoded bytes of one image go: the rows of the block from the top of the picture
 * (the last row in memory) down, in plain or interlaced order. Inline, so that the decoder
 * keeps the cursor in registers. */
#ifndef PICDECODE_GIF_ROWS_H
#define PICDECODE_GIF_ROWS_H

#include <stddef.h>
#include <stdint.h>

typedef struct GifRows {
  uint8_t* pixels; /* the first row in memory, which is the bottom of the picture */
  uint32_t stride, width, height;
  int interlaced;
  int pass;      /* 0..3 while interlaced */
  int rewriting; /* surplus interlaced data is overwriting rows already filled */
  uint32_t y;    /* picture row, counted from the top */
  uint8_t* row;  /* the current row, or NULL once no row is left */
  uint32_t col;
} GifRows;

/* First row and step of the four interlace passes. After the fourth pass the fourth is taken
 * again, so surplus data keeps landing on the odd rows. */
static const uint8_t kGifPassStart[4] = {0, 4, 2, 1};
static const uint8_t kGifPassStep[4] = {8, 8, 4, 2};

static inline void gif_rows_point(GifRows* rows) {
  rows->row = rows->y < rows->height
                  ? rows->pixels + (size_t)(rows->height - 1 - rows->y) * rows->stride
                  : NULL;
}

static inline void gif_rows_init(GifRows* rows, uint8_t* pixels, uint32_t stride, uint32_t width,
                                 uint32_t height, int interlaced) {
  rows->pixels = pixels;
  rows->stride = stride;
  rows->width = width;
  rows->height = height;
  rows->interlaced = interlaced;
  rows->pass = 0;
  rows->rewriting = 0;
  rows->y = 0;
  rows->col = 0;
  gif_rows_point(rows);
  if (width == 0) rows->row = NULL;
}

/* The current row is full: moves to the next one (or to none). */
static inline void gif_rows_next(GifRows* rows) {
  rows->col = 0;
  if (!rows->row) return;
  if (!rows->interlaced) {
    rows->y++;
    gif_rows_point(rows);
    return;
  }
  rows->y += kGifPassStep[rows->pass];
  while (rows->y >= rows->height) {
    if (rows->pass == 3 && kGifPassStart[3] >= rows->height) {
      rows->row = NULL;
      return;
    }
    if (rows->pass < 3) {
      rows->pass++;
    } else {
      rows->rewriting = 1;
    }
    rows->y = kGifPassStart[rows->pass];
  }
  gif_rows_point(rows);
}

#endif
