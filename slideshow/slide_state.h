// The process-wide state of the running slide show: the tick guard, the restart flag, the tick
// and image counters, the effect of the picture on show, the timing and the generator.
#pragma once

#include <cstdint>

#include "slideshow/slide_random.h"

extern uint8_t SlideReady;    // 1 while the timer may run a tick
extern uint8_t SlideRestart;  // 1 when a show starts: the first tick resets tick and order
extern int SlideTick;         // 0 .. TicksPerImage - 1; a new picture comes at 0
extern int SlideIndex;        // the 1-based number of the picture on show; 0 after a restart
extern int SlideEffect;       // the effect (0 .. 8) of the picture on show
extern int TicksPerImage;
extern int EffectSteps;

inline constexpr int kSlideTimerMs = 200;

// The generator every random choice of the show draws from.
SlideRandom& SlideGenerator();
