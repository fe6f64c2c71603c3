// The slide show's rules that need no screen: the ticks per picture and the effect's steps, the
// next picture's number, where a picture goes and which effect reveals it.
#pragma once

#include "slideshow/slide_random.h"

struct SlideTiming {
  int ticks_per_image;  // T: the interval in 200 ms ticks, rounded up
  int effect_steps;     // S: the ticks an effect takes, about three quarters of T
};

// From the interval in seconds. Intervals beyond what the 32-bit tick count can hold are
// capped instead of overflowing.
SlideTiming ComputeSlideTiming(int seconds);

// The next 1-based index after `current` among `count` pictures (restart: as after 0).
// Sequential wraps to 1; random never repeats the current picture when count >= 2.
int NextSlideIndex(int current, int count, bool restart, bool random_order, SlideRandom& rng);

struct SlidePlace {
  int x, y;
};
// Centre (halves truncated, so a larger picture is cut at both sides) or random within the
// screen (a larger picture goes to the corner).
SlidePlace PlaceSlide(int width, int height, int screen_width, int screen_height, bool random_place,
                      SlideRandom& rng);

// "画像効果": 0..8 as they are, 9 a random 1..8, anything else 1.
int ChooseSlideEffect(int effect_mode, SlideRandom& rng);
