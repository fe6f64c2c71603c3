// Writing one converted picture: BMP, JPEG or PNG by the output format, through a temporary
// name that is renamed once the file is complete, so an interrupted run leaves no partial file.
#pragma once

#include <cstdint>
#include <string>

#include "image/dib.h"

struct TViewSettings;

enum OutputFormat { kOutputBmp = 0, kOutputJpeg = 1, kOutputPng = 2 };

// The format a stored value stands for: 0 BMP, 2 PNG, anything else JPEG.
int OutputFormatOf(int32_t value);
// ".bmp", ".png" or ".jpg", by OutputFormatOf.
const char* OutputExtension(int format);

// Writes `image` to exactly `path` (BMP, PNG, else JPEG with the settings' quality and mode).
// A PNG keeps `alpha` (a movie member's plane, rows from the top) when it is not uniform; the
// other formats never see it. False when it cannot (the JPEG writer shows its box); an existing
// file at `path` is then unchanged and nothing is left beside it.
bool WriteImageFile(const TDib& image, const std::string& path, int format,
                    const TViewSettings& settings, const uint8_t* alpha = nullptr);
