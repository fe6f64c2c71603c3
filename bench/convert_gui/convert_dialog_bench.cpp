// The conversion dialog against lumoraconv on the same work, in one run:
//   convert_dialog_bench [--benchmark_...]
// Environment: PHOTOS (48), WIDTH x HEIGHT (4000 x 3000, 12 MP), JOBS (0: the cores, as both
// sides count them), WORK (a folder kept between runs; default a fresh one removed at the end).
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <QApplication>
#include <QListWidget>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "convert/gui/img_chage1_dlg.h"
#include "image/jpeg_file.h"
#include "platform/message_box.h"
#include "platform/profile.h"
#include "settings/settings_keys.h"
#include "tests/fixtures/bmp_fixture.h"

namespace fs = std::filesystem;

namespace {

// Times three things: opening the conversion dialog on a long listing, a full conversion through
// the dialog, and the same conversion through the command-line tool. They share one work folder
// from TheWork, which holds the photographs, the listing, the output and the settings file. The
// dialog benchmarks store their input and output folders in that settings file before a dialog is
// built from it. Both conversion benchmarks start every iteration with an empty output folder,
// prepared while the clock is stopped. An environment variable that is unset or empty falls back
// to its default.
int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

struct Work {
  fs::path root;
  // True only for a folder made here by mkdtemp. main deletes the root only then, so a folder
  // named in WORK keeps its photographs for the next run.
  bool owned = false;
  fs::path photos() const { return root / "photos"; }
  fs::path out() const { return root / "out"; }
  fs::path listing() const { return root / "listing"; }
  std::string ini() const { return (root / "lumora32.ini").string(); }
};

Work& TheWork() {
  static Work work = [] {
    Work w;
    if (const char* kept = std::getenv("WORK"); kept && *kept) {
      w.root = kept;
    } else {
      // mkdtemp replaces the six X characters in place, so this has to be a writable array and not
      // a pointer to a literal.
      char name[] = "/tmp/lumora-dlgbench-XXXXXX";
      w.root = mkdtemp(name);
      w.owned = true;
    }
    fs::create_directories(w.photos());
    fs::create_directories(w.listing());
    fs::create_directories(w.out());
    return w;
  }();
  return work;
}

// The photographs are made once per folder.
void MakePhotos(const Work& w) {
  const int count = EnvInt("PHOTOS", 48);
  const auto width = static_cast<uint32_t>(EnvInt("WIDTH", 4000));
  const auto height = static_cast<uint32_t>(EnvInt("HEIGHT", 3000));
  // The number of files alone decides: a folder with exactly PHOTOS files is reused, and with
  // another count it is cleared and filled again.
  int have = 0;
  for (const auto& e : fs::directory_iterator(w.photos())) have += e.is_regular_file();
  if (have == count) return;
  fs::remove_all(w.photos());
  fs::create_directories(w.photos());
  JpegWriteOptions options;
  options.quality = 85;
  std::vector<std::thread> makers;
  // hardware_concurrency may return 0 when the number is unknown; a step of 0 would never end the
  // loops below.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned t = 0; t < cores; ++t) {
    makers.emplace_back([&, t] {
      // Each thread takes every cores-th picture, so no index is shared and no lock is needed.
      // With 8 cores and 48 pictures, thread 2 makes 2, 10, 18, 26, 34 and 42. The seed depends on
      // the index only, so the thread count does not change the pictures.
      for (int i = static_cast<int>(t); i < count; i += static_cast<int>(cores)) {
        DibSlot slot = MakePhotoDib(width, height, static_cast<uint32_t>(i + 1));
        TDib view(slot.get(), false);
        char name[32];
        std::snprintf(name, sizeof name, "photo%03d.jpg", i);
        WriteJpegFile(view, (w.photos() / name).string(), options);
      }
    });
  }
  // The threads hold references to locals of this function, so they must end before it returns.
  for (auto& m : makers) m.join();
}

void FreshOut(const Work& w) {
  fs::remove_all(w.out());
  fs::create_directories(w.out());
  // Flushes what earlier runs wrote, so that the disk is not still busy with it when the clock
  // starts again.
  if (std::system("sync") != 0) std::fprintf(stderr, "sync failed; timings include the flush\n");
}

void StoreSection(const Work& w, const fs::path& input) {
  const auto put = [&](const char* key, const std::string& value) {
    WritePrivateProfileString(ini::kSectionConvert, key, value, w.ini());
  };
  put(ini::kKeyFileType, "3");
  put(ini::kKeyOutputFormat, "1");
  put(ini::kKeyInputDir, input.string());
  put(ini::kKeyOutputDir, w.out().string());
}

ConvertDialogContext Context(const Work& w) {
  ConvertDialogContext c;
  c.ini_path = w.ini();
  c.jobs = EnvInt("JOBS", 0);
  c.volumes = {"/"};
  c.current_folder = w.root.string();
  c.bus_name = "none";  // the gauge's screen-saver call is not part of the work
  return c;
}

void BM_DialogRun(benchmark::State& state) {
  const Work& w = TheWork();
  MakePhotos(w);
  StoreSection(w, w.photos());
  for (auto _ : state) {
    state.PauseTiming();
    FreshOut(w);
    state.ResumeTiming();
    // Building the dialog and filling its list are timed too, as the start of the process is for
    // the tool.
    TImgChage1Dlg dlg(nullptr, "IDD_EXCHANGE1", TViewSettings{}, Context(w));
    // The list is found by its object name, which is the control's id in decimal. Its rows must be
    // selected before the run.
    dlg.findChild<QListWidget*>(QString::number(TImgChage1Dlg::idFiles))->selectAll();
    dlg.RunConversion();
  }
  // The folder is emptied before each iteration, so this counts the output of the last one alone.
  state.counters["files"] = static_cast<double>(std::distance(fs::directory_iterator(w.out()), {}));
}

void BM_ToolRun(benchmark::State& state) {
  const Work& w = TheWork();
  MakePhotos(w);
  const int jobs = EnvInt("JOBS", 0);
  // The tool reads the settings file as the earlier benchmarks left it, but gets its input and
  // output folders on the command line. Without a positive JOBS no -j is passed and the tool picks
  // its own number.
  const std::string command = std::string(LUMORA_BIN_DIR) + "/lumoraconv -q" +
                              (jobs > 0 ? " -j " + std::to_string(jobs) : std::string()) +
                              " -f jpeg --settings " + w.ini() + " -o " + w.out().string() + " " +
                              w.photos().string() + " >/dev/null 2>&1";
  for (auto _ : state) {
    state.PauseTiming();
    FreshOut(w);
    state.ResumeTiming();
    if (std::system(command.c_str()) != 0) state.SkipWithError("lumoraconv failed");
  }
}

// Opening the dialog on a folder of 10,000 JPEG names lists them all.
void BM_OpenOn10000Files(benchmark::State& state) {
  const Work& w = TheWork();
  int have = 0;
  for (const auto& e : fs::directory_iterator(w.listing())) have += e.is_regular_file();
  if (have != 10000) {
    for (int i = 0; i < 10000; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "pic%05d.jpg", i);
      // One byte per file will do, since this benchmark lists the files and converts none.
      std::ofstream(w.listing() / name).put('x');
    }
  }
  StoreSection(w, w.listing());
  int listed = 0;
  for (auto _ : state) {
    TImgChage1Dlg dlg(nullptr, "IDD_EXCHANGE1", TViewSettings{}, Context(w));
    listed = dlg.findChild<QListWidget*>(QString::number(TImgChage1Dlg::idFiles))->count();
  }
  // Shows beside the time whether the list really held all 10,000 names.
  state.counters["listed"] = listed;
}

// The dialog first, then the tool, then both again: the page cache favours neither.
BENCHMARK(BM_OpenOn10000Files)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DialogRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
// Wall-clock time, because the work runs in a child process whose CPU time the benchmark thread
// does not see.
BENCHMARK(BM_ToolRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  // QApplication picks its platform when constructed, so the variable must be set before it. A
  // value given by the user is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const Work& w = TheWork();
  if (w.owned) fs::remove_all(w.root);
  return 0;
}
