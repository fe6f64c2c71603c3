// What the sheet lists: every bitmap member of a movie, cast or projector (one section per
// movie of a projector), or the pictures of a still picture's folder. No Qt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "movie/cast_list.h"

struct SheetItem {
  std::string path;          // the file the picture is read from
  uint32_t section = 0;      // the movie of a projector, from 0; 0 for other files
  uint64_t movie_start = 0;  // where that movie starts in the file
  uint32_t index = 0;        // the member's entry in its movie's list (every member listed)
  uint32_t number = 0;       // cast member number, 0 when the cast table does not name it
  std::string name;          // the member's name (UTF-8), or the picture's file name
  uint32_t width = 0;        // a member's pixel size and depth (pictures: their file size)
  uint32_t height = 0;
  uint16_t depth = 0;
  uint64_t bytes = 0;  // a picture's file size
  bool member = false;
};

struct SheetListing {
  std::vector<SheetItem> items;
  uint32_t sections = 0;  // movies found (0 for a folder of pictures)
  bool movie = false;     // members of a movie file rather than pictures of a folder
};

// Lists `path`: the members of every movie it holds for a movie, cast or projector; the
// pictures of its folder (the types the viewer opens, in the slide show's order) for a still
// picture. Quiet: a damaged file gives what was read before the damage. Returns 0, or the
// MovieError that stopped the movie's listing (mvNotMovie when no movie was found).
int ListSheet(const std::string& path, bool gif_bound, SheetListing& out);

// Whether the viewer's minimum member size lets the item through (pictures always pass).
bool SheetItemPasses(const SheetItem& item, CastSizeFilter filter);
