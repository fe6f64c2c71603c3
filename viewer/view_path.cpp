#include "viewer/view_path.h"

#include "platform/path_split.h"

std::string PathExtension(const std::string& path) {
  return SplitPath(path).ext;
}

std::string PathStem(const std::string& path) {
  return SplitPath(path).name;
}

std::string AsciiLower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}
