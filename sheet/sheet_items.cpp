/*
 * Turns a path into a flat list of items. The kind of the file decides the route: a movie gives
 * one section of members, a projector a section for each movie found, and the remaining picture
 * kinds give the pictures of the file's folder. The viewer's size filter is applied later, item by
 * item, so small members are in the listing too.
 */
#include "sheet/sheet_items.h"

#include <sys/stat.h>

#include "image/file_kind.h"
#include "image/picture_folder.h"
#include "movie/member_name.h"
#include "movie/movie_file.h"
#include "movie/movie_search.h"

namespace {

// The sheet shows every member; its own filter hides the small ones afterwards.
constexpr CastSizeFilter kEveryMember = {0, 0};

void AddMembers(const std::string& path, MovieFile& file, const CastBitmapList& list,
                uint32_t section, std::vector<SheetItem>& out) {
  for (size_t i = 0; i < list.count(); ++i) {
    SheetItem item;
    item.path = path;
    item.section = section;
    item.movie_start = list.movie_start();
    // The position in this movie's own list, so it starts at 0 again in each section.
    item.index = static_cast<uint32_t>(i);
    item.number = list.MemberNumber(i);
    item.width = list[i].Width;
    item.height = list[i].Height;
    item.depth = list[i].Depth;
    item.name = MemberName(file, list[i], list.big_endian());
    item.member = true;
    out.push_back(std::move(item));
  }
}

int ListMovie(const std::string& path, bool projector, SheetListing& out) {
  out.movie = true;
  MovieFile file;
  CastBitmapList list;
  if (!projector) {
    const int r = OpenCastList(path, file, list, true, kEveryMember);
    if (r != mvOk) return r;
    AddMembers(path, file, list, 0, out.items);
    out.sections = 1;
    return mvOk;
  }
  if (!file.Open(path)) return mvOpenFailed;
  uint64_t from = 0;
  // Any error ends the loop. Movies already added are kept and count as success; with none, the
  // result is mvNotMovie whatever the error was.
  while (NextProjectorMovie(path, file, from, list, kEveryMember) == mvOk)
    AddMembers(path, file, list, out.sections++, out.items);
  return out.sections == 0 ? mvNotMovie : mvOk;
}

// The folder part of `path` ("." for a bare name).
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // A file in the root needs its "/" kept, as the cut alone would give an empty folder.
  return slash == 0 ? "/" : path.substr(0, slash);
}

int ListFolder(const std::string& path, bool gif_bound, SheetListing& out) {
  std::vector<std::string> pictures;
  ListFolderPictures(FolderOf(path), gif_bound, pictures);
  for (std::string& p : pictures) {
    SheetItem item;
    const size_t slash = p.rfind('/');
    // The name is taken before p is moved into the item.
    item.name = slash == std::string::npos ? p : p.substr(slash + 1);
    struct stat st;
    // A file that stat cannot read is still listed, with 0 bytes.
    if (stat(p.c_str(), &st) == 0) item.bytes = static_cast<uint64_t>(st.st_size);
    item.path = std::move(p);
    out.items.push_back(std::move(item));
  }
  return mvOk;
}

}  // namespace

int ListSheet(const std::string& path, bool gif_bound, SheetListing& out) {
  out = SheetListing{};
  switch (FileKindOf(path)) {
    case FileKind::kMovie:
      return ListMovie(path, false, out);
    case FileKind::kProjector:
      return ListMovie(path, true, out);
    case FileKind::kNone:
      return mvNotMovie;
    default:
      return ListFolder(path, gif_bound, out);
  }
}

bool SheetItemPasses(const SheetItem& item, CastSizeFilter filter) {
  // Both sides must be larger than the minimum: with 32 by 32, a member of 32 by 40 is hidden and
  // one of 33 by 33 shown.
  return !item.member || (item.width > filter.min_width && item.height > filter.min_height);
}
