// The run-time binding of libpicdecode: found beside the program or on the search path, bound
// by name, and harmless when absent.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "image/gif_library.h"
#include "tests/fixtures/gif_fixture.h"
#include "tests/gif/gif_test_util.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

std::string SmallGif(const TempDir& dir) {
  GifImage image;
  image.width = 2;
  image.height = 2;
  image.pixels = {0, 1, 2, 3};
  const std::string path = dir.file("small.gif");
  WriteAll(path, GifWriter(2, 2).GlobalTable(GifTestPalette(4)).Image(image).Bytes());
  return path;
}

struct BindingGuard {
  ~BindingGuard() { UnloadGifLibrary(); }
};

TEST(GifBinding, LoadsFromTheProgramFolderAndDecodes) {
  BindingGuard guard;
  TempDir dir;
  ASSERT_TRUE(LoadGifLibrary(LUMORA_BIN_DIR));
  EXPECT_TRUE(GifLibraryLoaded);
  DibSlot slot(lm_block_alloc(4));
  EXPECT_EQ(LoadGifFile(SmallGif(dir), slot, 1), 1);
  EXPECT_EQ(ReadGifBlock(slot.get()).pixels, (std::vector<uint8_t>{0, 1, 2, 3}));
  EXPECT_EQ(LoadGifFile(dir.file("absent.gif"), slot, 1), 0);
  EXPECT_TRUE(slot);
}

TEST(GifBinding, UnloadedLeavesTheSlotAlone) {
  BindingGuard guard;
  TempDir dir;
  ASSERT_TRUE(LoadGifLibrary(LUMORA_BIN_DIR));
  UnloadGifLibrary();
  EXPECT_FALSE(GifLibraryLoaded);
  DibSlot slot(lm_block_alloc(4));
  const LmHandle before = slot.get();
  EXPECT_EQ(LoadGifFile(SmallGif(dir), slot, 0), 0);
  EXPECT_EQ(slot.get(), before);
}

TEST(GifBinding, FallsBackToTheLibrarySearchPath) {
  // This test program finds its libraries beside itself through its run path.
  BindingGuard guard;
  TempDir empty;
  EXPECT_TRUE(LoadGifLibrary(empty.path().string()));
  EXPECT_TRUE(LoadGifLibrary(""));
}

TEST(GifBinding, ExportsOnlyLoadGIFFile) {
  void* lib = dlopen((fs::path(LUMORA_BIN_DIR) / "libpicdecode.so").c_str(), RTLD_NOW);
  ASSERT_NE(lib, nullptr);
  EXPECT_NE(dlsym(lib, "LoadGIFFile"), nullptr);
  for (const char* hidden : {"gif_lzw_decode", "gif_report", "gif_input_open", "gif_rows_next"})
    EXPECT_EQ(dlsym(lib, hidden), nullptr) << hidden;
  dlclose(lib);
}

std::string RunProbe(const fs::path& probe, const std::string& folder, const std::string& gif) {
  // Appended, not "'" + string: GCC 12 reports a false overlap there (GCC bug 105651).
  std::string command(1, '\'');
  command.append(probe.string()).append("' '").append(folder).append("' '").append(gif) += '\'';
  FILE* out = popen(command.c_str(), "r");
  if (!out) return "popen failed";
  char line[64] = {};
  const bool got = fgets(line, sizeof line, out) != nullptr;
  pclose(out);
  return got ? std::string(line) : "no output";
}

TEST(GifBinding, WithoutTheLibraryTheProgramRunsOnAndGifIsOff) {
  // A copy of a small program with only the platform library beside it: neither its folder nor
  // the search path holds libpicdecode.
  TempDir dir;
  const fs::path bin(LUMORA_BIN_DIR);
  fs::copy_file(bin / "gif_binding_probe", dir.path() / "gif_binding_probe");
  fs::copy_file(bin / "liblumorasys.so", dir.path() / "liblumorasys.so");
  const std::string gif = SmallGif(dir);
  EXPECT_EQ(RunProbe(dir.path() / "gif_binding_probe", dir.path().string(), gif), "0 0 0\n");
  // The same program beside the library binds it.
  EXPECT_EQ(RunProbe(bin / "gif_binding_probe", bin.string(), gif), "1 1 1\n");
}

}  // namespace
