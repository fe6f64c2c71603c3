// The nine ways a new picture of the slide show appears, as pure functions of the tick: what
// to blacken and which parts of the picture to copy to the screen. No drawing happens here.
#pragma once

#include <cstdint>
#include <vector>

#include "slideshow/slide_random.h"

// A picture's place on the screen, in the order the show keeps it.
struct SlideRect {
  int top = 0, left = 0, right = 0, bottom = 0;
};

// The part (src_x, src_y, width, height) of the picture drawn at (dst_x, dst_y), already
// clipped to the picture.
struct SlideCopy {
  int src_x, src_y, width, height, dst_x, dst_y;
};

enum SlideEffectId : int {
  EffectNone = 0,
  EffectDissolve = 1,
  EffectBlindsDown = 2,
  EffectBlindsFromCentre = 3,
  EffectOpenHorizontal = 4,
  EffectOpenVertical = 5,
  EffectOpenCross = 6,
  EffectCrossBlinds = 7,
  EffectFrames = 8,
};
inline constexpr int kSlideEffectCount = 9;

// The dissolve's blocks (5 x 5 pixels) not yet drawn, from the picture's tick 0 until the
// map is released: at the last tick, when the picture is replaced, when the show ends.
struct DissolveState {
  int nx = 0, ny = 0, total = 0, quota = 0, drawn = 0;
  std::vector<int32_t> DissolveMap;  // the blocks still to draw, in no order
  bool Holds() const { return total > 0; }
  void Release();
};

struct EffectInput {
  int effect;          // 0 .. 8
  int width, height;   // the picture, W x H
  int x, y;            // its top-left corner on the screen
  int tick;            // 0 .. ticks - 1
  int ticks;           // T
  int steps;           // S
  SlideRect previous;  // the picture before, blackened at tick 0
};

struct EffectTick {
  bool blacken = false;
  SlideRect black;  // at tick 0: the previous rectangle
  std::vector<SlideCopy> copies;
};

// The tick's work into `out` (cleared first, its storage kept). When T <= 1 a picture has only
// its tick 0, so every effect then draws it whole at once; S <= 0 counts as 1.
void RunEffect(const EffectInput& in, DissolveState& dissolve, SlideRandom& rng, EffectTick& out);
