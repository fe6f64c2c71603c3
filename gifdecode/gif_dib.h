/* The 40-byte info header the decoder writes at the start of its block. The library keeps its
 * own copy of the layout so that it depends on nothing of the program. */
#ifndef PICDECODE_GIF_DIB_H
#define PICDECODE_GIF_DIB_H

#include <stddef.h>
#include <stdint.h>

#pragma pack(push, 1)
typedef struct GifDibHeader {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
} GifDibHeader;
#pragma pack(pop)
_Static_assert(sizeof(GifDibHeader) == 40, "the info header is 40 bytes");

enum { kGifDibHeaderSize = 40, kGifDibTableSize = 4 * 256 };

/* Row length of an 8-bit picture, padded to four bytes. */
static inline uint32_t gif_dib_stride(uint32_t width) {
  return (width + 3u) & ~3u;
}

#endif
