// The sheet window's speed on the offscreen platform: the first screenful of thumbnails of a
// movie of 5,000 members and of a folder of 2,000 photos of 12 MP, a repaint after scrolling, and
// the resident memory after scrolling through the whole movie (counter "rss_MB", and
// "rss_before_MB" before the window opened).
// Goals: first cells within 300 ms, repaint under 16 ms, memory under 200 MB; photos within 1.5 s.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <filesystem>

#include "sheet/gui/sheet_window.h"
#include "tests/convert/movie_builder.h"
#include "tests/fixtures/file_bytes.h"
#include "tests/fixtures/jpeg_fixture.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Folder() {
  static const fs::path dir = [] {
    fs::path d = fs::temp_directory_path() / ("sheet_bench_" + std::to_string(::getpid()));
    fs::create_directories(d / "photos");
    std::vector<TestMember> members;
    for (int i = 0; i < 5000; ++i)
      members.push_back({static_cast<uint16_t>(60 + i % 200), static_cast<uint16_t>(40 + i % 150),
                         static_cast<uint8_t>(i)});
    WriteFileBytes((d / "big.dir").string(), BuildMovie(members));
    // A handful of distinct photos, linked under 2,000 names: the folder lists 2,000 files.
    for (uint32_t k = 0; k < 4; ++k) {
      JpegFixture f;
      f.width = 4000;
      f.height = 3000;
      f.samples = PhotoRgb(f.width, f.height, k + 1);
      WriteFileBytes((d / ("seed" + std::to_string(k) + ".jpg")).string(), EncodeJpeg(f));
    }
    for (int i = 0; i < 2000; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "p%04d.jpg", i);
      fs::create_hard_link(d / ("seed" + std::to_string(i % 4) + ".jpg"), d / "photos" / name);
    }
    return d;
  }();
  return dir;
}

bool VisibleDone(TSheetWindow& sheet);

// The resident set now, in MB.
double ResidentMB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// Waits for the visible cells; false after 30 s.
bool WaitVisible(TSheetWindow& sheet) {
  return QTest::qWaitFor([&] { return VisibleDone(sheet); }, 30000);
}

bool VisibleDone(TSheetWindow& sheet) {
  const QRect area = sheet.View().viewport()->rect();
  SheetModel& m = sheet.Model();
  for (int row = 0; row < m.rowCount(); ++row) {
    const QRect r = sheet.View().visualRect(m.index(row));
    if (r.intersects(area) && !m.HasThumbnail(row)) return false;
    if (r.top() > area.bottom()) break;
  }
  return true;
}

void FirstScreen(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    TSheetWindow sheet(nullptr, SheetContext{});
    sheet.resize(1280, 900);
    sheet.show();
    sheet.ShowFile(path);
    if (!WaitVisible(sheet)) state.SkipWithError("thumbnails did not arrive");
  }
}

void BM_FirstCellsOfAMovie(benchmark::State& state) {
  FirstScreen(state, (Folder() / "big.dir").string());
}
BENCHMARK(BM_FirstCellsOfAMovie)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Scrolls a page, waits for the page's cells, then times the repaint alone.
void BM_ScrollRepaint(benchmark::State& state) {
  Folder();
  malloc_trim(0);  // the generator's buffers are not the sheet's
  const double before = ResidentMB();
  TSheetWindow sheet(nullptr, SheetContext{});
  sheet.resize(1280, 900);
  sheet.show();
  sheet.ShowFile((Folder() / "big.dir").string());
  QScrollBar* bar = sheet.View().verticalScrollBar();
  for (auto _ : state) {
    state.PauseTiming();
    bar->setValue(
        bar->value() + bar->pageStep() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
    if (!WaitVisible(sheet)) state.SkipWithError("thumbnails did not arrive");
    state.ResumeTiming();
    sheet.View().viewport()->repaint();
  }
  // Through the whole movie: the cache keeps memory bounded.
  for (int v = 0; v <= bar->maximum(); v += bar->pageStep()) {
    bar->setValue(v);
    if (!WaitVisible(sheet)) break;
  }
  state.counters["rss_MB"] = ResidentMB();
  state.counters["rss_before_MB"] = before;
}
BENCHMARK(BM_ScrollRepaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_FirstScreenOfPhotos(benchmark::State& state) {
  FirstScreen(state, (Folder() / "photos" / "p0000.jpg").string());
}
BENCHMARK(BM_FirstScreenOfPhotos)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ec;
  fs::remove_all(Folder(), ec);
  return 0;
}
