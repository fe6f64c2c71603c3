#include "platform/install_dirs.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

TEST(InstallDirs, InstalledProgramKeepsTheUsersOwnFilesInTheUsersFolder) {
  Prefix p;
  const std::string xdg = p.t.file("xdg");
  setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
  const std::string user = xdg + "/lumora/";
  EXPECT_EQ(UserDataDir(), user);
  // Written to the user's folder (made on the way), then found there before the shipped copy.
  WriteAll(p.data + "paldata1.dat", {1});
  EXPECT_EQ(ProgramFileForWriting(p.bin, "paldata1.dat"), user + "paldata1.dat");
  EXPECT_TRUE(fs::is_directory(user));
  EXPECT_EQ(FindProgramFile(p.bin, "paldata1.dat"), p.data + "paldata1.dat");
  WriteAll(user + "paldata1.dat", {2});
  EXPECT_EQ(FindProgramFile(p.bin, "paldata1.dat"), user + "paldata1.dat");
  // A writable file beside the program wins both ways (portable use).
  WriteAll(p.bin + "/paldata1.dat", {3});
  EXPECT_EQ(ProgramFileForWriting(p.bin, "paldata1.dat"), p.bin + "/paldata1.dat");
  EXPECT_EQ(FindProgramFile(p.bin, "paldata1.dat"), p.bin + "/paldata1.dat");
  // A program that is not installed keeps to its own folder.
  TempDir portable;
  EXPECT_EQ(ProgramFileForWriting(portable.path().string(), "paldata1.dat"),
            portable.file("paldata1.dat"));
  // A relative XDG_CONFIG_HOME is ignored, as the base-directory rules say.
  setenv("XDG_CONFIG_HOME", "relative", 1);
  setenv("HOME", p.t.file("home").c_str(), 1);
  EXPECT_EQ(UserDataDir(), p.t.file("home") + "/.config/lumora/");
}

}  // namespace
