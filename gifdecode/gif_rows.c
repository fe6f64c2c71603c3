#include "gifdecode/gif_rows.h"

#include <stddef.h>

/* First row and step of the four interlace passes. After the fourth pass the fourth is taken
 * again, so surplus data keeps landing on the odd rows. */
static const uint8_t kPassStart[4] = {0, 4, 2, 1};
static const uint8_t kPassStep[4] = {8, 8, 4, 2};

static void point_at(GifRows* rows) {
  rows->row = rows->y < rows->height
                  ? rows->pixels + (size_t)(rows->height - 1 - rows->y) * rows->stride
                  : NULL;
}

void gif_rows_init(GifRows* rows, uint8_t* pixels, uint32_t stride, uint32_t width, uint32_t height,
                   int interlaced) {
  rows->pixels = pixels;
  rows->stride = stride;
  rows->width = width;
  rows->height = height;
  rows->interlaced = interlaced;
  rows->pass = 0;
  rows->y = 0;
  rows->col = 0;
  point_at(rows);
  if (width == 0) rows->row = NULL;
}

void gif_rows_next(GifRows* rows) {
  rows->col = 0;
  if (!rows->row) return;
  if (!rows->interlaced) {
    rows->y++;
    point_at(rows);
    return;
  }
  rows->y += kPassStep[rows->pass];
  while (rows->y >= rows->height) {
    if (rows->pass == 3 && kPassStart[3] >= rows->height) {
      rows->row = NULL;
      return;
    }
    if (rows->pass < 3) rows->pass++;
    rows->y = kPassStart[rows->pass];
  }
  point_at(rows);
}
