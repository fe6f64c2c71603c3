/*
 * Takes the extension that SplitPath returns and gives the kind of the first table prefix it
 * starts with, ignoring case.
 */
#include "image/file_kind.h"

#include <strings.h>

#include <cstring>

#include "platform/path_split.h"

namespace {

struct KindPattern {
  const char* prefix;
  FileKind kind;
};
// An extension matches when it begins with the prefix; no prefix begins another.
constexpr KindPattern kKinds[] = {
    {".bmp", FileKind::kBmp},   {".dib", FileKind::kBmp},       {".jp", FileKind::kJpeg},
    {".pcd", FileKind::kPcd},   {".gif", FileKind::kGif},       {".dir", FileKind::kMovie},
    {".dxr", FileKind::kMovie}, {".exe", FileKind::kProjector}, {".png", FileKind::kPng},
    {".cst", FileKind::kMovie}, {".cxt", FileKind::kMovie},     {".dcr", FileKind::kMovie},
    {".cct", FileKind::kMovie},
};

}  // namespace

FileKind FileKindOf(const std::string& path) {
  const std::string ext = SplitPath(path).ext;
  // The prefix's length bounds the comparison, so ".JPEG" is compared as ".JP" and gives kJpeg; an
  // empty extension differs at the dot.
  for (const KindPattern& k : kKinds)
    if (strncasecmp(ext.c_str(), k.prefix, std::strlen(k.prefix)) == 0) return k.kind;
  return FileKind::kNone;
}
