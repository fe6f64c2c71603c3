// The sheet beside the viewer: opened on the file shown, following every file opened after, and
// showing the member or picture picked in it.
#include <algorithm>

#include "image/gif_library.h"
#include "movie/cast_bitmap.h"
#include "movie/movie_search.h"
#include "sheet/gui/sheet_window.h"
#include "viewer/program_values.h"
#include "viewer/view_window.h"

namespace {

// The 1-based place of `item` among the members of its movie that the browse lists, 0 when the
// browse does not list it.
int32_t BrowsePlace(const SheetListing& listing, const SheetItem& item, CastSizeFilter filter) {
  if (!SheetItemPasses(item, filter)) return 0;
  int32_t place = 0;
  for (const SheetItem& other : listing.items) {
    if (other.movie_start != item.movie_start || !SheetItemPasses(other, filter)) continue;
    ++place;
    if (other.index == item.index) return place;
  }
  return 0;
}

}  // namespace

void TBmpViewWindow::CmSheet() {
  if (!sheet_) {
    SheetContext context;
    context.settings = settings_;
    context.program_dir = ProgramDir;
    context.ini_path = IniFilePath;
    context.gif_bound = GifLibraryLoaded;
    sheet_ = std::make_unique<TSheetWindow>(Frame(), std::move(context));
    sheet_->on_pick = [this](const SheetItem& item) { SheetPicked(item); };
  }
  if (!sheet_file_.empty() && sheet_->ShownFile() != sheet_file_) sheet_->ShowFile(sheet_file_);
  sheet_->show();
  sheet_->raise();
  sheet_->activateWindow();
}

void TBmpViewWindow::SheetFollows(const std::string& path) {
  sheet_file_ = path;
  if (sheet_ && sheet_->isVisible()) sheet_->ShowFile(path);
}

void TBmpViewWindow::SheetPicked(const SheetItem& item) {
  if (!item.member) {
    OpenImageFile(item.path);
    return;
  }
  const CastSizeFilter filter = {static_cast<uint16_t>(std::clamp(settings_.DxrWidth, 0, 0xFFFF)),
                                 static_cast<uint16_t>(std::clamp(settings_.DxrHeight, 0, 0xFFFF))};
  // The movie being browsed goes to the member, as the navigation dialog's number would.
  if (session_.BrowseDlg && item.path == sheet_file_) {
    if (const int32_t place = BrowsePlace(sheet_->Model().Listing(), item, filter)) {
      session_.HandleNavMessage(UM_GOTOIMAGE, static_cast<uintptr_t>(place));
      return;
    }
  }
  // Otherwise (also for members too small for the browse) the member is shown on its own.
  MovieFile file;
  CastBitmapList list;
  DibSlot member;
  if (OpenCastListAt(item.path, item.movie_start, file, list, false, {0, 0}) != mvOk ||
      DecodeCastBitmap(item.index, member, list, file, settings_.UseDirPalette, ProgramDir) != mvOk)
    return;
  if (member) ShowPicture(std::move(member), item.path);
}
