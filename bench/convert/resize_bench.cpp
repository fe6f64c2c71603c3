// The converter's pixel operations on a 2-megapixel picture: image-part search and resizing.
#include <benchmark/benchmark.h>

#include "convert/image_part.h"
#include "settings/view_settings.h"
#include "tests/fixtures/bmp_fixture.h"

namespace {

const DibSlot& Photo() {
  static const DibSlot photo = MakePhotoDib(1632, 1224);
  return photo;
}

void BM_Resize(benchmark::State& state) {
  TDib view(Photo().get(), false);
  const int rate = static_cast<int>(state.range(0));
  for (auto _ : state) {
    DibSlot out;
    benchmark::DoNotOptimize(rate < 100 ? ReduceImage(rate, view, out)
                                        : EnlargeImage(rate, view, out));
  }
  state.SetItemsProcessed(state.iterations() * 1632 * 1224);
}
BENCHMARK(BM_Resize)->Arg(50)->Arg(70)->Arg(150)->Unit(benchmark::kMillisecond);

void BM_FindImagePart(benchmark::State& state) {
  TDib view(Photo().get(), false);
  TViewSettings s;
  for (auto _ : state) benchmark::DoNotOptimize(FindImagePart(view, s));
}
BENCHMARK(BM_FindImagePart)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
