// What a repaint of the viewer costs: the visible area (1920 x 1080) of a 6000 x 4000 picture
// made from the picture's rows and drawn into a window-sized surface, at each zoom and fitted,
// for a full-colour and a 256-colour picture. The goal: under 16 ms at any zoom.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "tests/fixtures/bmp_fixture.h"
#include "viewer/dib_image.h"
#include "viewer/dib_render.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
const QSize kVisible(1920, 1080);

const DibSlot& Picture(int bits) {
  static const DibSlot full = MakePhotoDib(kWidth, kHeight);
  static const DibSlot indexed = [] {
    DibSlot slot;
    uint32_t stride = 0;
    uint8_t* top = AllocDib(slot, 8, kWidth, kHeight, nullptr, &stride);
    for (uint32_t y = 0; top && y < kHeight; ++y) {
      uint8_t* row = top - size_t{y} * stride;
      for (uint32_t x = 0; x < kWidth; ++x) row[x] = static_cast<uint8_t>(x ^ y);
    }
    return slot;
  }();
  return bits == 8 ? indexed : full;
}

// shift 0, 1, 2: 1:1, 1/2, 1/4 scrolled to the middle; shift 3: the whole picture fitted.
void BM_Repaint(benchmark::State& state) {
  const TDib dib(Picture(static_cast<int>(state.range(0))).get(), false);
  const auto table = DibColorTable(dib);
  const int shift = static_cast<int>(state.range(1));
  const QSize shown = shift == 3 ? kVisible : QSize(kWidth >> shift, kHeight >> shift);
  const QRect visible(QPoint((shown.width() - kVisible.width()) / 2,
                             std::max(0, (shown.height() - kVisible.height()) / 2)),
                      kVisible);
  QImage surface(kVisible, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter p(&surface);
    p.translate(-visible.topLeft());
    const QRect part = visible & QRect(QPoint(0, 0), shown);
    p.drawImage(part.topLeft(), RenderDibArea(dib, table, shown, part));
    p.end();
    benchmark::DoNotOptimize(surface.constBits());
  }
}

BENCHMARK(BM_Repaint)
    ->ArgNames({"bits", "zoom"})
    ->ArgsProduct({{24, 8}, {0, 1, 2, 3}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
