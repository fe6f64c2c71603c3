/* The largest picture the readers and the resizing accept, counted in pixels (width times
 * height), so that a tiny file declaring a huge picture is refused before anything is
 * allocated for it. Plain C, shared with the GIF library. */
#ifndef LUMORA_PLATFORM_PIXEL_LIMIT_H
#define LUMORA_PLATFORM_PIXEL_LIMIT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* 256 megapixels: a 150-megapixel camera file opens. */
#define LM_DEFAULT_MAX_PIXELS (UINT64_C(256) << 20)

/* Sets the limit for the whole program (0 restores the default); returns the previous one.
 * Set once at start-up, from the settings or the command line. */
uint64_t lm_set_max_pixels(uint64_t max_pixels);
uint64_t lm_max_pixels(void);

/* Whether a picture of width x height pixels is within the limit. */
int lm_pixels_allowed(uint64_t width, uint64_t height);

#ifdef __cplusplus
}
#endif

#endif
