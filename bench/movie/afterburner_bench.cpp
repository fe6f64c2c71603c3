// Converting a published (Afterburner) movie next to the movie it was published from, in one
// run: the published one may cost at most 1.2 times as much. Real files: testdata/director/
// diceage (jht1493/DICE-AGE, redistributed as MIT by System25/drxtract; test input only).
// Usage: afterburner_bench [--benchmark_filter=...]; it needs ../shared/testdata.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "convert/engine.h"
#include "convert/output_file.h"

namespace fs = std::filesystem;

namespace {

std::string Diceage(const std::string& name) {
  return (fs::path(LUMORA_TESTDATA_DIR) / "director" / "diceage" / name).string();
}

// One conversion of every member to PNG (alpha kept), the engine's whole road.
void BM_ConvertMovie(benchmark::State& state, const std::string& name) {
  const std::string in = Diceage(name);
  if (!fs::exists(in)) {
    state.SkipWithError("real test files not found");
    return;
  }
  const fs::path out = fs::temp_directory_path() / ("lumora-afterburner-bench-" + name);
  ConversionOptions options;
  options.OutputFormat = kOutputPng;
  options.Settings.DxrWidth = 1;
  options.Settings.DxrHeight = 1;
  options.OutputDir = out.string();
  for (auto _ : state) {
    fs::remove_all(out);
    fs::create_directories(out);
    ConversionEngine engine(options, ConversionHooks{});
    engine.ConvertMovieFile(in, (out / name).string());
    if (engine.Failures() != 0) state.SkipWithError("conversion failed");
  }
  fs::remove_all(out);
}

BENCHMARK_CAPTURE(BM_ConvertMovie, avoid_fruit_dir, std::string("avoid_fruit.dir"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertMovie, avoid_fruit_dcr, std::string("avoid_fruit.dcr"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertMovie, race_dir, std::string("race.dir"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertMovie, race_dcr, std::string("race.dcr"))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
