/* Where the decoded bytes of one image go: the rows of the block from the top of the picture
 * (the last row in memory) down, in plain or interlaced order. */
#ifndef PICDECODE_GIF_ROWS_H
#define PICDECODE_GIF_ROWS_H

#include <stdint.h>

typedef struct GifRows {
  uint8_t* pixels; /* the first row in memory, which is the bottom of the picture */
  uint32_t stride, width, height;
  int interlaced;
  int pass;     /* 0..3 while interlaced */
  uint32_t y;   /* picture row, counted from the top */
  uint8_t* row; /* the current row, or NULL once no row is left */
  uint32_t col;
} GifRows;

void gif_rows_init(GifRows* rows, uint8_t* pixels, uint32_t stride, uint32_t width, uint32_t height,
                   int interlaced);
/* The current row is full: moves to the next one (or to none). */
void gif_rows_next(GifRows* rows);

#endif
