// The transition effects as data: what each tick blackens and copies, checked without a screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "slideshow/slide_effects.h"
#include "slideshow/slide_timing.h"

namespace {

// Which pixels of a W x H picture the copies have reached so far.
class Coverage {
 public:
  Coverage(int w, int h) : w_(w), h_(h), hit_(static_cast<size_t>(w) * h, 0) {}
  // False when a copy leaves the picture or its screen place does not match its source.
  bool Add(const EffectInput& in, const SlideCopy& c) {
    if (c.src_x < 0 || c.src_y < 0 || c.width <= 0 || c.height <= 0 || c.src_x + c.width > w_ ||
        c.src_y + c.height > h_ || c.dst_x != in.x + c.src_x || c.dst_y != in.y + c.src_y)
      return false;
    for (int y = c.src_y; y < c.src_y + c.height; ++y)
      for (int x = c.src_x; x < c.src_x + c.width; ++x) hit_[static_cast<size_t>(y) * w_ + x] = 1;
    return true;
  }
  bool Full() const {
    for (uint8_t h : hit_)
      if (!h) return false;
    return true;
  }

 private:
  int w_, h_;
  std::vector<uint8_t> hit_;
};

struct PictureRun {
  int complete_tick = -1;  // the first tick after which the picture is whole; -1 never
  bool stayed_inside = true;
  std::vector<size_t> copies;  // per tick
  std::vector<bool> map_held;  // the dissolve's map after each tick
};

PictureRun RunPicture(int effect, int w, int h, int seconds, SlideRect previous = {}) {
  const SlideTiming timing = ComputeSlideTiming(seconds);
  SlideRandom rng(42);
  DissolveState dissolve;
  EffectTick tick;
  Coverage cover(w, h);
  PictureRun run;
  for (int t = 0; t < std::max(timing.ticks_per_image, 1); ++t) {
    const EffectInput in{effect,  w, h, 100, 50, t, timing.ticks_per_image, timing.effect_steps,
                         previous};
    RunEffect(in, dissolve, rng, tick);
    for (const SlideCopy& c : tick.copies) run.stayed_inside &= cover.Add(in, c);
    run.copies.push_back(tick.copies.size());
    run.map_held.push_back(dissolve.Holds());
    if (run.complete_tick < 0 && cover.Full()) run.complete_tick = t;
  }
  return run;
}

struct ExampleCase {
  const char* name;
  int effect, w, h, seconds;
  int complete_tick;
};

// The worked examples of the effects, and the pictures too narrow for their bands.
const ExampleCase kExamples[] = {
    {"blinds down 640x480 default interval", EffectBlindsDown, 640, 480, 5, 12},
    {"dissolve 640x480 default interval", EffectDissolve, 640, 480, 5, 16},
    {"dissolve 3x3 one block", EffectDissolve, 3, 3, 5, 1},
    {"blinds from centre narrower than 20", EffectBlindsFromCentre, 15, 40, 5, 1},
    {"no effect draws at tick 0", EffectNone, 640, 480, 5, 0},
    {"blinds down interval 1", EffectBlindsDown, 640, 480, 1, 1},
    // The left-hand bands start at their inner edge, so the outermost columns come one tick
    // later: S + 1.
    {"blinds from centre interval 1", EffectBlindsFromCentre, 640, 480, 1, 2},
    {"open horizontal interval 1", EffectOpenHorizontal, 640, 480, 1, 1},
    {"open vertical interval 1", EffectOpenVertical, 640, 480, 1, 1},
    {"open cross interval 1", EffectOpenCross, 640, 480, 1, 1},
    {"cross blinds interval 1", EffectCrossBlinds, 640, 480, 1, 1},
    {"frames interval 1", EffectFrames, 640, 480, 1, 2},
    {"dissolve interval 1", EffectDissolve, 640, 480, 1, 1},
};

TEST(SlideEffects, WorkedExamples) {
  for (const ExampleCase& c : kExamples) {
    SCOPED_TRACE(c.name);
    const PictureRun run = RunPicture(c.effect, c.w, c.h, c.seconds);
    EXPECT_EQ(run.complete_tick, c.complete_tick);
    EXPECT_TRUE(run.stayed_inside);
  }
}

TEST(SlideEffects, BlindsDownGrowTwoRowsPerTickInBandsOf24) {
  SlideRandom rng;
  DissolveState dissolve;
  EffectTick tick;
  RunEffect({EffectBlindsDown, 640, 480, 0, 0, 3, 25, 16, {}}, dissolve, rng, tick);
  ASSERT_EQ(tick.copies.size(), 20u);
  EXPECT_EQ(tick.copies[1].src_y, 24 + 2 * 2);
  EXPECT_EQ(tick.copies[1].height, 2);
  EXPECT_EQ(tick.copies[1].width, 640);
}

TEST(SlideEffects, DissolveDrawsItsQuotaAndReleasesItsMapAtTheLastTick) {
  const PictureRun run = RunPicture(EffectDissolve, 640, 480, 5);
  EXPECT_EQ(run.copies[0], 0u);
  size_t blocks = 0;
  for (int t = 1; t <= 16; ++t) {
    EXPECT_LE(run.copies[t], 768u) << t;
    blocks += run.copies[t];
  }
  EXPECT_EQ(blocks, 12288u);  // 128 x 96, every block exactly once
  for (int t = 17; t < 25; ++t) EXPECT_EQ(run.copies[t], 0u) << t;
  EXPECT_TRUE(run.map_held[23]);
  EXPECT_FALSE(run.map_held[24]);

  const PictureRun fast = RunPicture(EffectDissolve, 640, 480, 1);
  EXPECT_EQ(fast.copies[1], 12288u);
  EXPECT_TRUE(fast.map_held[3]);
  EXPECT_FALSE(fast.map_held[4]);
}

TEST(SlideEffects, BandsOfAPictureNarrowerThan20AreOnePixelApart) {
  SlideRandom rng;
  DissolveState dissolve;
  EffectTick tick;
  RunEffect({EffectBlindsFromCentre, 15, 40, 0, 0, 1, 25, 16, {}}, dissolve, rng, tick);
  // cw 8, a 1, s 1: columns 8 + i right of the centre, 8 - i left of it, while inside.
  std::vector<int> right;
  for (size_t i = 0; i < tick.copies.size(); i += 2) right.push_back(tick.copies[i].src_x);
  EXPECT_EQ(right.front(), 8);
  EXPECT_EQ(right[1], 9);
  for (const SlideCopy& c : tick.copies) EXPECT_EQ(c.width, 1);
}

TEST(SlideEffects, TickZeroBlackensExactlyThePreviousRectangle) {
  const SlideRect previous{30, 700, 1340, 510};
  for (int effect = 0; effect < kSlideEffectCount; ++effect) {
    SCOPED_TRACE(effect);
    SlideRandom rng;
    DissolveState dissolve;
    EffectTick tick;
    RunEffect({effect, 320, 200, 10, 600, 0, 25, 16, previous}, dissolve, rng, tick);
    EXPECT_TRUE(tick.blacken);
    EXPECT_EQ(tick.black.top, 30);
    EXPECT_EQ(tick.black.left, 700);
    EXPECT_EQ(tick.black.right, 1340);
    EXPECT_EQ(tick.black.bottom, 510);
    EXPECT_EQ(tick.copies.size(), effect == EffectNone ? 1u : 0u);
    RunEffect({effect, 320, 200, 10, 600, 5, 25, 16, previous}, dissolve, rng, tick);
    EXPECT_FALSE(tick.blacken);
  }
}

// An interval of 0 gives a picture one tick: every effect shows it whole at once instead of
// leaving the screen black, and a step count of 0 or below divides nothing.
TEST(SlideEffects, APictureOfOneTickIsDrawnWholeByEveryEffect) {
  for (int ticks : {0, 1}) {
    for (int effect = 0; effect < kSlideEffectCount; ++effect) {
      SCOPED_TRACE(effect);
      SlideRandom rng;
      DissolveState dissolve;
      EffectTick tick;
      RunEffect({effect, 64, 48, 5, 6, 0, ticks, -2, {}}, dissolve, rng, tick);
      ASSERT_EQ(tick.copies.size(), 1u);
      EXPECT_EQ(tick.copies[0].width, 64);
      EXPECT_EQ(tick.copies[0].height, 48);
      EXPECT_FALSE(dissolve.Holds());
    }
  }
  SlideRandom rng;
  DissolveState dissolve;
  EffectTick tick;
  for (int effect = 1; effect < kSlideEffectCount; ++effect)
    for (int t = 0; t < 2; ++t) RunEffect({effect, 64, 48, 0, 0, t, 2, 0, {}}, dissolve, rng, tick);
}

// Every effect, on pictures of odd and even, tiny and wide sizes, at several intervals:
// whole by tick S + 1 and never a copy outside the picture.
TEST(SlideEffects, EveryEffectCompletesByStepsPlusOneAndStaysInside) {
  const std::pair<int, int> sizes[] = {{1, 1},    {3, 3},   {15, 7},     {640, 480},
                                       {1001, 3}, {2, 999}, {1920, 1080}};
  for (int effect = 0; effect < kSlideEffectCount; ++effect)
    for (const auto& [w, h] : sizes)
      for (int seconds : {1, 2, 5, 10}) {
        // Formatted, not "x" + string: that trips GCC bug 105651 at -O3.
        char trace[64];
        std::snprintf(trace, sizeof trace, "%d %dx%d %ds", effect, w, h, seconds);
        SCOPED_TRACE(trace);
        const PictureRun run = RunPicture(effect, w, h, seconds);
        const int steps = ComputeSlideTiming(seconds).effect_steps;
        EXPECT_GE(run.complete_tick, 0);
        EXPECT_LE(run.complete_tick, steps + 1);
        EXPECT_TRUE(run.stayed_inside);
      }
}

}  // namespace
