/*
 * Turns the mount table into the list of places a user can browse, and finds which of them holds a
 * given folder. SystemVolumes() reads the table and $HOME, lets BrowsableVolumes() parse and
 * filter them, then drops folders that do not exist. Under() supplies the path comparison for both
 * the filter and VolumeOfFolder().
 */
#include "platform/volumes.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// File systems that hold no user files.
constexpr std::string_view kPseudoTypes[] = {
    "proc",        "sysfs",
    "tmpfs",       "devtmpfs",
    "devpts",      "cgroup",
    "cgroup2",     "securityfs",
    "debugfs",     "tracefs",
    "mqueue",      "hugetlbfs",
    "pstore",      "bpf",
    "configfs",    "fusectl",
    "autofs",      "binfmt_misc",
    "nsfs",        "ramfs",
    "efivarfs",    "rpc_pipefs",
    "selinuxfs",   "squashfs",
    "overlay",     "fuse.gvfsd-fuse",
    "fuse.portal", "nfsd",
};
// Folders of the system itself; volumes under /run/media (removable disks) are kept.
constexpr std::string_view kSystemFolders[] = {"/proc", "/sys", "/dev", "/run", "/boot", "/snap",
                                               "/etc",  "/usr", "/var", "/tmp", "/efi"};

// Compares whole names: "/home/ab" is not under "/home/a", because the character after the prefix
// must be a slash. The root is its own case, since its slash is already part of the prefix.
bool Under(std::string_view path, std::string_view folder) {
  return path == folder ||
         (path.size() > folder.size() && path.substr(0, folder.size()) == folder &&
          (folder == "/" || path[folder.size()] == '/'));
}

// "\040" and the like stand for blanks, tabs, new lines and backslashes in mount points.
std::string Unescape(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // A backslash counts as an escape only with three octal digits after it; otherwise it is
    // copied as it stands.
    if (s[i] == '\\' && s.size() - i > 3) {
      const std::string_view o = s.substr(i + 1, 3);
      if (std::all_of(o.begin(), o.end(), [](char c) { return c >= '0' && c <= '7'; })) {
        // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
        out += static_cast<char>((o[0] - '0') * 64 + (o[1] - '0') * 8 + (o[2] - '0'));
        i += 3;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

bool Browsable(const std::string& point, const std::string& type) {
  if (std::find(std::begin(kPseudoTypes), std::end(kPseudoTypes), type) != std::end(kPseudoTypes))
    return false;
  // Must come before the loop, where "/run" would reject these mounts too.
  if (Under(point, "/run/media")) return true;
  for (std::string_view f : kSystemFolders)
    if (Under(point, f)) return false;
  return true;
}

void AddOnce(std::vector<std::string>& list, const std::string& v) {
  if (std::find(list.begin(), list.end(), v) == list.end()) list.push_back(v);
}

}  // namespace

std::vector<std::string> BrowsableVolumes(std::string_view mounts_text, const std::string& home) {
  std::vector<std::string> volumes{"/"};
  if (!home.empty() && home.front() == '/' && home != "/") {
    std::string h = home;
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    AddOnce(volumes, h);
  }
  std::istringstream lines{std::string(mounts_text)};
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string device, point, type;
    if (!(fields >> device >> point >> type)) continue;
    // Decoded only after the line is split, or a blank in a folder name would end the field early.
    point = Unescape(point);
    if (point.empty() || point.front() != '/') continue;
    if (Browsable(point, type)) AddOnce(volumes, point);
  }
  return volumes;
}

std::vector<std::string> SystemVolumes() {
  std::ifstream in("/proc/self/mounts");
  std::stringstream text;
  text << in.rdbuf();
  const char* home = std::getenv("HOME");
  std::vector<std::string> volumes = BrowsableVolumes(text.str(), home ? home : "");
  std::error_code ec;
  // With the error code, a folder that cannot be examined is dropped instead of raising an
  // exception.
  std::erase_if(volumes, [&](const std::string& v) {
    return v != "/" && !std::filesystem::is_directory(v, ec);
  });
  return volumes;
}

// With "/" and "/home/a" in the list, "/home/a/x" yields "/home/a" and "/srv" yields "/".
std::string VolumeOfFolder(const std::vector<std::string>& volumes, const std::string& folder) {
  std::string best = "/";
  for (const std::string& v : volumes)
    if (Under(folder, v) && v.size() > best.size()) best = v;
  return best;
}
