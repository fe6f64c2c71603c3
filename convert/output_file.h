// Writing one converted picture: BMP or JPEG by the output format, through a temporary name
// that is renamed once the file is complete, so an interrupted run leaves no partial file.
#pragma once

#include <string>

#include "image/dib.h"

struct TViewSettings;

enum OutputFormat { kOutputBmp = 0, kOutputJpeg = 1 };

// ".bmp" for 0, ".jpg" otherwise.
const char* OutputExtension(int format);

// Writes `image` to exactly `path` (BMP for format 0, else JPEG with the settings' quality and
// mode). False when it cannot (the JPEG writer shows its box); an existing file at `path` is
// then unchanged and nothing is left beside it.
bool WriteImageFile(const TDib& image, const std::string& path, int format,
                    const TViewSettings& settings);
