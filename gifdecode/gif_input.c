/* Loads a whole file into one heap buffer, owned by the GifInput until gif_input_close. The size
   from fstat is only a hint: reading goes on to the end or an error. The zero padding comes last,
   when the size is final. */
#define _POSIX_C_SOURCE 200809L
#include "gifdecode/gif_input.h"

#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/open_file.h"

enum { kGrowStep = 1 << 16 };

/* Makes room for `need` more bytes (plus the padding) after `in->size`. */
static int reserve(GifInput* in, size_t* capacity, size_t need) {
  if (in->size + need + kGifInputPadding <= *capacity) return 1;
  if (need > SIZE_MAX / 2 - in->size - kGifInputPadding) return 0;
  size_t grown = in->size + need + kGifInputPadding;
  /* Doubling wins once the capacity is large: a full 200000 grows to 400000 rather than 265536. */
  if (*capacity && grown < *capacity * 2 && *capacity < SIZE_MAX / 4) grown = *capacity * 2;
  uint8_t* data = realloc(in->data, grown);
  /* A failed realloc leaves the old block in in->data, for gif_input_open to free. */
  if (!data) return 0;
  in->data = data;
  *capacity = grown;
  return 1;
}

static GifOpenResult read_all(int fd, GifInput* in, size_t expected) {
  size_t capacity = 0;
  /* One byte more than expected, so that the end shows without growing. */
  if (!reserve(in, &capacity, expected ? expected + 1 : kGrowStep)) return kGifOpenNoMemory;
  for (;;) {
    /* A full buffer must grow first: a zero-byte read returns 0 and would pass for the end. For
       100 expected bytes the capacity is 109, so the last read still asks for 1. */
    if (capacity - kGifInputPadding == in->size && !reserve(in, &capacity, kGrowStep))
      return kGifOpenNoMemory;
    const ssize_t got = read(fd, in->data + in->size, capacity - kGifInputPadding - in->size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    in->size += (size_t)got;
  }
  memset(in->data + in->size, 0, kGifInputPadding);
  return kGifOpened;
}

GifOpenResult gif_input_open(GifInput* in, const char* path) {
  memset(in, 0, sizeof *in);
  if (!path) return kGifOpenFailed;
  const int fd = lm_open_regular(path);
  if (fd < 0) return kGifOpenFailed;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return kGifOpenFailed;
  }
  const size_t expected = st.st_size > 0 ? (size_t)st.st_size : (size_t)0;
  const GifOpenResult result = read_all(fd, in, expected);
  close(fd);
  if (result != kGifOpened) gif_input_close(in);
  return result;
}

void gif_input_close(GifInput* in) {
  free(in->data);
  memset(in, 0, sizeof *in);
}
