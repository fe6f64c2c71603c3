/*
 * Draws one line of text straight into DIB pixels with a font file found at run time. The
 * constructor gets the function table, asks fontconfig for a file and opens it as a FreeType face.
 * A failure on the way leaves face_ null, and Draw then returns 0 without touching the picture.
 * Otherwise Draw decodes the UTF-8 one code point at a time, renders each glyph and darkens the
 * pixels under it by its coverage.
 */
#include "sheet/label_font.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace {

// fontconfig and FreeType are opened when the first label is drawn: a program that draws none
// (a thumbnail, a conversion) starts without loading them and what they pull in.
struct FontApi {
  // decltype takes the exact types from the headers without calling the functions or linking to
  // them.
  decltype(&FcInitLoadConfigAndFonts) init_config;
  decltype(&FcNameParse) name_parse;
  decltype(&FcConfigSubstitute) substitute;
  decltype(&FcDefaultSubstitute) default_substitute;
  decltype(&FcFontMatch) font_match;
  decltype(&FcPatternGetString) get_string;
  decltype(&FcPatternDestroy) destroy_pattern;
  decltype(&FcConfigDestroy) destroy_config;
  decltype(&FT_Init_FreeType) init_freetype;
  decltype(&FT_Done_FreeType) done_freetype;
  decltype(&FT_New_Face) new_face;
  decltype(&FT_Done_Face) done_face;
  decltype(&FT_Set_Pixel_Sizes) set_pixel_sizes;
  decltype(&FT_Load_Char) load_char;
};

template <typename F>
bool Bind(void* library, const char* name, F& fn) {
  // A null library fails here like a missing function, so the chain in LoadFontApi stops at the
  // first gap.
  fn = library ? reinterpret_cast<F>(dlsym(library, name)) : nullptr;
  return fn != nullptr;
}

// Both libraries stay open until the process ends. Null when either or a function is missing.
const FontApi* LoadFontApi() {
  // Runs once even when several threads call, and a failure is kept too: null is returned from
  // then on without another try.
  static const FontApi* const api = [] {
    static FontApi a{};
    void* fc = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    void* ft = dlopen("libfreetype.so.6", RTLD_NOW | RTLD_LOCAL);
    const bool ok =
        Bind(fc, "FcInitLoadConfigAndFonts", a.init_config) &&
        Bind(fc, "FcNameParse", a.name_parse) && Bind(fc, "FcConfigSubstitute", a.substitute) &&
        Bind(fc, "FcDefaultSubstitute", a.default_substitute) &&
        Bind(fc, "FcFontMatch", a.font_match) && Bind(fc, "FcPatternGetString", a.get_string) &&
        Bind(fc, "FcPatternDestroy", a.destroy_pattern) &&
        Bind(fc, "FcConfigDestroy", a.destroy_config) &&
        Bind(ft, "FT_Init_FreeType", a.init_freetype) &&
        Bind(ft, "FT_Done_FreeType", a.done_freetype) && Bind(ft, "FT_New_Face", a.new_face) &&
        Bind(ft, "FT_Done_Face", a.done_face) &&
        Bind(ft, "FT_Set_Pixel_Sizes", a.set_pixel_sizes) && Bind(ft, "FT_Load_Char", a.load_char);
    return ok ? &a : nullptr;
  }();
  return api;
}

}  // namespace

struct LabelFont::Library {
  const FontApi* api = LoadFontApi();
  FT_Library ft = nullptr;
  ~Library() {
    if (ft) api->done_freetype(ft);
  }
};

namespace {

// The file of the system's sans font, one with Japanese glyphs preferred.
std::string SansFontFile(const FontApi& api) {
  std::string file;
  FcConfig* config = api.init_config();
  if (!config) return file;
  FcPattern* pattern = api.name_parse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ja"));
  if (pattern) {
    // Both substitutions have to come before the match, since FcFontMatch expects a pattern with
    // the configuration's rules and the defaults filled in.
    api.substitute(config, pattern, FcMatchPattern);
    api.default_substitute(pattern);
    FcResult result;
    if (FcPattern* match = api.font_match(config, pattern, &result)) {
      FcChar8* name = nullptr;
      // name points into match, so it is copied before that pattern is destroyed.
      if (api.get_string(match, FC_FILE, 0, &name) == FcResultMatch && name)
        file = reinterpret_cast<const char*>(name);
      api.destroy_pattern(match);
    }
    api.destroy_pattern(pattern);
  }
  api.destroy_config(config);
  return file;
}

// The next code point of UTF-8 `s` from `i` (advanced); U+FFFD for a broken sequence.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  const auto b = static_cast<unsigned char>(s[i++]);
  // The lead byte tells how many bytes follow, -1 marking an invalid one. For E3 81 82, E3 means
  // two more and leaves 3; the next byte makes 0xC1 and the last 0x3042.
  const int more = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  if (more < 0) return 0xFFFD;
  char32_t c = more == 0 ? b : b & (0x3F >> more);
  for (int k = 0; k < more; ++k) {
    // The byte that breaks a sequence is not consumed, so it starts the next code point.
    if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    c = c << 6 | (static_cast<unsigned char>(s[i++]) & 0x3F);
  }
  return c;
}

// Blends a coverage value of black into one BGR pixel.
void Darken(uint8_t* px, uint8_t coverage) {
  // Coverage 255 gives black, 0 changes nothing, and 128 takes a value of 200 to 99.
  for (int k = 0; k < 3; ++k) px[k] = static_cast<uint8_t>(px[k] * (255 - coverage) / 255);
}

}  // namespace

LabelFont::LabelFont(uint32_t pixels) : library_(std::make_unique<Library>()) {
  const FontApi* api = library_->api;
  if (!api) return;
  const std::string file = SansFontFile(*api);
  FT_Face face = nullptr;
  // An early return leaves face_ null, and ~Library still frees ft if it was set up.
  if (file.empty() || api->init_freetype(&library_->ft) != 0 ||
      api->new_face(library_->ft, file.c_str(), 0, &face) != 0)
    return;
  if (api->set_pixel_sizes(face, 0, pixels) != 0) {
    api->done_face(face);
    return;
  }
  face_ = face;
}

LabelFont::~LabelFont() {
  // The face has to go first: library_ is destroyed after this body, and closing FreeType takes
  // its remaining faces with it.
  if (face_) library_->api->done_face(static_cast<FT_Face>(face_));
}

uint32_t LabelFont::Draw(const TDib& target, int x, int y, uint32_t max_width,
                         std::string_view text) const {
  if (!face_ || target.BitsPerPixel() != 24) return 0;
  auto* face = static_cast<FT_Face>(face_);
  // These metrics are in 1/64 pixel, so shifting by 6 gives whole pixels: 704 becomes 11.
  const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
  const int height = target.Height(), width = target.Width();
  int pen = 0;
  for (size_t i = 0; i < text.size();) {
    const char32_t c = NextCodePoint(text, i);
    if (library_->api->load_char(face, c, FT_LOAD_RENDER) != 0) continue;
    const FT_GlyphSlot g = face->glyph;
    const int advance = static_cast<int>(g->advance.x >> 6);
    // A glyph is drawn only if its full advance fits: at pen 120 an advance of 12 ends the line
    // when max_width is 128.
    if (pen + advance > static_cast<int>(max_width)) break;
    const FT_Bitmap& bm = g->bitmap;
    for (unsigned r = 0; r < bm.rows; ++r) {
      // bitmap_top counts up from the baseline: with y 10, ascender 11 and top 9 the glyph's first
      // row lands on row 12.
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
