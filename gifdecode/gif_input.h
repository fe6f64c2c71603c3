/* The whole GIF file held in memory, with a read position that may run past the end (as a seek
 * may). Every read checks the bytes left; the data is followed by zero padding so that the LZW
 * reader may load eight bytes at a time near the end. */
#ifndef PICDECODE_GIF_INPUT_H
#define PICDECODE_GIF_INPUT_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

enum { kGifInputPadding = 8 };

typedef struct GifInput {
  uint8_t* data; /* size bytes, then kGifInputPadding zero bytes */
  size_t size;
  size_t pos;
} GifInput;

typedef enum GifOpenResult { kGifOpened, kGifOpenFailed, kGifOpenNoMemory } GifOpenResult;

/* Reads the file at `path` into `in`. A read error part-way keeps what was read. */
GifOpenResult gif_input_open(GifInput* in, const char* path);
void gif_input_close(GifInput* in);

static inline size_t gif_input_left(const GifInput* in) {
  return in->pos < in->size ? in->size - in->pos : 0;
}

/* Next byte, or -1 at the end. */
static inline int gif_input_byte(GifInput* in) {
  return in->pos < in->size ? in->data[in->pos++] : -1;
}

/* Copies n bytes and advances; a short read takes what is left and returns 0. */
static inline int gif_input_read(GifInput* in, void* out, size_t n) {
  const size_t left = gif_input_left(in);
  const size_t take = n < left ? n : left;
  if (take) memcpy(out, in->data + in->pos, take);
  in->pos += take;
  return take == n;
}

/* Skips sub-blocks up to and including the zero length byte (or the end of the data). */
static inline void gif_input_skip_sub_blocks(GifInput* in) {
  int length;
  while ((length = gif_input_byte(in)) > 0) in->pos += (size_t)length;
}

static inline uint16_t gif_le16(const uint8_t* p) {
  return (uint16_t)(p[0] | (p[1] << 8));
}

#endif
