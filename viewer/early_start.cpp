/*
 * Decides, before any window exists, whether the command-line file is to be read ahead in this
 * process. StartEarlyRead applies the pixel limit and looks for another copy only when FilerLink
 * is 1. That search matches socket names in the runtime folder and then tries to connect to each
 * match.
 */
#include "viewer/early_start.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/pixel_limit.h"
#include "settings/max_pixels.h"
#include "settings/view_settings.h"
#include "viewer/early_read.h"

namespace {

constexpr size_t kClassNameChars = 23;

// The folder the hand-over's sockets lie in: the per-user runtime folder, else the temporary one.
std::string SocketFolder() {
  for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
    const char* dir = std::getenv(name);
    if (dir && *dir) return dir;
  }
  return "/tmp";
}

// A socket file can outlive the program that made it, so only a connection that succeeds counts as
// a running copy.
bool Answers(const std::string& path) {
  sockaddr_un address{};
  // The copy below includes the terminating zero, so a path exactly as long as sun_path is already
  // too long.
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool up = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return up;
}

}  // namespace

bool AnotherCopyListens(const std::string& class_name, pid_t own_id) {
  if (class_name.empty() || class_name.size() > kClassNameChars) return false;
  std::string prefix;
  for (const char c : class_name)
    prefix += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // Appended piece by piece: "." + string makes GCC 12 report a false overlap (GCC bug 105651).
  prefix += '.';
  prefix += std::to_string(getuid());
  prefix += '.';
  // Class "LumoraWindow", user 1000 and process 42 give "lumorawindow.1000.42"; the process's own
  // socket must not count as another copy.
  const std::string own = prefix + std::to_string(own_id);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(SocketFolder(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && name != own && Answers(entry.path().string())) return true;
  }
  return false;
}

bool StartEarlyRead(EarlyRead& read, const std::string& file, const std::string& ini_path,
                    const std::string& class_name) {
  // Set ahead of both early returns, so the limit holds even when nothing is read ahead.
  lm_set_max_pixels(LoadMaxPixels(ini_path));
  if (file.empty()) return false;
  if (LoadViewSettings(ini_path).FilerLink == 1 && AnotherCopyListens(class_name)) return false;
  read.Start(file);
  return true;
}
