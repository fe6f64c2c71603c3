// The name of a cast member, from the info section of its header chunk, as UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "movie/cast_list.h"
#include "movie/movie_file.h"

// The name of listed entry `e` of a movie in `big_endian` order, "" when it has none or its
// info section is damaged. Bytes beyond ASCII are read as Shift_JIS when they are valid as such
// (Japanese casts), else as Mac Roman for big-endian movies and Windows-1252 for little-endian.
std::string MemberName(MovieFile& file, const CastBitmapEntry& e, bool big_endian);

// The info section's name entry decoded (for tests): `info` from its first byte.
std::string NameFromInfo(std::string_view info, bool big_endian);
