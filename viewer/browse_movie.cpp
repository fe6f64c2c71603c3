// LoadMovie, LoadProjector and the browsing of one movie's bitmaps.
#include "viewer/browse_movie.h"

#include <algorithm>
#include <cstdint>

#include "movie/cast_bitmap.h"
#include "movie/cast_list.h"
#include "movie/movie_search.h"
#include "platform/tick.h"
#include "platform/translate.h"
#include "settings/view_settings.h"
#include "slideshow/img_cont1_dlg.h"
#include "viewer/browse_entry.h"
#include "viewer/browse_host.h"
#include "viewer/browse_scan.h"
#include "viewer/browse_state.h"
#include "viewer/open_failure.h"
#include "viewer/program_values.h"
#include "viewer/view_path.h"
#include "viewer/viewer_document.h"

namespace {

class MovieHost : public DialogBrowseHost {
 public:
  MovieHost(BrowseSession& s, BrowseView& v, const std::string& path, MovieFile& file,
            const CastBitmapList& list)
      : DialogBrowseHost(s, v), caption_path_(path), file_(file), list_(list) {}

  bool ShowItem(int32_t index, bool dialog_shown) override {
    if (dialog_shown) SetCaption(Tr(kShowingCaption));
    DibSlot member;
    std::vector<uint8_t> alpha;
    {
      WaitCursor wait;
      const int r = DecodeCastBitmap(static_cast<size_t>(index), member, list_, file_,
                                     v_.ViewSettings().UseDirPalette, ProgramDir, &alpha);
      if (r != 0) return false;
    }
    // A member of no pixels leaves the picture before on the screen.
    if (member) {
      v_.ShowPicture(std::move(member), caption_path_);
      v_.KeepAlpha(std::move(alpha));
    }
    if (!v_.Document().Empty() && dialog_shown) SetCaption(PositionCaption(index, Count()));
    return true;
  }

 private:
  int32_t Count() const { return static_cast<int32_t>(list_.count()); }

  std::string caption_path_;
  MovieFile& file_;
  const CastBitmapList& list_;
};

CastSizeFilter SizeFilterOf(const TViewSettings& s) {
  return {static_cast<uint16_t>(s.DxrWidth), static_cast<uint16_t>(s.DxrHeight)};
}

void ReportSmallOnly(BrowseView& v, const std::string& path) {
  const CastSizeFilter f = SizeFilterOf(v.ViewSettings());
  ReportNothingToShow(path, f.min_width, f.min_height);
}

// The scan goes on past the furthest end of a listed bitmap chunk.
void RaiseScanPos(uint32_t& scan_pos, MovieFile& file, const CastBitmapList& list) {
  scan_pos = static_cast<uint32_t>(std::min<uint64_t>(MovieEnd(file, list, scan_pos), UINT32_MAX));
}

bool OpenMovieFile(const BrowseSession& s, MovieFile& file, const std::string& path) {
  if (s.BrowseDlg) return false;  // one browse loop at a time
  if (file.Open(path)) return true;
  ReportMovieError(mvOpenFailed, path, false);
  return false;
}

}  // namespace

MovieBrowse BrowseMovie(BrowseSession& s, BrowseView& v, const std::string& path, MovieFile& file,
                        bool is_projector) {
  CastBitmapList list;
  // In a projector most candidates are no movie: they are passed over without a message.
  if (ReadCastList(path, file, list, is_projector, SizeFilterOf(v.ViewSettings())) != 0)
    return MovieBrowse::kNoList;
  if (list.empty()) return MovieBrowse::kNothingListed;
  if (is_projector) RaiseScanPos(s.ProjectorScanPos, file, list);

  NewBrowseDialog(s, v, static_cast<int32_t>(list.count()));
  const FrameBars bars = TakeAwayFrameBars();
  MovieHost host(s, v, path, file, list);
  const BrowseResult result =
      RunBrowseLoop(host, s.NavCommand, s.GotoIndex, static_cast<int32_t>(list.count()), 0,
                    DialogOrder::AfterFirstItem);
  EndBrowseDialog(s);
  GiveBackFrameBars(v, bars);
  return result == BrowseResult::Failed ? MovieBrowse::kDecodeFailed : MovieBrowse::kBrowsed;
}

void LoadMovie(BrowseSession& s, BrowseView& v, const std::string& path) {
  MovieFile file;
  if (OpenMovieFile(s, file, path) &&
      BrowseMovie(s, v, path, file, false) == MovieBrowse::kNothingListed)
    ReportSmallOnly(v, path);
}

void LoadProjector(BrowseSession& s, BrowseView& v, const std::string& path) {
  MovieFile file;
  if (!OpenMovieFile(s, file, path)) return;
  s.ProjectorScan = 1;
  bool browsed = false, small_only = false;
  ScanProjector(file, s.ProjectorScanPos, s.ProjectorScan, [&] {
    const MovieBrowse r = BrowseMovie(s, v, path, file, true);
    browsed = browsed || r == MovieBrowse::kBrowsed || r == MovieBrowse::kDecodeFailed;
    small_only = small_only || r == MovieBrowse::kNothingListed;
  });
  s.ProjectorScan = 0;
  if (browsed) return;
  if (small_only)
    ReportSmallOnly(v, path);
  else
    ReportNoMovie(path);
}
