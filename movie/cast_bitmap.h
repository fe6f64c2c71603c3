// Cast bitmap decoding: turns one listed member of a Director movie into a PackedDib, with its
// colour table, a built-in palette or the palette file, and the movie's built-in palettes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/packed_dib.h"
#include "movie/cast_list.h"

// The user's palette choice for 8-bit members without their own colour table (UseDirPalette).
enum PaletteChoice : int { palBuiltin1 = 0, palBuiltin2 = 1, palFile = 2 };

// The palette file the viewer's palette command writes and palFile reads.
inline constexpr char kPaletteFileName[] = "paldata1.dat";

// Decodes entry i of `list` (read from `file`) into `slot`. `program_dir` is the folder holding
// "paldata1.dat" (with or without a trailing slash). Returns 0, or a MovieError after its message;
// on failure the slot keeps its block. With `alpha`, a 32-bit member's alpha plane goes there
// (width x height bytes, rows from the top); it is left empty for other depths.
int DecodeCastBitmap(size_t i, DibSlot& slot, const CastBitmapList& list, MovieFile& file,
                     int palette_choice, const std::string& program_dir,
                     std::vector<uint8_t>* alpha = nullptr);

// Fills the 256-entry DIB colour table from the "CLUT" chunk at pos (entries in stored order,
// at most 256; the rest black). Returns 0, or mvReadError after its message.
int ReadClut(MovieFile& file, uint32_t pos, uint32_t len, RgbQuad table[256]);
// Reads program_dir + "paldata1.dat", or the installed data folder's copy when there is none
// beside the program (up to 1024 bytes; the rest black), into table; 1 when read, 0 (after its
// message) when it cannot be opened.
int LoadPaletteFile(RgbQuad table[256], const std::string& program_dir);

// Director's "System - Mac" and "System - Win" palettes, in Director's order, as DIB entries.
extern const RgbQuad BuiltinPalette1[256];
extern const RgbQuad BuiltinPalette2[256];

// The built-in palette a member's palette number names at a depth (8, 4 or 2 bits), as DIB
// entries (2^depth of them), or nullptr when Director has no such table.
const RgbQuad* DirectorPalette(int16_t id, int depth);
