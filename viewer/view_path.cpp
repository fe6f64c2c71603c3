/*
 * Cuts paths into pieces and works out the folder and file name with which the open and save
 * dialogs start. Both dialogs take their folder from the picture's path, else from the last
 * file's, and only a folder that exists now counts. An empty folder means that neither path gave
 * one.
 */
#include "viewer/view_path.h"

#include <filesystem>
#include <system_error>

#include "platform/path_split.h"

std::string PathExtension(const std::string& path) {
  return SplitPath(path).ext;
}

std::string PathStem(const std::string& path) {
  return SplitPath(path).name;
}

std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

namespace {

namespace fs = std::filesystem;

bool IsFolder(const fs::path& p) {
  // With the error code, a failed lookup counts as no folder instead of throwing.
  std::error_code ec;
  return !p.empty() && fs::is_directory(p, ec);
}

bool IsFile(const fs::path& p) {
  std::error_code ec;
  return !p.empty() && fs::is_regular_file(p, ec);
}

// A name such as "(クリップボード)" is no path and has no folder.
std::string FolderOf(const std::string& path) {
  if (path.find('/') == std::string::npos) return {};
  const fs::path parent = fs::path(path).parent_path();
  return IsFolder(parent) ? parent.string() : std::string();
}

std::string StartFolder(const std::string& picture, const std::string& last) {
  std::string folder = FolderOf(picture);
  return folder.empty() ? FolderOf(last) : folder;
}

}  // namespace

DialogStart OpenDialogStart(const std::string& picture, const std::string& last) {
  DialogStart start{StartFolder(picture, last), {}};
  if (last.empty()) return start;
  const std::string name = fs::path(last).filename().string();
  // Without a folder the bare name is looked up in the working folder.
  const fs::path candidate = start.folder.empty() ? fs::path(name) : fs::path(start.folder) / name;
  if (IsFile(candidate)) start.name = name;
  return start;
}

DialogStart SaveDialogStart(const std::string& picture, const std::string& last,
                            const std::string& neutral) {
  const bool named = picture.find('/') != std::string::npos;
  // "/a/x.png" proposes "x.jpg"; a name without a slash proposes `neutral`.
  return {StartFolder(picture, last), named ? PathStem(picture) + ".jpg" : neutral};
}
