#include "sheet/label_font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

struct LabelFont::Library {
  FT_Library ft = nullptr;
  ~Library() {
    if (ft) FT_Done_FreeType(ft);
  }
};

namespace {

// The file of the system's sans font, one with Japanese glyphs preferred.
std::string SansFontFile() {
  std::string file;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return file;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ja"));
  if (pattern) {
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
      FcChar8* name = nullptr;
      if (FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch && name)
        file = reinterpret_cast<const char*>(name);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
  }
  FcConfigDestroy(config);
  return file;
}

// The next code point of UTF-8 `s` from `i` (advanced); U+FFFD for a broken sequence.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i++]);
  const int more = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  if (more < 0) return 0xFFFD;
  char32_t c = more == 0 ? b : b & (0x3F >> more);
  for (int k = 0; k < more; ++k) {
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    c = c << 6 | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return c;
}

// Blends a coverage value of black into one BGR pixel.
void Darken(uint8_t* px, uint8_t coverage) {
  for (int k = 0; k < 3; ++k) px[k] = static_cast<uint8_t>(px[k] * (255 - coverage) / 255);
}

}  // namespace

LabelFont::LabelFont(uint32_t pixels) : library_(std::make_unique<Library>()) {
  const std::string file = SansFontFile();
  FT_Face face = nullptr;
  if (file.empty() || FT_Init_FreeType(&library_->ft) != 0 ||
      FT_New_Face(library_->ft, file.c_str(), 0, &face) != 0)
    return;
  if (FT_Set_Pixel_Sizes(face, 0, pixels) != 0) {
    FT_Done_Face(face);
    return;
  }
  face_ = face;
}

LabelFont::~LabelFont() {
  if (face_) FT_Done_Face(static_cast<FT_Face>(face_));
}

uint32_t LabelFont::Draw(const TDib& target, int x, int y, uint32_t max_width,
                         std::string_view text) const {
  if (!face_ || target.BitsPerPixel() != 24) return 0;
  auto* face = static_cast<FT_Face>(face_);
  const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
  const int height = target.Height(), width = target.Width();
  int pen = 0;
  for (size_t i = 0; i < text.size();) {
    const char32_t c = NextCodePoint(text, i);
    if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot g = face->glyph;
    const int advance = static_cast<int>(g->advance.x >> 6);
    if (pen + advance > static_cast<int>(max_width)) break;
    const FT_Bitmap& bm = g->bitmap;
    for (unsigned r = 0; r < bm.rows; ++r) {
      const int py = y + ascender - g->bitmap_top + static_cast<int>(r);
      if (py < 0 || py >= height) continue;
      uint8_t* row = target.Row(py);
      for (unsigned col = 0; col < bm.width; ++col) {
        const int px = x + pen + g->bitmap_left + static_cast<int>(col);
        if (px < 0 || px >= width) continue;
        Darken(row + 3 * px, bm.buffer[static_cast<size_t>(r) * bm.pitch + col]);
      }
    }
    pen += advance;
  }
  return static_cast<uint32_t>(pen);
}
