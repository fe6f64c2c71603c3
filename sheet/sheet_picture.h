// The sheet as one picture: every item's thumbnail in a grid, its number and name and its size
// under it, for `lumoraconv --sheet`. No Qt.
#pragma once

#include <cstdint>
#include <string>

#include "convert/thumbnail.h"
#include "image/dib.h"
#include "sheet/sheet_items.h"

// The grid's geometry for `count` items of thumbnails at most `size` pixels: near square.
struct SheetGrid {
  uint32_t columns = 0, rows = 0;
  uint32_t cell_width = 0, cell_height = 0;
  uint32_t width() const { return columns * cell_width; }
  uint32_t height() const { return rows * cell_height; }
};
SheetGrid SheetGridFor(size_t count, uint32_t size);

// The label lines under a thumbnail: "number name" (or the file's name) and "W x H, D bit".
std::string SheetTitleLine(const SheetItem& item);
std::string SheetSizeLine(const SheetItem& item);

// Draws the listing into a 24-bit picture in `slot`. False (nothing kept) when the grid
// exceeds the pixel limit or memory is short, after the memory box.
bool DrawSheetPicture(const SheetListing& listing, uint32_t size, const ThumbnailOptions& options,
                      DibSlot& slot);

// Lists `in` and writes its sheet to `out` as PNG. 0 on success, 1 when `in` has nothing to
// show or cannot be listed, 2 when the picture cannot be made or written.
int WriteSheetPicture(const std::string& in, uint32_t size, const std::string& out,
                      const ThumbnailOptions& options, bool gif_bound);
