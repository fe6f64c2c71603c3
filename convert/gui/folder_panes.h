// The folder rules of the conversion dialog's two panes on POSIX paths: folder entries as
// [name] with [..] for the parent, joining an entry to a folder, the files of a type, and the
// current volume with a current folder per volume, kept here instead of in the process.
#pragma once

#include <map>
#include <string>
#include <vector>

// The sub-folders of `folder` as "[name]", with "[..]" except at "/", sorted as the list box
// sorts; hidden folders (a leading dot) are left out. Empty when the folder cannot be read.
std::vector<std::string> FolderEntries(const std::string& folder);

// The files of `folder` that the file type's pattern takes, without regard to case, sorted.
std::vector<std::string> MatchingFiles(const std::string& folder, int file_type);

// "[..]" gives the parent ("/a/b" -> "/a", "/a" -> "/"); "[name]" appends name, with a "/"
// unless the path already ends with one. Other text leaves the path as it is.
std::string JoinFolderEntry(const std::string& path, const std::string& entry);

// The case-insensitive order of the list boxes, ties broken by bytes.
bool ListBoxLess(const std::string& a, const std::string& b);

class FolderState {
 public:
  // `volumes` with "/" among them; the current volume is that of `current_folder`, whose
  // folder it is; the other volumes start at their mount points.
  FolderState(std::vector<std::string> volumes, const std::string& current_folder);

  const std::vector<std::string>& Volumes() const { return volumes_; }
  std::string VolumeOf(const std::string& folder) const;
  const std::string& CurrentVolume() const { return volume_; }
  // The current folder of the current volume; when it has gone, its nearest existing parent.
  std::string CurrentFolder();

  // Makes `volume` current; false (nothing changes) when it cannot be entered now.
  bool ChangeVolume(const std::string& volume);
  // Makes `folder` current, and its volume with it; false (nothing changes) when it is not a
  // folder that can be listed and entered.
  bool ChangeFolder(const std::string& folder);

 private:
  std::vector<std::string> volumes_;
  std::string volume_;
  std::map<std::string, std::string> folder_of_;
};

// A folder in the form the dialog shows: absolute, "." and ".." resolved by name, no trailing
// "/" except for the root.
std::string NormalFolder(const std::string& folder);
// True when `folder` is a folder that can be listed and entered.
bool EnterableFolder(const std::string& folder);
