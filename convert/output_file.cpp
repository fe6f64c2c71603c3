#include "convert/output_file.h"

#include "image/jpeg_file.h"
#include "settings/view_settings.h"

const char* OutputExtension(int format) {
  return format == kOutputBmp ? ".bmp" : ".jpg";
}

// Both writers write beside the name and rename once the file is complete.
bool WriteImageFile(const TDib& image, const std::string& path, int format,
                    const TViewSettings& settings) {
  if (format == kOutputBmp) return image.WriteFile(path);
  return WriteJpegFile(image, path, settings) == 1;
}
