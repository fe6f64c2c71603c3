// Names of the converter's output files and folders: the numbered member names of movies,
// a movie's base name inside its folder, and extension handling on plain path strings.
#pragma once

#include <string>

// Folder + "/" + name, with no second separator when the folder already ends with one.
std::string JoinPath(const std::string& folder, const std::string& name);

// The path without the extension of its last name component ("a/b.c.d" -> "a/b.c").
std::string StripExtension(const std::string& path);

// The extension of the last name component replaced by `extension` (appended when none).
std::string ReplaceExtension(const std::string& path, const std::string& extension);

// The extension of the name from its last dot, "" when it has none.
std::string ExtensionOf(const std::string& name);

// Rewrites the name part of `path` in place: its first 4 characters, '0' up to 8 characters,
// and the decimal digits of index + 1 at the end. Folder and extension stay.
// "T/TITLE.bmp", 0 -> "T/TITL0001.bmp"; "AB", 11 -> "AB000012"; "1", 0 -> "10000001".
void NumberedName(std::string& path, int index);

// folder + "/" + the folder's own last name component: "OUT/TITLE" -> "OUT/TITLE/TITLE".
std::string MovieOutputBase(const std::string& folder);
