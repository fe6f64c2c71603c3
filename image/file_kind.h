// The kind of a picture or movie file by its extension: one table for the viewer's dispatch,
// the converter and whoever else opens files by name.
#pragma once

#include <string>

enum class FileKind { kNone, kBmp, kJpeg, kPcd, kGif, kMovie, kProjector, kPng };

// By the extension from the last dot of the file name (any case): ".bmp*", ".dib*", ".jp*",
// ".pcd*", ".gif*", ".png*", ".dir*", ".dxr*", ".dcr*" and the cast files ".cst*", ".cxt*" and
// ".cct*" (read like movies), ".exe*"; kNone for any other or none.
FileKind FileKindOf(const std::string& path);
