// The converter's pixel operations on a 2-megapixel picture: image-part search and resizing;
// the filters on a 12-megapixel one, beside stb_image_resize when it is installed.
#include <benchmark/benchmark.h>

#include <vector>

#include "convert/image_part.h"
#include "image/resample.h"
#include "settings/view_settings.h"
#include "tests/fixtures/bmp_fixture.h"

#ifdef LUMORA_HAVE_STB_RESIZE
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_IMAGE_RESIZE_STATIC
#include <stb_image_resize.h>
#endif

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

// Filtered reductions of a 12-megapixel photo, single thread unless the argument says more: to
// a quarter (the size of a filtered batch) and by half (what is left after decoding at 1/2).
const DibSlot& BigPhoto() {
  static const DibSlot photo = MakePhotoDib(4000, 3000);
  return photo;
}
const DibSlot& HalfPhoto() {
  static const DibSlot photo = MakePhotoDib(2000, 1500);
  return photo;
}

void BM_Filter(benchmark::State& state, ResampleFilter filter, const DibSlot& (*photo)()) {
  TDib view(photo().get(), false);
  const auto threads = static_cast<unsigned>(state.range(0));
  for (auto _ : state) {
    DibSlot out;
    benchmark::DoNotOptimize(ResampleDib(view, 1000, 750, filter, out, threads));
  }
  state.SetItemsProcessed(state.iterations() * view.Width() * view.Height());
}
BENCHMARK_CAPTURE(BM_Filter, area_quarter, ResampleFilter::kArea, BigPhoto)
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Filter, lanczos_quarter, ResampleFilter::kLanczos, BigPhoto)
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Filter, lanczos_half, ResampleFilter::kLanczos, HalfPhoto)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

#ifdef LUMORA_HAVE_STB_RESIZE
// The same reductions by stb_image_resize (libstb-dev), its box and its default downsampling
// filter (Mitchell; it has no Lanczos), on the rows as they lie in memory.
void BM_Stb(benchmark::State& state, stbir_filter filter, const DibSlot& (*photo)()) {
  TDib view(photo().get(), false);
  std::vector<uint8_t> out(size_t{1000} * 750 * 3);
  for (auto _ : state) {
    benchmark::DoNotOptimize(stbir_resize_uint8_generic(
        view.Bits(), view.Width(), view.Height(), int(view.Stride()), out.data(), 1000, 750, 0, 3,
        -1, 0, STBIR_EDGE_CLAMP, filter, STBIR_COLORSPACE_LINEAR, nullptr));
  }
  state.SetItemsProcessed(state.iterations() * view.Width() * view.Height());
}
BENCHMARK_CAPTURE(BM_Stb, box_quarter, STBIR_FILTER_BOX, BigPhoto)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stb, mitchell_quarter, STBIR_FILTER_MITCHELL, BigPhoto)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stb, mitchell_half, STBIR_FILTER_MITCHELL, HalfPhoto)
    ->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
