/*
 * Holds the show's values as process-wide variables, zeroed at start, plus one generator built on
 * first use.
 */
#include "slideshow/slide_state.h"

uint8_t SlideReady = 0;
uint8_t SlideRestart = 0;
int SlideTick = 0;
int SlideIndex = 0;
int SlideEffect = 0;
int TicksPerImage = 0;
int EffectSteps = 0;

SlideRandom& SlideGenerator() {
  static SlideRandom generator;
  return generator;
}
