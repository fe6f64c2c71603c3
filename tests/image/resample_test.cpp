// Area and Lanczos resampling against a plain double-precision reference, and the properties a
// viewer sees: flat stays flat, a thin diagonal stays a line.
#include "image/resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

namespace {

// The reference weights of every source pixel for output pixel i: direct formulas over the
// whole axis, normalised, no tables, no fixed point.
std::vector<double> ReferenceWeights(ResampleFilter f, uint32_t src, uint32_t dst, uint32_t i) {
  const double scale = double(src) / dst;
  std::vector<double> w(src, 0.0);
  double sum = 0;
  for (uint32_t s = 0; s < src; ++s) {
    if (f == ResampleFilter::kArea) {
      w[s] =
          std::max(0.0, std::min<double>((i + 1) * scale, s + 1) - std::max<double>(i * scale, s));
    } else {
      const double stretch = std::max(1.0, scale);
      const double x = (s - ((i + 0.5) * scale - 0.5)) / stretch;
      const double pi = 3.14159265358979323846;
      auto sinc = [pi](double v) { return v == 0 ? 1.0 : std::sin(pi * v) / (pi * v); };
      w[s] = std::fabs(x) < 3 ? sinc(x) * sinc(x / 3) : 0.0;
    }
    sum += w[s];
  }
  for (double& v : w) v /= sum;
  return w;
}

struct Picture {
  DibSlot slot;
  uint32_t w, h;
  uint8_t& At(uint32_t x, uint32_t y, int c) const {
    return TDib(slot.get(), false).Row(int(y))[3 * x + c];
  }
};

Picture Make(uint32_t w, uint32_t h, const std::function<uint8_t(uint32_t, uint32_t, int)>& f) {
  Picture p{DibSlot(), w, h};
  AllocDib(p.slot, 24, w, h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) p.At(x, y, c) = f(x, y, c);
  return p;
}

Picture Resampled(const Picture& in, uint32_t w, uint32_t h, ResampleFilter f,
                  unsigned threads = 1) {
  Picture out{DibSlot(), w, h};
  EXPECT_TRUE(ResampleDib(TDib(in.slot.get(), false), w, h, f, out.slot, threads));
  return out;
}

// Largest difference to the reference over every byte.
int WorstDifference(const Picture& in, const Picture& out, ResampleFilter f) {
  std::vector<std::vector<double>> across(out.w), down(out.h);
  for (uint32_t x = 0; x < out.w; ++x) across[x] = ReferenceWeights(f, in.w, out.w, x);
  for (uint32_t y = 0; y < out.h; ++y) down[y] = ReferenceWeights(f, in.h, out.h, y);
  int worst = 0;
  for (uint32_t y = 0; y < out.h; ++y)
    for (uint32_t x = 0; x < out.w; ++x)
      for (int c = 0; c < 3; ++c) {
        double v = 0;
        for (uint32_t sy = 0; sy < in.h; ++sy)
          for (uint32_t sx = 0; sx < in.w; ++sx)
            v += down[y][sy] * across[x][sx] * in.At(sx, sy, c);
        const int want = int(std::lround(std::clamp(v, 0.0, 255.0)));
        worst = std::max(worst, std::abs(want - int(out.At(x, y, c))));
      }
  return worst;
}

TEST(ResampleDib, WithinOneLevelOfTheReference) {
  struct Case {
    uint32_t w, h, out_w, out_h;
  } cases[] = {
      {16, 16, 4, 4},     // whole factor
      {37, 23, 11, 7},    // fractions in both directions
      {50, 3, 7, 2},      // wide and flat
      {10, 9, 23, 17},    // enlarged
      {40, 30, 39, 31},   // one pixel less across, one more down
      {5, 40, 1, 40},     // a single column
      {150, 10, 143, 9},  // slightly smaller
  };
  std::mt19937 random(26);
  for (const Case& c : cases) {
    const Picture in = Make(c.w, c.h, [&](uint32_t, uint32_t, int) { return uint8_t(random()); });
    for (ResampleFilter f : {ResampleFilter::kArea, ResampleFilter::kLanczos}) {
      for (unsigned threads : {1u, 3u}) {
        const Picture out = Resampled(in, c.out_w, c.out_h, f, threads);
        EXPECT_LE(WorstDifference(in, out, f), 1)
            << c.w << "x" << c.h << " to " << c.out_w << "x" << c.out_h << " filter " << int(f);
      }
    }
  }
}

TEST(ResampleDib, FlatPicturesStayFlat) {
  for (ResampleFilter f : {ResampleFilter::kArea, ResampleFilter::kLanczos}) {
    for (int level : {0, 1, 128, 254, 255}) {
      const Picture in = Make(41, 29, [&](uint32_t, uint32_t, int) { return uint8_t(level); });
      for (auto [w, h] : {std::pair{13u, 9u}, {100u, 71u}, {41u, 29u}}) {
        const Picture out = Resampled(in, w, h, f);
        for (uint32_t y = 0; y < h; ++y)
          for (uint32_t x = 0; x < w; ++x)
            ASSERT_EQ(out.At(x, y, 1), level) << int(f) << " at " << x << "," << y;
      }
    }
  }
}

// At 25 % a white diagonal two pixels wide covers the same share of every block it passes:
// each pixel on the reduced diagonal has the same level, none drops out.
TEST(ResampleDib, ThinDiagonalStaysUnbrokenAtAQuarter) {
  const Picture in = Make(128, 128, [](uint32_t x, uint32_t y, int) {
    return uint8_t(x == y || x == y + 1 ? 255 : 0);
  });
  for (ResampleFilter f : {ResampleFilter::kArea, ResampleFilter::kLanczos}) {
    const Picture out = Resampled(in, 32, 32, f, 4);
    const int first = out.At(4, 4, 0);
    EXPECT_GE(first, 80) << int(f);
    for (uint32_t i = 4; i < 28; ++i) EXPECT_NEAR(out.At(i, i, 0), first, 1) << int(f) << " " << i;
  }
}

TEST(ResampleDib, RefusesWhatItCannotRead) {
  DibSlot eight, out;
  AllocDib(eight, 8, 4, 4);
  EXPECT_FALSE(ResampleDib(TDib(eight.get(), false), 2, 2, ResampleFilter::kArea, out));
  const Picture in = Make(4, 4, [](uint32_t, uint32_t, int) { return uint8_t(9); });
  EXPECT_FALSE(ResampleDib(TDib(in.slot.get(), false), 0, 2, ResampleFilter::kLanczos, out));
  EXPECT_FALSE(out);
}

}  // namespace
