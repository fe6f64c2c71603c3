// Splitting a "/" path into drive, folder, name and extension, as the runtime's splitter does;
// joining the parts back gives the path unchanged.
#pragma once

#include <string>
#include <string_view>

struct PathParts {
  std::string drive;  // always empty: "/" paths have no drive
  std::string dir;    // up to and including the last "/"
  std::string name;   // the rest, without its extension
  std::string ext;    // from the last "." of the rest, dot included
};

PathParts SplitPath(std::string_view path);
