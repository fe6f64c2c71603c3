/*
 * Works out, for one tick of a picture's appearance, what to blacken and which rectangles of the
 * picture to copy. RunEffect is the entry: tick 0 blackens the previous picture's place and
 * prepares the effect, and later ticks go to the dissolve or through kStripEffects to one strip
 * function. Strip effects keep nothing between ticks, while the dissolve holds its undrawn blocks
 * in DissolveState, so its tick 0 must run first. Rectangles pass through CopyList, which lets the
 * effects overshoot the picture's edges.
 */
#include "slideshow/slide_effects.h"

#include <algorithm>

void DissolveState::Release() {
  DissolveMap.clear();
  DissolveMap.shrink_to_fit();
  nx = ny = total = quota = drawn = 0;
}

namespace {

// Rounds up so that s steps of the result reach at least a: 24 over 10 steps gives 3.
int CeilDiv(int a, int s) {
  return (a + s - 1) / s;
}

// Collects the copies of one tick, each clipped to the W x H picture.
class CopyList {
 public:
  CopyList(const EffectInput& in, std::vector<SlideCopy>& out) : in_(in), out_(out) {}
  void operator()(int u, int v, int w, int h) {
    const int u0 = std::max(u, 0), v0 = std::max(v, 0);
    const int u1 = std::min(u + w, in_.width), v1 = std::min(v + h, in_.height);
    if (u1 <= u0 || v1 <= v0) return;
    // The clipped corner goes into the screen position too, so a strip cut at the left or top
    // stays in place.
    out_.push_back({u0, v0, u1 - u0, v1 - v0, in_.x + u0, in_.y + v0});
  }

 private:
  const EffectInput& in_;
  std::vector<SlideCopy>& out_;
};

struct StripGeometry {
  int cw, ch, t1, steps;
};

void BlindsDown(const StripGeometry& g, const EffectInput& in, CopyList& copy) {
  // For height 480 and 10 steps, a is 24 and s is 3: tick 1 copies rows 0 to 2 of each band, and
  // tick 8 completes the bands.
  const int a = (in.height + 19) / 20, s = CeilDiv(a, g.steps);
  for (int i = 0; i < 20; ++i) copy(0, a * i + g.t1 * s, in.width, s);
}

void BlindsFromCentre(const StripGeometry& g, const EffectInput& in, CopyList& copy) {
  const int a = (g.cw + 19) / 20, s = CeilDiv(a, g.steps);
  for (int i = 0; i < 20; ++i) {
    const int p = a * i + g.t1 * s;
    copy(g.cw + p, 0, s, in.height);
    copy(g.cw - p, 0, s, in.height);
  }
}

void OpenHorizontal(const StripGeometry& g, const EffectInput& in, CopyList& copy) {
  // Each tick opens s columns per side in 50 adjoining slices; a is rounded up, so they may run
  // into the next tick's columns.
  const int s = CeilDiv(g.cw, g.steps), a = (s + 49) / 50;
  for (int i = 0; i < 50; ++i) {
    const int p = a * i + g.t1 * s;
    copy(g.cw + p, 0, a, in.height);
    copy(g.cw - p, 0, a, in.height);
  }
}

void OpenVertical(const StripGeometry& g, const EffectInput& in, CopyList& copy) {
  const int s = CeilDiv(g.ch, g.steps), b = (s + 49) / 50;
  for (int i = 0; i < 50; ++i) {
    const int q = b * i + g.t1 * s;
    copy(0, g.ch + q, in.width, b);
    copy(0, g.ch - q, in.width, b);
  }
}

void OpenCross(const StripGeometry& g, const EffectInput& in, CopyList& copy) {
  const int sx = CeilDiv(g.cw, g.steps), a = (sx + 49) / 50;
  const int sy = CeilDiv(g.ch, g.steps), b = (sy + 49) / 50;
  for (int i = 0; i < 50; ++i) {
    const int p = a * i + g.t1 * sx, q = b * i + g.t1 * sy;
    copy(g.cw + p, 0, a, in.height);
    copy(g.cw - p, 0, a, in.height);
    copy(0, g.ch + q, in.width, b);
    copy(0, g.ch - q, in.width, b);
  }
}

void CrossBlinds(const StripGeometry& g, const EffectInput& in, CopyList& copy) {
  // A band is a tenth of the half size, so right-hand strips from i = 10 on start at or past the
  // width and are dropped.
  const int a = (g.cw + 9) / 10, sx = CeilDiv(a, g.steps);
  const int b = (g.ch + 9) / 10, sy = CeilDiv(b, g.steps);
  for (int i = 0; i < 20; ++i) {
    const int p = a * i + g.t1 * sx, q = b * i + g.t1 * sy;
    copy(g.cw + p, 0, sx, in.height);
    copy(g.cw - p, 0, sx, in.height);
    copy(0, g.ch + q, in.width, sy);
    copy(0, g.ch - q, in.width, sy);
  }
}

void Frames(const StripGeometry& g, const EffectInput&, CopyList& copy) {
  const int a = (g.cw + 19) / 20, sx = CeilDiv(a, g.steps);
  const int b = (g.ch + 19) / 20, sy = CeilDiv(b, g.steps);
  for (int i = 0; i < 20; ++i) {
    // The rectangle grows from the centre: with cw 320 and 10 steps, i = 1 at t1 = 3 gives x0 298
    // and x1 342.
    const int x0 = g.cw - a * i - g.t1 * sx, x1 = g.cw + a * i + g.t1 * sx;
    const int y0 = g.ch - b * i - g.t1 * sy, y1 = g.ch + b * i + g.t1 * sy;
    copy(x0, y0, x1 - x0 + 1, sy);
    copy(x1 - sx, y0, sx, y1 - y0 + 1);
    copy(x0, y1 - sy, x1 - x0 + 1, sy);
    copy(x0, y0, sx, y1 - y0 + 1);
  }
}

using StripEffect = void (*)(const StripGeometry&, const EffectInput&, CopyList&);
// Indexed by effect number; 0 and 1 are not strip effects.
constexpr StripEffect kStripEffects[kSlideEffectCount] = {
    nullptr,   nullptr,     BlindsDown, BlindsFromCentre, OpenHorizontal, OpenVertical,
    OpenCross, CrossBlinds, Frames};

void StartDissolve(const EffectInput& in, int steps, DissolveState& d) {
  d.Release();
  d.nx = (in.width + 4) / 5;
  d.ny = (in.height + 4) / 5;
  if (d.nx == 0) d.nx = 2;
  if (d.ny == 0) d.ny = 2;
  d.total = d.nx * d.ny;
  // 640 x 480 gives 128 x 96 = 12288 blocks; over 10 steps the quota is 1229, and the tenth draw
  // takes the last 1227.
  d.quota = CeilDiv(d.total, steps);
  d.DissolveMap.resize(static_cast<size_t>(d.total));
  for (int32_t i = 0; i < d.total; ++i) d.DissolveMap[static_cast<size_t>(i)] = i;
}

// A uniformly random undrawn block per draw, as picking until an undrawn one turns up would
// give, but with one random value per block instead of ever more near the end.
void DissolveBlocks(DissolveState& d, SlideRandom& rng, CopyList& copy) {
  for (int n = 0; n < d.quota && !d.DissolveMap.empty(); ++n) {
    const size_t pick = static_cast<size_t>(rng.Next()) % d.DissolveMap.size();
    const int32_t r = d.DissolveMap[pick];
    // The last entry fills the gap, so no others shift; r must be read before this.
    d.DissolveMap[pick] = d.DissolveMap.back();
    d.DissolveMap.pop_back();
    copy(5 * (r % d.nx), 5 * (r / d.nx), 5, 5);
    ++d.drawn;
  }
}

// The blocks of a tick never overlap, so their order is free: top to bottom, left to right,
// the screen and the picture are walked forward instead of at random.
void SortCopies(std::vector<SlideCopy>& copies) {
  std::sort(copies.begin(), copies.end(), [](const SlideCopy& a, const SlideCopy& b) {
    return a.src_y != b.src_y ? a.src_y < b.src_y : a.src_x < b.src_x;
  });
}

}  // namespace

void RunEffect(const EffectInput& in, DissolveState& dissolve, SlideRandom& rng, EffectTick& out) {
  out.copies.clear();
  out.blacken = false;
  CopyList copy(in, out.copies);
  const int steps = std::max(in.steps, 1);
  // An unknown number becomes a dissolve, which also keeps the kStripEffects index within the
  // table.
  const int effect = in.effect >= 0 && in.effect < kSlideEffectCount ? in.effect : EffectDissolve;
  if (in.tick == 0) {
    out.blacken = true;
    out.black = in.previous;
    if (effect == EffectNone || in.ticks <= 1) {
      dissolve.Release();
      copy(0, 0, in.width, in.height);
    } else if (effect == EffectDissolve) {
      StartDissolve(in, steps, dissolve);
    }
    return;
  }
  if (effect == EffectNone) return;
  if (effect == EffectDissolve) {
    // The last tick only frees the map, so blocks still in it are not drawn; ticks of at least
    // steps + 2 leave none.
    if (in.tick == in.ticks - 1)
      dissolve.Release();
    else
      DissolveBlocks(dissolve, rng, copy);
    SortCopies(out.copies);
    return;
  }
  const StripGeometry g{(in.width + 1) / 2, (in.height + 1) / 2, in.tick - 1, steps};
  kStripEffects[effect](g, in, copy);
}
