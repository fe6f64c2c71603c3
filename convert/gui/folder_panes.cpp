/*
 * Lists and navigates folders for the two panes without touching the process's working directory.
 * Listings come from one directory reader with a filter and a shared order, and JoinFolderEntry
 * turns bracketed entries back into paths. FolderState remembers a folder per volume and tests a
 * change before storing it, so a refused one leaves the state alone.
 */
#include "convert/gui/folder_panes.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "convert/engine.h"
#include "platform/volumes.h"

namespace {

bool IsFolderEntry(const std::string& folder, const dirent* e) {
  if (e->d_type == DT_DIR) return true;
  // stat() follows links, so a link to a folder counts as one, and a broken link is neither folder
  // nor file.
  if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) return false;
  struct stat st {};
  return stat((folder + "/" + e->d_name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFileEntry(const std::string& folder, const dirent* e) {
  if (e->d_type == DT_REG) return true;
  if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) return false;
  struct stat st {};
  return stat((folder + "/" + e->d_name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Every entry of the folder that `keep` takes, by name; d_type spares a stat per file.
template <typename Keep>
std::vector<std::string> ReadFolder(const std::string& folder, Keep keep) {
  std::vector<std::string> names;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent* e = readdir(dir)) {
    if (keep(e)) names.emplace_back(e->d_name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end(), ListBoxLess);
  return names;
}

}  // namespace

bool ListBoxLess(const std::string& a, const std::string& b) {
  const int c = strcasecmp(a.c_str(), b.c_str());
  // Without the byte comparison "A" and "a" would be equal and could swap places between listings.
  return c != 0 ? c < 0 : a < b;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  const bool root = folder == "/";
  std::vector<std::string> names = ReadFolder(folder, [&](const dirent* e) {
    const std::string_view n = e->d_name;
    if (n == ".." && !root) return true;
    return !n.empty() && n.front() != '.' && IsFolderEntry(folder, e);
  });
  // The brackets change the order: "a" sorts before "a b", but "[a b]" before "[a]", since a space
  // is below "]". Hence the second sort.
  for (std::string& n : names) n = "[" + n + "]";
  std::sort(names.begin(), names.end(), ListBoxLess);
  return names;
}

std::vector<std::string> MatchingFiles(const std::string& folder, int file_type) {
  return ReadFolder(folder, [&](const dirent* e) {
    return NameMatchesFileType(e->d_name, file_type) && IsFileEntry(folder, e);
  });
}

std::string NormalFolder(const std::string& folder) {
  // "/a/./b/../c/" becomes "/a/c/" and then "/a/c"; an empty text becomes "/". Names alone are
  // used, so links are not resolved.
  std::string s = std::filesystem::path(folder).lexically_normal().string();
  if (s.empty() || s.front() != '/') s = "/" + s;
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

bool EnterableFolder(const std::string& folder) {
  struct stat st {};
  return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         access(folder.c_str(), R_OK | X_OK) == 0;
}

std::string JoinFolderEntry(const std::string& path, const std::string& entry) {
  if (entry.size() < 3 || entry.front() != '[' || entry.back() != ']') return path;
  if (entry == "[..]") {
    // Normalising drops a trailing slash first; otherwise the parent of "/a/b/" would come out as
    // "/a/b".
    const std::string p = NormalFolder(path);
    const size_t slash = p.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : p.substr(0, slash);
  }
  const std::string name = entry.substr(1, entry.size() - 2);
  return path + (!path.empty() && path.back() == '/' ? "" : "/") + name;
}

FolderState::FolderState(std::vector<std::string> volumes, const std::string& current_folder)
    : volumes_(std::move(volumes)) {
  if (std::find(volumes_.begin(), volumes_.end(), "/") == volumes_.end())
    volumes_.insert(volumes_.begin(), "/");
  for (const std::string& v : volumes_) folder_of_[v] = v;
  const std::string folder = NormalFolder(current_folder);
  volume_ = VolumeOf(folder);
  folder_of_[volume_] = folder;
}

std::string FolderState::VolumeOf(const std::string& folder) const {
  return VolumeOfFolder(volumes_, folder);
}

std::string FolderState::CurrentFolder() {
  // A reference, so the climb is stored: if "/mnt/a/b" on volume "/mnt" has gone, "/mnt/a" stays
  // the volume's folder even when b returns. The climb stops at the volume itself without testing
  // it.
  std::string& folder = folder_of_[volume_];
  while (folder != volume_ && folder != "/" && !EnterableFolder(folder))
    folder = JoinFolderEntry(folder, "[..]");
  return folder;
}

bool FolderState::ChangeVolume(const std::string& volume) {
  if (std::find(volumes_.begin(), volumes_.end(), volume) == volumes_.end()) return false;
  if (!EnterableFolder(volume)) return false;
  volume_ = volume;
  return true;
}

bool FolderState::ChangeFolder(const std::string& folder) {
  const std::string f = NormalFolder(folder);
  if (!EnterableFolder(f)) return false;
  // The folder may lie on another volume, so the volume is set first and the folder stored under
  // it; the old volume keeps its own.
  volume_ = VolumeOf(f);
  folder_of_[volume_] = f;
  return true;
}
