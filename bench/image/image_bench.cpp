// Speed of the BMP reader and writer and of the pixel operations on a 12-megapixel photo.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "image/bmp_file.h"
#include "image/pixel_ops.h"
#include "tests/fixtures/bmp_fixture.h"

namespace {

// Times the pixel operations and the BMP reader and writer on one generated picture, built on
// first use and then shared by the benchmarks. An 8-bit copy, reduced from it once, feeds the
// cases that need a palette picture. Each benchmark fetches its input before its timed loop, and
// ends by reporting megapixels per second.
constexpr uint32_t kWidth = 4000, kHeight = 3000;
// The product is taken in 32-bit unsigned arithmetic, where 12,000,000 fits; dividing by 1e6 gives
// 12.0.
constexpr double kMegapixels = kWidth * kHeight / 1e6;

const DibSlot& Photo() {
  static const DibSlot photo = MakePhotoDib(kWidth, kHeight);
  return photo;
}

const DibSlot& Photo8() {
  static const DibSlot reduced = [] {
    DibSlot out;
    TDib view(Photo().get(), false);
    ReduceTo256(view, out);
    return out;
  }();
  return reduced;
}

// The library multiplies the value by the iteration count and divides by the elapsed time: 10
// passes in 0.5 s give 12 * 10 / 0.5 = 240 MP/s.
void Rate(benchmark::State& state) {
  state.counters["MP/s"] =
      benchmark::Counter(kMegapixels, benchmark::Counter::kIsIterationInvariantRate);
}

// The process id keeps two runs at the same time from sharing a file.
std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() /
          ("lumora-bench-" + std::to_string(::getpid()) + "-" + name))
      .string();
}

void BM_ReduceTo256(benchmark::State& state) {
  TDib source(Photo().get(), false);
  for (auto _ : state) {
    // A fresh slot per pass, so that no pass starts with the previous result in it.
    DibSlot out;
    benchmark::DoNotOptimize(ReduceTo256(source, out));
  }
  Rate(state);
}
BENCHMARK(BM_ReduceTo256)->Unit(benchmark::kMillisecond);

void BM_RotateDib(benchmark::State& state) {
  const bool eight = state.range(1) == 8;
  TDib source(eight ? Photo8().get() : Photo().get(), false);
  for (auto _ : state) {
    DibSlot out;
    benchmark::DoNotOptimize(RotateDib(source, out, static_cast<int>(state.range(0))));
  }
  Rate(state);
}
// Six runs: each of the three kinds with the 24-bit and the 8-bit source.
BENCHMARK(BM_RotateDib)
    ->ArgsProduct({{0, 1, 2}, {24, 8}})
    ->ArgNames({"kind", "bits"})
    ->Unit(benchmark::kMillisecond);

void BM_ExpandTo24(benchmark::State& state) {
  TDib source(Photo8().get(), false);
  for (auto _ : state) {
    DibSlot out;
    benchmark::DoNotOptimize(ExpandTo24(source, nullptr, out));
  }
  Rate(state);
}
BENCHMARK(BM_ExpandTo24)->Unit(benchmark::kMillisecond);

void BM_WriteBmp(benchmark::State& state) {
  const std::string path = TempPath("write.bmp");
  for (auto _ : state) benchmark::DoNotOptimize(WriteBmpFile(Photo().get(), path));
  std::filesystem::remove(path);
  Rate(state);
}
BENCHMARK(BM_WriteBmp)->Unit(benchmark::kMillisecond);

// Reads from the page cache, as a viewer re-opening a file does.
void BM_ReadBmp(benchmark::State& state) {
  const std::string path = TempPath("read.bmp");
  // Written before the loop, so the timing covers reading alone.
  if (!WriteBmpFile(Photo().get(), path)) {
    state.SkipWithError("cannot write the file to read");
    return;
  }
  for (auto _ : state) {
    DibSlot slot;
    benchmark::DoNotOptimize(ReadBmpFile(path, slot));
  }
  std::filesystem::remove(path);
  Rate(state);
}
BENCHMARK(BM_ReadBmp)->Unit(benchmark::kMillisecond);

}  // namespace
