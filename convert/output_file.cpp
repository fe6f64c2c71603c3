#include "convert/output_file.h"

#include <cstdio>

#include "image/jpeg_file.h"
#include "settings/view_settings.h"

const char* OutputExtension(int format) {
  return format == kOutputBmp ? ".bmp" : ".jpg";
}

bool WriteImageFile(const TDib& image, const std::string& path, int format,
                    const TViewSettings& settings) {
  const std::string temp = path + ".part";
  const bool written =
      format == kOutputBmp ? image.WriteFile(temp) : WriteJpegFile(image, temp, settings) == 1;
  if (written && std::rename(temp.c_str(), path.c_str()) == 0) return true;
  std::remove(temp.c_str());
  return false;
}
