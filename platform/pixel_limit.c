/*
 * Holds one atomic pixel limit shared by the whole process.
 */
#include "platform/pixel_limit.h"

#include <stdatomic.h>

static _Atomic uint64_t max_pixels = LM_DEFAULT_MAX_PIXELS;

uint64_t lm_set_max_pixels(uint64_t limit) {
  return atomic_exchange(&max_pixels, limit ? limit : LM_DEFAULT_MAX_PIXELS);
}

uint64_t lm_max_pixels(void) {
  return atomic_load(&max_pixels);
}

int lm_pixels_allowed(uint64_t width, uint64_t height) {
  const uint64_t limit = atomic_load(&max_pixels);
  /* Dividing cannot overflow as width * height could: limit 10, height 3 allows width 3, not 4. */
  return height == 0 || width <= limit / height;
}
