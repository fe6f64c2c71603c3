// Which files the slide show takes, by extension, in the order the folders are searched; the
// search of one folder and of a whole tree.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The readers of the show. A new format is one more kind and one more row of kSlideKinds.
enum class SlideKind { kNone, kBmp, kJpeg, kPcd, kGif };

struct SlideKindRow {
  const char* pattern;  // as the search is described to users
  const char* ext;      // compared without regard to case, dot included
  bool prefix;          // ".jp" takes ".jpg", ".jpeg", ".jpe", ...
  SlideKind kind;
  bool needs_gif;       // only while the GIF library is bound
};

// In search order: JPEG, BMP, DIB, Photo CD, GIF.
extern const SlideKindRow kSlideKinds[];
extern const size_t kSlideKindCount;

// The reader for `path` by its extension (from its last "."), kNone when there is none.
SlideKind SlideKindOf(std::string_view path, bool gif_bound);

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
