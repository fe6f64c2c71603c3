#include "platform/install_dirs.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;

// <t>/bin beside <t>/<data folder>: the layout of an installed copy.
struct Prefix {
  TempDir t;
  std::string bin = t.file("bin");
  std::string data = (fs::path(bin) / LUMORA_DATA_FROM_BIN).lexically_normal().string() + "/";
  Prefix() {
    fs::create_directories(bin);
    fs::create_directories(data);
  }
};

TEST(InstallDirs, DataFolderOnlyForAnInstalledLayout) {
  Prefix p;
  EXPECT_EQ(InstalledDataDir(p.bin), p.data);
  EXPECT_EQ(InstalledDataDir(p.bin + "/"), p.data);
  TempDir build;  // a build folder's bin/ has no data folder beside it
  fs::create_directories(build.file("bin"));
  EXPECT_EQ(InstalledDataDir(build.file("bin")), "");
}

TEST(InstallDirs, FileBesideTheProgramWinsOverTheInstalledCopy) {
  Prefix p;
  WriteAll(p.data + "shipped", {1});
  WriteAll(p.data + "both", {1});
  WriteAll(p.bin + "/both", {2});
  const struct {
    const char* name;
    std::string found;
  } cases[] = {
      {"shipped", p.data + "shipped"},
      {"both", p.bin + "/both"},
      {"missing", p.bin + "/missing"},  // the message then names the place beside the program
  };
  for (const auto& c : cases) EXPECT_EQ(FindProgramFile(p.bin, c.name), c.found) << c.name;
  TempDir portable;
  EXPECT_EQ(FindProgramFile(portable.path().string() + "/", "shipped"), portable.file("shipped"));
}

}  // namespace
