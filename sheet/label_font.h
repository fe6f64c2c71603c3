// Text of the sheet's picture: a UTF-8 line drawn into a 24-bit DIB with the system's sans font
// (one that has Japanese glyphs when installed), through FreeType and fontconfig. No Qt.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "image/dib.h"

class LabelFont {
 public:
  // Loads the font at `pixels` height; Ok() is false when no font can be had (labels are then
  // left out, the grid stays the same).
  explicit LabelFont(uint32_t pixels);
  ~LabelFont();
  LabelFont(const LabelFont&) = delete;
  LabelFont& operator=(const LabelFont&) = delete;

  bool Ok() const { return face_ != nullptr; }
  // Draws `text` in black with its top-left at (x, y) from the picture's top, clipped to
  // `max_width` pixels and to the picture. Returns the width drawn.
  uint32_t Draw(const TDib& target, int x, int y, uint32_t max_width, std::string_view text) const;

 private:
  struct Library;
  std::unique_ptr<Library> library_;
  void* face_ = nullptr;  // FT_Face
};
