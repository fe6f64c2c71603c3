// Path pieces as the viewer uses them: the extension from the last dot of the file name, the
// bare file name, and lower-casing that leaves every non-ASCII character as it is.
#pragma once

#include <string>

// ".jpg" for "/a/b.c/x.jpg"; "" when the file name has no dot.
std::string PathExtension(const std::string& path);
// "x" for "/a/b.c/x.jpg".
std::string PathStem(const std::string& path);
// Lower-cases A-Z only, so multibyte names are never altered.
std::string AsciiLower(std::string text);
