/*
 * Draws a whole listing as one picture and can save it as a PNG. SheetGridFor fixes the cell size
 * and the columns, DrawSheetPicture allocates a 24-bit DIB and fills it cell by cell, and
 * WriteSheetPicture puts that between listing and saving. The two functions that make text lines
 * also label the cells of the window's model, so a change to them shows in both places.
 */
#include "sheet/sheet_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "image/png_file.h"
#include "platform/pixel_limit.h"
#include "sheet/label_font.h"
#include "sheet/sheet_texts.h"
#include "sheet/sheet_thumbnail.h"

namespace {

constexpr uint32_t kPad = 8;
constexpr uint32_t kLabelPixels = 12;
constexpr uint32_t kLabelLine = 16;  // two lines under each thumbnail
constexpr uint8_t kBroken = 0xC0;    // the grey of a cell whose picture cannot be read

// One byte value fills blue, green and red alike, so this can only paint greys. Nothing is
// clipped: the rectangle must lie inside a 24-bit DIB.
void FillRect(const TDib& dib, uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint8_t grey) {
  for (uint32_t r = y; r < y + h; ++r)
    std::memset(dib.Row(static_cast<int>(r)) + 3 * x, grey, 3 * w);
}

void Blit(const TDib& dst, const TDib& src, uint32_t x, uint32_t y) {
  const auto w = static_cast<uint32_t>(src.Width()), h = static_cast<uint32_t>(src.Height());
  for (uint32_t r = 0; r < h; ++r)
    std::memcpy(dst.Row(static_cast<int>(y + r)) + 3 * x, src.Row(static_cast<int>(r)), 3 * w);
}

void DrawCell(const TDib& sheet, const SheetGrid& g, size_t i, const SheetItem& item, uint32_t size,
              SheetThumbnailer& maker, const LabelFont& font) {
  // Cells run left to right, then down. At size 128 a cell is 144 by 176, so cell 5 of a grid with
  // four columns has its thumbnail square at x 152, y 184.
  const uint32_t x = static_cast<uint32_t>(i % g.columns) * g.cell_width + kPad;
  const uint32_t y = static_cast<uint32_t>(i / g.columns) * g.cell_height + kPad;
  DibSlot thumb;
  // A copy, because Make is given its width and height to write to and the labels below read them.
  SheetItem shown = item;
  if (maker.Make(item, size, thumb, shown.width, shown.height) == SheetFailure::kNone) {
    const TDib t(thumb.get(), false);
    const auto tw = static_cast<uint32_t>(t.Width()), th = static_cast<uint32_t>(t.Height());
    // Centres a thumbnail smaller than its square: 96 wide in 128 leaves 16 on the left. This
    // relies on neither side being over size, as the subtraction is unsigned.
    Blit(sheet, t, x + (size - tw) / 2, y + (size - th) / 2);
  } else {
    FillRect(sheet, x, y, size, size, kBroken);
  }
  const int label = static_cast<int>(y + size + 2);
  font.Draw(sheet, static_cast<int>(x), label, size, SheetTitleLine(shown));
  font.Draw(sheet, static_cast<int>(x), label + kLabelLine, size, SheetSizeLine(shown));
}

}  // namespace

SheetGrid SheetGridFor(size_t count, uint32_t size) {
  SheetGrid g;
  g.cell_width = size + 2 * kPad;
  g.cell_height = size + 2 * kPad + 2 * kLabelLine;
  // The columns left at 0 tell DrawSheetPicture that there is nothing to draw.
  if (count == 0) return g;
  const double ratio = static_cast<double>(g.cell_height) / g.cell_width;
  // Cells are taller than wide, so scaling the count by their ratio makes the sheet nearly square:
  // 10 cells at size 128 give the root of 12.2, rounded up to 4 columns, and 3 rows. A single cell
  // would round up to 2 columns and is clamped to 1.
  g.columns = std::clamp<uint32_t>(
      static_cast<uint32_t>(std::ceil(std::sqrt(static_cast<double>(count) * ratio))), 1,
      static_cast<uint32_t>(count));
  g.rows = static_cast<uint32_t>((count + g.columns - 1) / g.columns);
  return g;
}

std::string SheetTitleLine(const SheetItem& item) {
  if (!item.member) return item.name;
  char number[16];
  std::snprintf(number, sizeof number, sheet_text::kMemberFormat, item.number);
  return item.name.empty() ? number : std::string(number) + " " + item.name;
}

std::string SheetSizeLine(const SheetItem& item) {
  char line[48];
  if (!item.member) {
    const bool mega = item.bytes >= 1024 * 1024;
    std::snprintf(line, sizeof line,
                  mega ? sheet_text::kMegabytesFormat : sheet_text::kKilobytesFormat,
                  static_cast<double>(item.bytes) / (mega ? 1048576.0 : 1024.0));
    return line;
  }
  if (item.width == 0) return "";
  std::snprintf(line, sizeof line, sheet_text::kSizeFormat, item.width, item.height);
  std::string text = line;
  if (item.depth != 0) {
    std::snprintf(line, sizeof line, sheet_text::kDepthFormat, unsigned{item.depth});
    text += ", " + std::string(line);
  }
  return text;
}

bool DrawSheetPicture(const SheetListing& listing, uint32_t size, const ThumbnailOptions& options,
                      DibSlot& slot) {
  const SheetGrid g = SheetGridFor(listing.items.size(), size);
  if (g.columns == 0 || !lm_pixels_allowed(g.width(), g.height())) return false;
  DibSlot sheet;
  if (!AllocDib(sheet, 24, g.width(), g.height())) return false;
  const TDib dib(sheet.get(), false);
  // Labels only darken what is there, so the sheet has to be white before the first cell is drawn.
  FillRect(dib, 0, 0, g.width(), g.height(), 0xFF);
  SheetThumbnailer maker(options);
  const LabelFont font(kLabelPixels);
  for (size_t i = 0; i < listing.items.size(); ++i)
    DrawCell(dib, g, i, listing.items[i], size, maker, font);
  // The caller's slot is set only here, so a false return leaves it as it was.
  slot = std::move(sheet);
  return true;
}

int WriteSheetPicture(const std::string& in, uint32_t size, const std::string& out,
                      const ThumbnailOptions& options, bool gif_bound) {
  SheetListing listing;
  // 1 means that nothing could be listed, 2 that drawing or writing failed. A listing error gives
  // 1 even when some items were read.
  if (ListSheet(in, gif_bound, listing) != 0 || listing.items.empty()) return 1;
  DibSlot picture;
  if (!DrawSheetPicture(listing, size, options, picture)) return 2;
  return WritePngFile(TDib(picture.get(), false), out) ? 0 : 2;
}
