#include "settings/ini_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/install_dirs.h"
#include "platform/path_split.h"

namespace {

bool FolderWritable(const std::string& dir) {
  return access(dir.empty() ? "." : dir.c_str(), W_OK | X_OK) == 0;
}

// mkdir -p, best effort: a folder that cannot be made shows when the first write fails.
void MakeFolders(const std::string& dir) {
  for (size_t slash = dir.find('/', 1); slash != std::string::npos;
       slash = dir.find('/', slash + 1))
    mkdir(dir.substr(0, slash).c_str(), 0700);
  mkdir(dir.c_str(), 0700);
}

std::string ConfigFolder(const char* xdg_config_home, const char* home) {
  if (xdg_config_home && xdg_config_home[0] == '/') return xdg_config_home;
  if (home && home[0] == '/') return std::string(home) + "/.config";
  return "";
}

std::string RunningProgramPath(const char* argv0) {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n > 0) return std::string(path, static_cast<size_t>(n));
  if (argv0 && realpath(argv0, path)) return path;
  return argv0 ? argv0 : "";
}

}  // namespace

std::string IniPathBeside(std::string_view program_path) {
  const PathParts parts = SplitPath(program_path);
  return parts.drive + parts.dir + parts.name + ".ini";
}

std::string ComputeIniFilePath(const std::string& program_path, const char* xdg_config_home,
                               const char* home) {
  const PathParts parts = SplitPath(program_path);
  const std::string beside = IniPathBeside(program_path);
  const std::string config = ConfigFolder(xdg_config_home, home);
  // A file beside the program that may be written wins (portable use); an installed copy
  // never makes one there, even where it could (root).
  if (access(beside.c_str(), W_OK) == 0 || config.empty()) return beside;
  if (InstalledDataDir(parts.dir).empty() && FolderWritable(parts.dir)) return beside;
  const std::string folder = config + "/lumora";
  MakeFolders(folder);
  return folder + "/" + parts.name + ".ini";
}

std::string ComputeIniFilePath(const char* argv0) {
  return ComputeIniFilePath(RunningProgramPath(argv0), getenv("XDG_CONFIG_HOME"), getenv("HOME"));
}
