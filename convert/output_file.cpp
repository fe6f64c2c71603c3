#include "convert/output_file.h"

#include <cstdio>

#include "image/jpeg_file.h"
#include "settings/view_settings.h"

const char* OutputExtension(int format) {
  return format == kOutputBmp ? ".bmp" : ".jpg";
}

bool WriteImageFile(const TDib& image, const std::string& path, int format,
                    const TViewSettings& settings) {
  // The BMP writer already writes beside the name and renames; the JPEG writer does not.
  if (format == kOutputBmp) return image.WriteFile(path);
  const std::string temp = path + ".part";
  const bool written = WriteJpegFile(image, temp, settings) == 1;
  if (written && std::rename(temp.c_str(), path.c_str()) == 0) return true;
  std::remove(temp.c_str());
  return false;
}
