// PSNR of reduced pictures against a Lanczos-3 reduction of the whole source computed in double
// precision, for the side-by-side comparison of filtered reductions.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "image/jpeg_file.h"

namespace {

// Decodes a source JPEG and one or more reduced ones, computes its own reduction of the source at
// each reduced size and prints how close each picture comes to it. Lanczos gives every output
// sample a list of normalised weights, where w[i][k] belongs to source sample first[i] + k.
// Reference applies these lists across and then down, keeping doubles in between so that rounding
// happens once, and Psnr compares the resulting bytes. main keeps the latest reference, so
// neighbouring arguments of equal size share it.
struct Weights {
  std::vector<uint32_t> first;
  std::vector<std::vector<double>> w;
};

Weights Lanczos(uint32_t src, uint32_t dst) {
  constexpr double pi = 3.14159265358979323846;
  auto sinc = [](double v) { return v == 0 ? 1.0 : std::sin(pi * v) / (pi * v); };
  const double scale = double(src) / dst, stretch = std::max(1.0, scale);
  Weights r;
  for (uint32_t i = 0; i < dst; ++i) {
    // The half-pixel shifts line up the pixel centres. From 4000 to 1000 the scale is 4 and output
    // 0 lies at source 1.5; its window of -10.5 to 13.5 is cut to samples 0 to 13.
    const double c = (i + 0.5) * scale - 0.5;
    const auto lo = uint32_t(std::max(0.0, std::ceil(c - 3 * stretch)));
    const auto hi = uint32_t(std::min(double(src - 1), std::floor(c + 3 * stretch)));
    std::vector<double> w;
    double sum = 0;
    for (uint32_t s = lo; s <= hi; ++s) {
      const double x = (s - c) / stretch;
      w.push_back(std::fabs(x) < 3 ? sinc(x) * sinc(x / 3) : 0.0);
      sum += w.back();
    }
    // Weights that add up to 1 keep flat areas at their value, also at the borders, where the
    // window is cut short.
    for (double& v : w) v /= sum;
    r.first.push_back(lo);
    r.w.push_back(std::move(w));
  }
  return r;
}

// Rows from the top, blue-green-red bytes.
std::vector<uint8_t> Reference(const TDib& src, uint32_t ow, uint32_t oh) {
  const auto sw = uint32_t(src.Width()), sh = uint32_t(src.Height());
  const Weights across = Lanczos(sw, ow), down = Lanczos(sh, oh);
  std::vector<double> narrow(size_t{sh} * ow * 3);
  for (uint32_t y = 0; y < sh; ++y) {
    const uint8_t* row = src.Row(int(y));
    for (uint32_t x = 0; x < ow; ++x)
      for (int c = 0; c < 3; ++c) {
        double v = 0;
        for (size_t k = 0; k < across.w[x].size(); ++k)
          v += across.w[x][k] * row[3 * (across.first[x] + k) + c];
        narrow[(size_t{y} * ow + x) * 3 + c] = v;
      }
  }
  std::vector<uint8_t> out(size_t{oh} * ow * 3);
  for (uint32_t y = 0; y < oh; ++y)
    for (size_t i = 0; i < size_t{ow} * 3; ++i) {
      double v = 0;
      for (size_t k = 0; k < down.w[y].size(); ++k)
        v += down.w[y][k] * narrow[(down.first[y] + k) * size_t{ow} * 3 + i];
      // Lanczos has negative weights, so a sum can fall outside 0 to 255 beside a sharp edge;
      // without the clamp the byte would wrap.
      out[size_t{y} * ow * 3 + i] = uint8_t(std::lround(std::clamp(v, 0.0, 255.0)));
    }
  return out;
}

// ref must have the size of got at three bytes a pixel; main sees to this by refusing other depths
// and rebuilding ref when the size changes.
double Psnr(const std::vector<uint8_t>& ref, const TDib& got) {
  const size_t row = size_t(got.Width()) * 3;
  double sum = 0;
  for (int y = 0; y < got.Height(); ++y)
    for (size_t i = 0; i < row; ++i) {
      const double d = double(ref[size_t(y) * row + i]) - got.Row(y)[i];
      sum += d * d;
    }
  const double mse = sum / double(row * size_t(got.Height()));
  // Identical pictures would divide by zero, so they get 99. A mean squared error of 1 gives about
  // 48.13 dB.
  return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s SOURCE.jpg REDUCED.jpg...\n", argv[0]);
    return 2;
  }
  DibSlot source;
  if (ReadJpegFile(argv[1], source, kJpegConverter, 24, false) != 1) return 1;
  const TDib src(source.get(), false);
  std::vector<uint8_t> ref;
  int ref_w = 0, ref_h = 0;
  for (int i = 2; i < argc; ++i) {
    DibSlot slot;
    if (ReadJpegFile(argv[i], slot, kJpegConverter, 24, false) != 1) return 1;
    const TDib got(slot.get(), false);
    if (got.BitsPerPixel() != 24) return 1;
    if (got.Width() != ref_w || got.Height() != ref_h) {
      ref_w = got.Width(), ref_h = got.Height();
      ref = Reference(src, uint32_t(ref_w), uint32_t(ref_h));
    }
    std::printf("%s %.3f\n", argv[i], Psnr(ref, got));
  }
  return 0;
}
