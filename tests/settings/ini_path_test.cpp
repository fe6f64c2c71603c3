#include "settings/ini_path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/install_dirs.h"
#include "tests/support/file_rights.h"
#include "tests/support/test_files.h"

namespace {

TEST(IniPath, ReplacesTheProgramsExtension) {
  const struct {
    const char* program;
    const char* ini;
  } cases[] = {
      {"/opt/lumora/lumora32", "/opt/lumora/lumora32.ini"},
      {"/opt/lumora/lumora32.exe", "/opt/lumora/lumora32.ini"},
      {"/opt/v1.4/lumora32", "/opt/v1.4/lumora32.ini"},
      {"/opt/lumora/lumora.bin.x", "/opt/lumora/lumora.bin.ini"},
  };
  for (const auto& c : cases) EXPECT_EQ(IniPathBeside(c.program), c.ini) << c.program;
}

TEST(IniPath, StaysBesideAProgramInAWritableFolder) {
  TempDir dir;
  const std::string program = dir.file("lumora32");
  EXPECT_EQ(ComputeIniFilePath(program, "/xdg", "/home/u"), dir.file("lumora32.ini"));
}

TEST(IniPath, MovesToTheUsersConfigFolderWhenTheProgramsFolderIsNotWritable) {
  TempDir dir;
  const std::string program = "/nonexistent-lumora-folder/bin/lumora32";
  const std::string xdg = dir.file("xdg");
  const std::string home = dir.file("home");
  EXPECT_EQ(ComputeIniFilePath(program, xdg.c_str(), home.c_str()), xdg + "/lumora/lumora32.ini");
  EXPECT_TRUE(std::filesystem::is_directory(xdg + "/lumora"));
  // A relative XDG_CONFIG_HOME is ignored, as the base-directory rules say.
  EXPECT_EQ(ComputeIniFilePath(program, "relative", home.c_str()),
            home + "/.config/lumora/lumora32.ini");
  EXPECT_EQ(ComputeIniFilePath(program, nullptr, home.c_str()),
            home + "/.config/lumora/lumora32.ini");
  EXPECT_TRUE(std::filesystem::is_directory(home + "/.config/lumora"));
  // With nowhere else to go, the path beside the program stands (writes then fail).
  EXPECT_EQ(ComputeIniFilePath(program, nullptr, nullptr), IniPathBeside(program));
}

TEST(IniPath, InstalledProgramKeepsItsSettingsInTheConfigFolder) {
  // bin/ beside the data folder is an installed copy: its folder may be writable (root), yet
  // no settings file is made there; one that exists and may be written wins (portable use).
  TempDir prefix;
  const std::string bin = prefix.file("bin");
  std::filesystem::create_directories(bin);
  std::filesystem::create_directories(std::filesystem::path(bin) / LUMORA_DATA_FROM_BIN);
  const std::string xdg = prefix.file("xdg");
  EXPECT_EQ(ComputeIniFilePath(bin + "/lumora32", xdg.c_str(), nullptr),
            xdg + "/lumora/lumora32.ini");
  WriteAll(bin + "/lumora32.ini", {});
  EXPECT_EQ(ComputeIniFilePath(bin + "/lumora32", xdg.c_str(), nullptr), bin + "/lumora32.ini");
}

TEST(IniPath, ReadOnlyProgramFolder) {
  TempDir dir;
  const std::string bin = dir.file("bin"), xdg = dir.file("xdg");
  std::filesystem::create_directory(bin);
  const auto path = [&] { return ComputeIniFilePath(bin + "/lumora32", xdg.c_str(), nullptr); };
  // Root passes over permissions: the paths are computed where they hold, as for a user.
  const std::optional<std::string> got = RunWithoutFileRights([&] {
    chmod(bin.c_str(), 0555);
    std::string seen = path() + "\n";
    // A writable settings file in the read-only folder still wins; a read-only one does not.
    chmod(bin.c_str(), 0755);
    WriteAll(bin + "/lumora32.ini", {});
    chmod(bin.c_str(), 0555);
    seen += path() + "\n";
    chmod((bin + "/lumora32.ini").c_str(), 0444);
    seen += path();
    chmod(bin.c_str(), 0755);
    return seen;
  });
  ASSERT_TRUE(got.has_value()) << "the child could not give up its file rights";
  const std::string config = xdg + "/lumora/lumora32.ini";
  EXPECT_EQ(*got, config + "\n" + bin + "/lumora32.ini\n" + config);
}

TEST(IniPath, RunningProgramUsesItsRealPath) {
  const std::string exe = std::filesystem::canonical("/proc/self/exe").string();
  EXPECT_EQ(ComputeIniFilePath("ignored"), IniPathBeside(exe));
}

}  // namespace
