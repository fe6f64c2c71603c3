/*
 * Chooses where a program's files are read and written, probing the disk and environment afresh on
 * each call. An empty result from InstalledDataDir keeps everything beside the program; otherwise
 * the user's folder comes into play. Lookup tries that folder before the installed data, so a copy
 * written there takes precedence unless a file beside the program hides it.
 */
#include "platform/install_dirs.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace {

std::string WithSlash(const std::string& dir) {
  // An empty folder means the current one; adding only a slash would name the root.
  if (dir.empty()) return "./";
  return dir.back() == '/' ? dir : dir + '/';
}

bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string InstalledDataDir(const std::string& program_dir) {
  // The ".." is removed from the text alone: with the default setting, /opt/x/bin gives
  // /opt/x/share/lumora.
  const std::filesystem::path data =
      std::filesystem::path(WithSlash(program_dir) + LUMORA_DATA_FROM_BIN).lexically_normal();
  const std::string dir = data.string();
  return IsFolder(dir) ? WithSlash(dir) : std::string();
}

std::string UserDataDir() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return WithSlash(xdg) + "lumora/";
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return WithSlash(home) + ".config/lumora/";
  return "";
}

std::string FindProgramFile(const std::string& program_dir, const std::string& name) {
  const std::string beside = WithSlash(program_dir) + name;
  if (Exists(beside)) return beside;
  const std::string data = InstalledDataDir(program_dir);
  if (data.empty()) return beside;
  const std::string user = UserDataDir();
  if (!user.empty() && Exists(user + name)) return user + name;
  if (Exists(data + name)) return data + name;
  return beside;
}

std::string ProgramFileForWriting(const std::string& program_dir, const std::string& name) {
  const std::string beside = WithSlash(program_dir) + name;
  // access also fails for a missing file, so an installed program creates new files in the user's
  // folder even when its own is writable.
  if (access(beside.c_str(), W_OK) == 0 || InstalledDataDir(program_dir).empty()) return beside;
  const std::string user = UserDataDir();
  if (user.empty()) return beside;
  std::error_code ec;
  std::filesystem::create_directories(user, ec);  // a failure shows when the file is written
  return user + name;
}
