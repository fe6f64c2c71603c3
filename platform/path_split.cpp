/*
 * Cuts a path at its last slash, then the rest at its last dot.
 */
#include "platform/path_split.h"

PathParts SplitPath(std::string_view path) {
  PathParts parts;
  const size_t slash = path.rfind('/');
  const size_t name_start = slash == std::string_view::npos ? 0 : slash + 1;
  parts.dir = path.substr(0, name_start);
  const std::string_view file = path.substr(name_start);
  const size_t dot = file.rfind('.');
  // Without a dot, npos takes everything; ".rc" gives an empty name.
  parts.name = file.substr(0, dot);
  if (dot != std::string_view::npos) parts.ext = file.substr(dot);
  return parts;
}
