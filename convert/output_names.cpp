/*
 * Builds output names by cutting and joining path strings, without touching the disk. Two helpers
 * find where the last name component and its extension start, and the other functions cut there.
 * No state is kept between calls.
 */
#include "convert/output_names.h"

#include <algorithm>

namespace {

// Start of the last name component.
size_t NameStart(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// Position of the extension's dot in the last name component, or npos.
size_t ExtensionDot(const std::string& path) {
  const size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder: "a.b/c" has its dot at 1 and its name at 4,
  // so no extension.
  return dot == std::string::npos || dot < NameStart(path) ? std::string::npos : dot;
}

}  // namespace

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string StripExtension(const std::string& path) {
  const size_t dot = ExtensionDot(path);
  return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string ReplaceExtension(const std::string& path, const std::string& extension) {
  return StripExtension(path) + extension;
}

std::string ExtensionOf(const std::string& name) {
  const size_t dot = ExtensionDot(name);
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

void NumberedName(std::string& path, int index) {
  const size_t start = NameStart(path);
  const size_t dot = ExtensionDot(path);
  const size_t end = dot == std::string::npos ? path.size() : dot;
  std::string name = path.substr(start, std::min<size_t>(end - start, 4));
  name.resize(8, '0');
  std::string digits = std::to_string(static_cast<long long>(index) + 1);
  // Keeps the lowest digits when the number is longer than the 8-character name.
  if (digits.size() > name.size()) digits.erase(0, digits.size() - name.size());
  // Large numbers overwrite letters too: "TITLE" with index 12344 goes from "TITL0000" to
  // "TIT12345".
  name.replace(name.size() - digits.size(), digits.size(), digits);
  path.replace(start, end - start, name);
}

std::string MovieOutputBase(const std::string& folder) {
  // Trailing slashes would leave an empty last component; a lone "/" is kept as the root.
  std::string trimmed = folder;
  while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
  return JoinPath(trimmed, trimmed.substr(NameStart(trimmed)));
}
