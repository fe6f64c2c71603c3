// The slide show's costs: one tick of each effect on a 1920 x 1080 picture with its painting,
// loading a 12 MP JPEG into its screen form against the reader alone, and the folder search of
// 20,000 pictures in 200 folders with the stored list.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "image/jpeg_file.h"
#include "platform/profile.h"
#include "settings/settings_keys.h"
#include "settings/view_settings.h"
#include "slideshow/my_bmp_file.h"
#include "slideshow/slide_canvas.h"
#include "slideshow/slide_list.h"
#include "slideshow/slide_timing.h"
#include "tests/fixtures/bmp_fixture.h"
#include "tests/fixtures/jpeg_fixture.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Paints the canvas as the show's window does: the changed rectangles, nothing else.
class CanvasWidget : public QWidget {
 public:
  explicit CanvasWidget(const SlideCanvas& canvas) : canvas_(canvas) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowFlags(Qt::FramelessWindowHint);
    resize(canvas.Image().size());
  }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    for (const QRect& r : e->region()) p.drawImage(r.topLeft(), canvas_.Image(), r);
  }

 private:
  const SlideCanvas& canvas_;
};

// Every tick of one picture on a full-HD screen at the default interval, each tick drawn and
// painted at once. ms_per_tick is the mean over all ticks; max_tick_ms the dearest tick of the
// picture (each tick's mean over the runs, so that one preempted run does not count).
void BM_EffectTicks(benchmark::State& state) {
  const int effect = static_cast<int>(state.range(0));
  const DibSlot block = MakePhotoDib(1920, 1080);
  const TDib dib(block.get(), false);
  const SlidePicture picture(dib);
  SlideCanvas canvas(QSize(1920, 1080));
  CanvasWidget widget(canvas);
  widget.show();
  const SlideTiming timing = ComputeSlideTiming(5);
  const int ticks = timing.ticks_per_image;
  SlideRandom rng(1);
  DissolveState dissolve;
  EffectTick tick;
  std::vector<double> spent(static_cast<size_t>(ticks), 0.0);
  for (auto _ : state) {
    for (int t = 0; t < ticks; ++t) {
      const auto start = std::chrono::steady_clock::now();
      const EffectInput in{
          effect, 1920, 1080, 0, 0, t, ticks, timing.effect_steps, SlideRect{0, 0, 1920, 1080}};
      RunEffect(in, dissolve, rng, tick);
      const QRegion changed = canvas.Apply(tick, picture);
      if (!changed.isEmpty()) widget.repaint(changed);
      spent[static_cast<size_t>(t)] +=
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
              .count();
    }
  }
  const double runs = static_cast<double>(state.iterations());
  double total = 0, worst = 0;
  for (double s : spent) {
    total += s;
    worst = std::max(worst, s / runs);
  }
  state.counters["ms_per_tick"] = total / runs / ticks;
  state.counters["max_tick_ms"] = worst;
}
BENCHMARK(BM_EffectTicks)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

const std::string& JpegPath() {
  static const std::string path = [] {
    const std::string p =
        (fs::temp_directory_path() / ("lumora-slide-bench-" + std::to_string(getpid()) + ".jpg"))
            .string();
    JpegFixture f;
    f.width = 4000;
    f.height = 3000;
    f.samples = PhotoRgb(4000, 3000);
    WriteAll(p, EncodeJpeg(f));
    return p;
  }();
  return path;
}

void BM_ReadJpegFileAlone(benchmark::State& state) {
  for (auto _ : state) {
    DibSlot slot;
    benchmark::DoNotOptimize(ReadJpegFile(JpegPath(), slot, kJpegSlideShow, 24));
  }
}
BENCHMARK(BM_ReadJpegFileAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

// The show's load of the next picture: the reader, then the screen picture made once.
void BM_LoadNextPicture(benchmark::State& state) {
  const TViewSettings settings;
  for (auto _ : state) {
    MyBMPFile file(JpegPath(), nullptr, settings, 24, false);
    benchmark::DoNotOptimize(file.HasImage());
  }
}
BENCHMARK(BM_LoadNextPicture)->Unit(benchmark::kMillisecond)->UseRealTime();

// 200 folders of 100 pictures each (empty files: the search reads names, not pictures).
class PictureTree {
 public:
  PictureTree() {
    for (int d = 0; d < 200; ++d) {
      const fs::path folder =
          dir_.path() / "tree" / ("album" + std::to_string(d / 20)) / ("roll" + std::to_string(d));
      fs::create_directories(folder);
      for (int f = 0; f < 100; ++f)
        WriteAll((folder / ("photo" + std::to_string(f) + (f % 3 ? ".jpg" : ".bmp"))).string(), {});
    }
    ini_ = dir_.file("lumora32.ini");
    WritePrivateProfileString(ini::kSectionImageDir, ini::kKeyImageDir,
                              (dir_.path() / "tree").string(), ini_);
  }
  const std::string& Ini() const { return ini_; }

 private:
  TempDir dir_;
  std::string ini_;
};

void BM_DirectoryScan20000(benchmark::State& state) {
  static const PictureTree tree;
  TViewSettings settings;
  settings.ImageSelect = 1;
  size_t found = 0;
  for (auto _ : state) found = BuildSlideList(settings, tree.Ini(), true).size();
  state.counters["pictures"] = static_cast<double>(found);
}
BENCHMARK(BM_DirectoryScan20000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove(JpegPath(), ec);
  return 0;
}
