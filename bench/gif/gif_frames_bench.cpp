// Playing an animated GIF through the frame interface: the composing of every frame of a
// 1024 x 768 animation of 100 frames onto one screen, as the viewer does at each tick, and the
// viewer's paint of the changed area from that screen into a window-sized surface.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/gif/gif_animation_scene.h"
#include "gifdecode/picdecode.h"
#include "image/gif_animation.h"
#include "viewer/dib_render.h"

namespace fs = std::filesystem;

namespace {

using gif_scene::kFrames;
using gif_scene::kHeight;
using gif_scene::kWidth;
using gif_scene::WriteAnimation;

class Animations {
 public:
  Animations()
      : dir_(fs::temp_directory_path() / ("lumora-frames-bench-" + std::to_string(getpid()))) {
    fs::create_directories(dir_);
    for (gif_scene::Kind kind : {gif_scene::kWhole, gif_scene::kRects, gif_scene::kAllNew})
      paths_.push_back(WriteAnimation(dir_, kind));
  }
  ~Animations() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const std::string& Path(int64_t kind) const { return paths_[static_cast<size_t>(kind)]; }

 private:
  fs::path dir_;
  std::vector<std::string> paths_;
};

const Animations& Files() {
  static const Animations files;
  return files;
}

// One iteration plays the 100 frames in order (the time a frame takes is a hundredth of it);
// with `paint` each frame's changed area is also painted from the screen into a surface of the
// window's kind, as the viewer repaints at 1:1 (the first frame covers the screen: opaque).
void BM_ComposeFrames(benchmark::State& state) {
  const int64_t kind = state.range(0);
  const bool paint = state.range(1) != 0;
  QImage window(kWidth, kHeight, QImage::Format_RGB32);
  GIFAnimation* a = nullptr;
  if (OpenGIFAnimation(Files().Path(kind).c_str(), &a) != 1) {
    state.SkipWithError("open failed");
    return;
  }
  std::vector<uint32_t> screen(size_t{kWidth} * kHeight);
  uint64_t changed = 0;
  for (auto _ : state) {
    for (uint32_t i = 0; i < kFrames; i++) {
      GIFFrameInfo info{};
      DecodeGIFFrame(a, i, screen.data(), kWidth * 4, &info);
      if (paint) {
        const QRect area(static_cast<int>(info.changed.left), static_cast<int>(info.changed.top),
                         static_cast<int>(info.changed.width),
                         static_cast<int>(info.changed.height));
        QPainter p(&window);
        PaintScreenArea(p, {screen.data(), window.size(), false}, window.size(), area,
                        area.topLeft());
      }
      changed += uint64_t{info.changed.width} * info.changed.height;
    }
    benchmark::DoNotOptimize(screen.data());
  }
  CloseGIFAnimation(a);
  state.counters["frames_per_s"] =
      benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["changed_px_per_frame"] =
      static_cast<double>(changed) / (static_cast<double>(state.iterations()) * kFrames);
}
BENCHMARK(BM_ComposeFrames)
    ->ArgNames({"kind", "paint"})  // kind: 0 whole frames, 1 rectangles, 2 every pixel new
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
