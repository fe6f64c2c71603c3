/*
 * Reduces a stored format value to one of three formats before choosing the extension or the
 * writer, so an unknown value such as 7 gives both the .jpg name and JPEG data.
 */
#include "convert/output_file.h"

#include "image/jpeg_file.h"
#include "image/png_file.h"
#include "settings/view_settings.h"

int OutputFormatOf(int32_t value) {
  return value == kOutputBmp || value == kOutputPng ? value : kOutputJpeg;
}

const char* OutputExtension(int format) {
  switch (OutputFormatOf(format)) {
    case kOutputBmp:
      return ".bmp";
    case kOutputPng:
      return ".png";
    default:
      return ".jpg";
  }
}

// Every writer writes beside the name and renames once the file is complete.
bool WriteImageFile(const TDib& image, const std::string& path, int format,
                    const TViewSettings& settings, const uint8_t* alpha) {
  format = OutputFormatOf(format);
  if (format == kOutputBmp) return image.WriteFile(path);
  if (format == kOutputPng) return WritePngFile(image, path, alpha);
  // Only a result of 1 counts as written; anything else becomes false.
  return WriteJpegFile(image, path, {settings.JpegQuality, settings.ProgressiveJpeg}) == 1;
}
