/*
 * Works out a show's timing, order, places and effects by arithmetic alone. The only state is the
 * caller's generator, so adding or reordering a draw shifts the later choices.
 */
#include "slideshow/slide_timing.h"

#include <algorithm>
#include <cstdint>

SlideTiming ComputeSlideTiming(int seconds) {
  // The largest interval whose milliseconds fit the signed 32-bit count the ticks come from.
  constexpr int64_t kMaxSeconds = INT32_MAX / 1000 - 1;
  const int64_t s = std::min<int64_t>(seconds, kMaxSeconds);
  const int t = static_cast<int>((s * 1000 + 199) / 200);
  // For 5 seconds t is 25 and steps is 16 (18.75 - 2, truncated).
  const int steps = static_cast<int>(t * 3.0 * 0.25 - 2.0);
  return {t, steps};
}

int NextSlideIndex(int current, int count, bool restart, bool random_order, SlideRandom& rng) {
  int k = restart ? 0 : current;
  if (count < 1) return 0;
  if (!random_order) return k + 1 > count ? 1 : k + 1;
  int r;
  // A single picture is never redrawn; the loop could not end otherwise.
  do {
    r = rng.Next() % (count + 1) + 1;
    if (r > count) r = count;
  } while (count != 1 && r == k);
  return r;
}

namespace {

int RandomOffset(int room, SlideRandom& rng) {
  // A remainder by 0 is undefined, so a picture without room gets offset 0.
  return room > 0 ? rng.Next() % room : 0;
}

}  // namespace

SlidePlace PlaceSlide(int width, int height, int screen_width, int screen_height, bool random_place,
                      SlideRandom& rng) {
  if (!random_place) return {(screen_width - width) / 2, (screen_height - height) / 2};
  const int x = RandomOffset(screen_width - width, rng);
  return {x, RandomOffset(screen_height - height, rng)};
}

int ChooseSlideEffect(int effect_mode, SlideRandom& rng) {
  if (effect_mode == 9) return rng.Next() % 8 + 1;
  return effect_mode >= 0 && effect_mode <= 8 ? effect_mode : 1;
}
