// The ticks per picture, the order of the pictures, their place and the random effect.
#include <gtest/gtest.h>

#include <array>
#include <climits>

#include "slideshow/slide_timing.h"

namespace {

// Checks the arithmetic of a show without a window: ticks from the interval, the next picture, its
// place and its effect. The functions get the generator as an argument, so a seeded one makes the
// random cases repeatable.
TEST(SlideTiming, TicksAndStepsFromTheInterval) {
  struct Case {
    int seconds, ticks, steps;
  };
  // These positive intervals give five ticks a second, so 2 gives 10. The row for -3 gives -14,
  // not -15, so a plain multiplication by five would not pass. Steps can be negative, as at 0.
  for (const Case& c : {Case{0, 0, -2}, Case{1, 5, 1}, Case{2, 10, 5}, Case{5, 25, 16},
                        Case{10, 50, 35}, Case{-3, -14, -12}}) {
    SCOPED_TRACE(c.seconds);
    const SlideTiming t = ComputeSlideTiming(c.seconds);
    EXPECT_EQ(t.ticks_per_image, c.ticks);
    EXPECT_EQ(t.effect_steps, c.steps);
  }
  // An interval typed into the settings file beyond any sense does not overflow.
  EXPECT_GT(ComputeSlideTiming(INT_MAX).ticks_per_image, 0);
}

TEST(SlideOrder, SequentialWrapsAndRestartsAtOne) {
  SlideRandom rng;
  // Pictures count from 1; a previous index of 0 means none was shown yet.
  EXPECT_EQ(NextSlideIndex(0, 3, false, false, rng), 1);
  EXPECT_EQ(NextSlideIndex(2, 3, false, false, rng), 3);
  EXPECT_EQ(NextSlideIndex(3, 3, false, false, rng), 1);
  // The restart flag wins over the index: 1 follows, not 3.
  EXPECT_EQ(NextSlideIndex(2, 3, true, false, rng), 1);
  EXPECT_EQ(NextSlideIndex(1, 1, false, false, rng), 1);
}

TEST(SlideOrder, RandomNeverRepeatsAndWeighsTheLastTwice) {
  SlideRandom rng(7);
  std::array<int, 5> seen{};
  int k = 0;
  for (int i = 0; i < 50000; ++i) {
    const int next = NextSlideIndex(k, 4, i == 0, true, rng);
    ASSERT_GE(next, 1);
    ASSERT_LE(next, 4);
    if (i > 0) {
      ASSERT_NE(next, k);
    }
    ++seen[static_cast<size_t>(next)];
    k = next;
  }
  // Not repeating the picture before shifts the plain weights 1, 1, 1, 2 only a little.
  for (int i = 1; i <= 3; ++i)
    EXPECT_NEAR(seen[static_cast<size_t>(i)] / 50000.0, 0.222, 0.02) << i;
  // Each share is the weight times the chance of not drawing it twice running: 0.2 x 0.8 = 0.16
  // three times and 0.4 x 0.6 = 0.24, over the sum 0.72.
  EXPECT_NEAR(seen[4] / 50000.0, 0.333, 0.02);

  // Two pictures alternate; one picture comes back every time.
  k = 1;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(k = NextSlideIndex(k, 2, false, true, rng), i % 2 ? 1 : 2);
  EXPECT_EQ(NextSlideIndex(1, 1, false, true, rng), 1);
}

TEST(SlidePlace, CentreCutsALargerPictureAtBothSidesRandomPutsItInTheCorner) {
  SlideRandom rng;
  const SlidePlace centre = PlaceSlide(2001, 1081, 1920, 1080, false, rng);
  EXPECT_EQ(centre.x, -40);  // -81 / 2, truncated toward zero
  EXPECT_EQ(centre.y, 0);
  const SlidePlace corner = PlaceSlide(2001, 1081, 1920, 1080, true, rng);
  EXPECT_EQ(corner.x, 0);
  EXPECT_EQ(corner.y, 0);
  for (int i = 0; i < 1000; ++i) {
    const SlidePlace p = PlaceSlide(640, 480, 1920, 1080, true, rng);
    ASSERT_GE(p.x, 0);
    // The free room is 1920 - 640 = 1280 across and 1080 - 480 = 600 down.
    ASSERT_LT(p.x, 1280);
    ASSERT_GE(p.y, 0);
    ASSERT_LT(p.y, 600);
  }
}

TEST(SlideEffectChoice, RandomIsOneToEightOthersFallBackToTheDissolve) {
  SlideRandom rng(3);
  std::array<int, 9> seen{};
  for (int i = 0; i < 8000; ++i) {
    const int e = ChooseSlideEffect(9, rng);
    ASSERT_GE(e, 1);
    ASSERT_LE(e, 8);
    ++seen[static_cast<size_t>(e)];
  }
  for (int e = 1; e <= 8; ++e) EXPECT_GT(seen[static_cast<size_t>(e)], 800) << e;
  for (int mode : {0, 4, 8}) EXPECT_EQ(ChooseSlideEffect(mode, rng), mode);
  // The settings dialog stores -1 when no effect is selected, so that value does arrive here.
  for (int mode : {-1, 10, 12}) EXPECT_EQ(ChooseSlideEffect(mode, rng), 1);
}

TEST(SlideRandomStart, SeededGeneratorsReplayTheSameShow) {
  SlideRandom a(5), b(5);
  // Start(231) must advance the generator as far as three draws do, one for each 77.
  a.Start(77 * 3);
  for (int i = 0; i < 3; ++i) b.Next();
  EXPECT_EQ(a.Next(), b.Next());
  for (int i = 0; i < 1000; ++i) EXPECT_GE(a.Next(), 0);
}

}  // namespace
