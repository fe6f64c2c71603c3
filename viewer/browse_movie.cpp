// LoadMovie, LoadProjector and the browsing of one movie's bitmaps.
#include "viewer/browse_movie.h"

#include <QApplication>

#include <algorithm>
#include <cstdint>

#include "movie/cast_bitmap.h"
#include "movie/cast_list.h"
#include "platform/tick.h"
#include "slideshow/img_cont1_dlg.h"
#include "viewer/browse_scan.h"
#include "viewer/browse_session.h"
#include "viewer/browse_state.h"
#include "viewer/program_values.h"
#include "viewer/view_path.h"
#include "viewer/view_window.h"

namespace {

class MovieHost : public DialogBrowseHost {
 public:
  MovieHost(TBmpViewWindow& w, const std::string& path, MovieFile& file, const CastBitmapList& list)
      : DialogBrowseHost(w), caption_path_(AsciiLower(path)), file_(file), list_(list) {}

  bool ShowItem(int32_t index, bool dialog_shown) override {
    if (dialog_shown) SetCaption(kShowingCaption);
    {
      WaitCursor wait;
      const int r = DecodeCastBitmap(static_cast<size_t>(index), w_.DibHandle, list_, file_,
                                     w_.Settings.UseDirPalette, ProgramDir);
      if (r != 0) return false;
    }
    if (w_.DibHandle) {
      w_.AdoptDibHandle();
      w_.SetImageCaption(caption_path_.c_str());
      if (dialog_shown) SetCaption(PositionCaption(index, Count()));
    }
    return true;
  }

 private:
  int32_t Count() const { return static_cast<int32_t>(list_.count()); }

  std::string caption_path_;
  MovieFile& file_;
  const CastBitmapList& list_;
};

// The scan goes on past the furthest end of a listed bitmap chunk.
void RaiseScanPos(MovieFile& file, const CastBitmapList& list) {
  const uint64_t end = ResumeAfterMovie(file, list, ProjectorScanPos) - 4;
  ProjectorScanPos = static_cast<uint32_t>(std::min<uint64_t>(end, UINT32_MAX));
}

}  // namespace

int BrowseMovie(TBmpViewWindow& w, const std::string& path, MovieFile& file, bool is_projector) {
  CastBitmapList list;
  // In a projector most candidates are no movie: they are passed over without a message.
  if (ReadCastList(path, file, list, is_projector) != 0) return 1;
  if (list.empty()) return 1;
  if (is_projector) RaiseScanPos(file, list);

  NewBrowseDialog(w, static_cast<int32_t>(list.count()));
  const FrameBars bars = TakeAwayFrameBars();
  MovieHost host(w, path, file, list);
  const BrowseResult result =
      RunBrowseLoop(host, w.NavCommand, w.GotoIndex, static_cast<int32_t>(list.count()), 0,
                    DialogOrder::AfterFirstItem);
  EndBrowseDialog(w);
  GiveBackFrameBars(w, bars);
  return result == BrowseResult::Failed ? 1 : 0;
}

void TBmpViewWindow::LoadMovie(const std::string& path) {
  if (BrowseDlg) return;  // one browse loop at a time
  MovieFile file;
  if (!file.Open(path)) {
    ReportMovieError(mvOpenFailed, path, false);
    return;
  }
  BrowseMovie(*this, path, file, false);
}

void TBmpViewWindow::LoadProjector(const std::string& path) {
  if (BrowseDlg) return;
  MovieFile file;
  if (!file.Open(path)) {
    ReportMovieError(mvOpenFailed, path, false);
    return;
  }
  ProjectorScan = 1;
  ScanProjector(file, ProjectorScanPos, ProjectorScan,
                [&] { BrowseMovie(*this, path, file, true); });
  ProjectorScan = 0;
}

void TBmpViewWindow::DeleteBrowseDialog() {
  EndBrowseDialog(*this);
}
