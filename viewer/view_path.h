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

// Where a file dialog starts: its folder ("" for the working folder) and the proposed name.
struct DialogStart {
  std::string folder;
  std::string name;
};
// The folder of the current picture `picture` (a path, or a name such as "(無題)"), else that
// of the file chosen last, `last`; the name of `last` only when that file is in the folder.
DialogStart OpenDialogStart(const std::string& picture, const std::string& last);
// The same folders; the picture's name with ".jpg", or `neutral` for a picture of no file.
DialogStart SaveDialogStart(const std::string& picture, const std::string& last,
                            const std::string& neutral);
