/*
 * Lists picture files by reading a folder through a descriptor, giving each name the index of its
 * matching row in the pattern table, and sorting by that index and then by name. The single-folder
 * listing and the tree scan share this reader, so both give a folder's pictures in the same order.
 * The tree scan adds a folder's own pictures before it descends, and keeps a set of folders
 * already seen so that links cannot make it loop. Results are appended to the caller's vector, and
 * a folder that cannot be opened adds nothing.
 */
#include "image/picture_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <utility>

// A row's position is also its sort key: moving a row changes the order in which pictures are
// listed.
const SlidePattern kSlidePatterns[] = {
    {"*.jp*", ".jp", true, false},   {"*.bmp", ".bmp", false, false},
    {"*.dib", ".dib", false, false}, {"*.pcd", ".pcd", false, false},
    {"*.gif", ".gif", false, true},  {"*.png", ".png", false, false},
};
const size_t kSlidePatternCount = std::size(kSlidePatterns);

namespace {

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameLetters(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

// The row of kSlidePatterns the name belongs to, or kSlidePatternCount.
size_t KindRow(std::string_view name, bool gif_bound) {
  // Only the last dot counts: "a.jpg.txt" is tested as ".txt" and matches no row.
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return kSlidePatternCount;
  const std::string_view ext = name.substr(dot);
  for (size_t i = 0; i < kSlidePatternCount; ++i) {
    const SlidePattern& row = kSlidePatterns[i];
    if (row.needs_gif && !gif_bound) continue;
    const std::string_view want(row.ext);
    // For a prefix row the extension is cut to the pattern's length first: ".JPEG" becomes ".JP"
    // and matches ".jp", while ".j" stays too short to match.
    if (row.prefix ? SameLetters(ext.substr(0, std::min(ext.size(), want.size())), want)
                   : SameLetters(ext, want))
      return i;
  }
  return kSlidePatternCount;
}

// Names in the order users see them listed: letters without regard to case, then bytes.
bool NameBefore(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i)
    if (Lower(a[i]) != Lower(b[i])) return Lower(a[i]) < Lower(b[i]);
  // Names equal but for case still need a fixed order: "A.jpg" comes before "a.jpg" by byte value.
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

struct FolderEntries {
  std::vector<std::pair<size_t, std::string>> pictures;  // kind row, name
  std::vector<std::string> folders;
};

// Reads the folder open at `fd` (taken over and closed here) in one pass.
FolderEntries ReadFolder(int fd, bool gif_bound) {
  FolderEntries entries;
  DIR* dir = fdopendir(fd);
  if (!dir) {
    // A failed fdopendir leaves the descriptor open; after a success closedir closes it.
    close(fd);
    return entries;
  }
  while (const dirent* e = readdir(dir)) {
    const char* name = e->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    unsigned char type = e->d_type;
    // Some file systems report no type, and a link must be judged by its target. With flags 0
    // fstatat follows the link, so a dangling one fails and is skipped.
    if (type == DT_LNK || type == DT_UNKNOWN) {
      struct stat st;
      if (fstatat(dirfd(dir), name, &st, 0) != 0) continue;
      type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
    }
    if (type == DT_DIR) {
      entries.folders.emplace_back(name);
    } else if (type == DT_REG) {
      const size_t row = KindRow(name, gif_bound);
      if (row < kSlidePatternCount) entries.pictures.emplace_back(row, name);
    }
  }
  closedir(dir);
  std::sort(entries.pictures.begin(), entries.pictures.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : NameBefore(a.second, b.second);
  });
  std::sort(entries.folders.begin(), entries.folders.end(), NameBefore);
  return entries;
}

int OpenFolder(int at, const char* path) {
  return openat(at, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

class TreeScan {
 public:
  TreeScan(bool gif_bound, std::vector<std::string>& out) : gif_(gif_bound), out_(out) {}

  // Scans the folder open at `fd` (closed here) whose path is `path`.
  void Folder(int fd, const std::string& path) {
    struct stat st;
    // Device and inode identify a folder whatever path led to it. It is recorded before its
    // subfolders are visited, so a link back to an ancestor stops here.
    if (fstat(fd, &st) != 0 || !visited_.insert({st.st_dev, st.st_ino}).second) {
      close(fd);
      return;
    }
    // A second descriptor for the subfolders: the first one goes to the reader.
    const int sub = dup(fd);
    FolderEntries entries = ReadFolder(fd, gif_);
    for (const auto& [row, name] : entries.pictures) out_.push_back(JoinSlidePath(path, name));
    // Without the second descriptor the subfolders are skipped, but the pictures already added
    // stay.
    if (sub < 0) return;
    for (const std::string& name : entries.folders) {
      // Opened relative to the parent, so that no path length limit applies.
      const int child = OpenFolder(sub, name.c_str());
      if (child >= 0) Folder(child, JoinSlidePath(path, name));
    }
    close(sub);
  }

 private:
  bool gif_;
  std::vector<std::string>& out_;
  std::set<std::pair<dev_t, ino_t>> visited_;
};

}  // namespace

std::string JoinSlidePath(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (path.empty() || path.back() != '/') path += '/';
  path += name;
  return path;
}

void ListFolderPictures(const std::string& dir, bool gif_bound, std::vector<std::string>& out) {
  const int fd = OpenFolder(AT_FDCWD, dir.c_str());
  if (fd < 0) return;
  // The loop keeps the temporary FolderEntries alive, since it binds to a member of it.
  for (const auto& [row, name] : ReadFolder(fd, gif_bound).pictures)
    out.push_back(JoinSlidePath(dir, name));
}

void ScanPictureTree(const std::string& dir, bool gif_bound, std::vector<std::string>& out) {
  if (dir.empty()) return;
  const int fd = OpenFolder(AT_FDCWD, dir.c_str());
  if (fd < 0) return;
  TreeScan(gif_bound, out).Folder(fd, dir);
}
