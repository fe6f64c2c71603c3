// The memory budget of parallel runs: the workers' picture blocks never hold more than the
// budget at once, a picture alone always converts, and workers that hold blocks and want more
// never wait for each other for ever.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "convert/output_file.h"
#include "convert/parallel_run.h"
#include "image/packed_dib.h"
#include "tests/convert/picture.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Holds the written picture's block a moment longer, so that the workers overlap.
class LingeringGauge : public ConversionGauge {
 public:
  void SetGaugeValue(int) override {}
  void SetGaugeText(const std::string&) override {}
  void FileWritten(const std::string&) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
};

TEST(MemoryBudget, WorkersNeverHoldMoreThanTheBudget) {
  TempDir temp;
  fs::create_directories(temp.file("out"));
  constexpr int kSide = 200;
  const size_t block = kDibHeaderSize + size_t{DibStride(24, kSide)} * kSide;
  std::vector<PlannedFile> files;
  for (int i = 0; i < 8; ++i) {
    std::string name = "p";  // appended: "p" + string trips GCC bug 105651 at -O3
    name += std::to_string(i);
    name += ".bmp";
    DibSlot slot = MakePicture(kSide, kSide, [i](int x, int y) {
      return Bgr{static_cast<uint8_t>(x + i), static_cast<uint8_t>(y), 7};
    });
    ASSERT_TRUE(TDib(slot.get(), false).WriteFile(temp.file(name)));
    files.push_back({temp.file(name), temp.file("out/" + name), name, i});
  }
  struct Case {
    const char* name;
    size_t budget;
    int resize;    // 0: none
    size_t most;   // the peak may not exceed this
    size_t least;  // nor stay below this
  } cases[] = {
      {"each a quarter of the budget", 4 * block + 100, 0, 4 * block + 100, 2 * block},
      {"each over the budget: one at a time", 1, 0, block, block},
      {"holders that want more", block + block / 2, 50, 3 * block, block},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConversionOptions options;
    options.OutputFormat = kOutputBmp;
    options.ResizeOn = c.resize ? 1 : 0;
    options.ResizeRate = c.resize;
    ParallelHooks hooks;
    hooks.memory_budget = c.budget;
    hooks.make_gauge = [](size_t) { return std::make_unique<LingeringGauge>(); };
    const ParallelOutcome outcome =
        RunInParallel(options, GroupByOutput(files, kOutputBmp), 8, hooks);
    EXPECT_EQ(outcome.failures, 0);
    EXPECT_LE(outcome.peak_bytes, c.most);
    EXPECT_GE(outcome.peak_bytes, c.least);
    for (const PlannedFile& f : files) EXPECT_TRUE(fs::exists(f.out)) << f.out;
    fs::remove_all(temp.file("out"));
    fs::create_directories(temp.file("out"));
  }
}

}  // namespace
