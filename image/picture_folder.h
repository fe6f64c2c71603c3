// The pictures of a folder in the order the slide show searches them (the sheet lists a folder
// the same way), and the search of one folder and of a whole tree. Which reader opens a file is
// image/file_kind.h's business.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// One search pattern. A new format the show reads is one more row of kSlidePatterns.
struct SlidePattern {
  const char* pattern;  // as the search is described to users
  const char* ext;      // the extension from the name's last ".", compared without case
  bool prefix;          // ".jp" takes ".jpg", ".jpeg", ".jpe", ...
  bool needs_gif;       // only while the GIF library is bound
};

// In search order: JPEG, BMP, DIB, Photo CD, GIF, PNG.
extern const SlidePattern kSlidePatterns[];
extern const size_t kSlidePatternCount;

// `dir` and `name` with one "/" between them ("/" itself takes none).
std::string JoinSlidePath(std::string_view dir, std::string_view name);

// The pictures (regular files, hidden ones included) of one folder: every file of the first
// kind in name order, then of the next kind, ... Appended to `out`; an unreadable folder adds
// nothing.
void ListFolderPictures(const std::string& dir, bool gif_bound, std::vector<std::string>& out);

// The same for `dir` and then, depth first in name order, each of its subfolders. A folder
// reached again through a symbolic link is not searched twice; unreadable folders are passed
// over. Paths are kept whole, however long.
void ScanPictureTree(const std::string& dir, bool gif_bound, std::vector<std::string>& out);
