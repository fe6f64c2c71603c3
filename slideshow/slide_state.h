// The state of one running slide show: the tick guard, the restart flag, the tick and image
// counters, the effect of the picture on show, the timing and the generator.
#pragma once

#include <cstdint>

#include "slideshow/slide_random.h"

struct SlideShowState {
  uint8_t SlideReady = 1;    // 1 while the timer may run a tick
  uint8_t SlideRestart = 1;  // 1 when a show starts: the first tick resets tick and order
  int SlideTick = 0;         // 0 .. TicksPerImage - 1; a new picture comes at 0
  int SlideIndex = 0;        // the 1-based number of the picture on show; 0 after a restart
  int SlideEffect = 0;       // the effect (0 .. 8) of the picture on show
  int TicksPerImage = 0;
  int EffectSteps = 0;
  SlideRandom Generator;  // every random choice of the show draws from it
};

inline constexpr int kSlideTimerMs = 200;
