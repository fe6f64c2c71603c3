/*
 * Holds the values the whole program shares and works out those that come from the program's path
 * and command line. InitProgramPaths must run before the ini or help path is used; main calls it
 * ahead of the early read, and OwlMain calls it again.
 */
#include "viewer/program_values.h"

#include <cstdlib>
#include <filesystem>

#include "platform/install_dirs.h"
#include "platform/path_split.h"
#include "platform/translate.h"
#include "settings/ini_path.h"

std::string IniFilePath;
std::string HelpFilePath;
std::string ProgramDir;
std::string CmdLineFile;
std::vector<std::string> CmdLineFiles;
int ShowToolbar = 1;
// Not owned: TBmpViewApp sets it to its frame and clears it when destroyed.
TavoraFrame* MainFrame = nullptr;
int ScreenBitsPerPixel = 24;
int BrowseDialogOpen = 0;
std::string LastFileName;

std::string RunningProgramPath(const std::string& fallback) {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && !exe.empty()) return exe.string();
  const auto abs = std::filesystem::absolute(fallback, ec);
  return ec ? fallback : abs.string();
}

void InitProgramPaths(const std::string& program_path) {
  const PathParts parts = SplitPath(program_path);
  ProgramDir = parts.drive + (parts.dir.empty() ? std::string("./") : parts.dir);
  HelpFilePath = FindProgramFile(ProgramDir, kHelpFileName);  // beside, else share/lumora/
  // The English help replaces the default only if the file exists.
  if (!UiIsJapanese()) {
    const std::string english = FindProgramFile(ProgramDir, kEnglishHelpFileName);
    std::error_code ec;
    if (std::filesystem::is_regular_file(english, ec)) HelpFilePath = english;
  }
  IniFilePath =
      ComputeIniFilePath(program_path, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

std::string JoinCommandLine(int argc, char** argv) {
  std::string joined;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) joined += ' ';
    joined += argv[i];
  }
  return joined;
}

// An unquoted name with blanks arrives in pieces: "my" and "photo.jpg" become the single file "my
// photo.jpg" if that exists, else two files. A lone argument is taken without looking.
std::vector<std::string> CommandLineFiles(int argc, char** argv) {
  const std::string joined = JoinCommandLine(argc, argv);
  if (joined.empty()) return {};
  std::error_code ec;
  if (argc == 2 || std::filesystem::exists(joined, ec)) return {joined};
  return std::vector<std::string>(argv + 1, argv + argc);
}
