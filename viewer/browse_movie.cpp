// A movie or projector browsed: its list, its pictures, and the scan from one movie to the next.
#include "viewer/browse_movie.h"

#include <algorithm>
#include <cstdint>

#include "movie/cast_bitmap.h"
#include "movie/movie_search.h"
#include "platform/tick.h"
#include "platform/translate.h"
#include "settings/view_settings.h"
#include "viewer/browse_state.h"
#include "viewer/open_failure.h"
#include "viewer/program_values.h"
#include "viewer/viewer_document.h"

namespace {

CastSizeFilter SizeFilterOf(const TViewSettings& s) {
  return {static_cast<uint16_t>(s.DxrWidth), static_cast<uint16_t>(s.DxrHeight)};
}

// The size limits are read from the settings again here, so the message names the same minimum
// width and height that the list was filtered by.
void ReportSmallOnly(BrowseView& v, const std::string& path) {
  const CastSizeFilter f = SizeFilterOf(v.ViewSettings());
  ReportNothingToShow(path, f.min_width, f.min_height);
}

// The scan goes on past the furthest end of a listed bitmap chunk.
void RaiseScanPos(uint32_t& scan_pos, MovieFile& file, const CastBitmapList& list) {
  // `MovieEnd` is capped in 64 bits before narrowing. A plain cast would wrap an end past 4 GB to
  // a small offset and send the scan back over movies already browsed.
  scan_pos = static_cast<uint32_t>(std::min<uint64_t>(MovieEnd(file, list, scan_pos), UINT32_MAX));
}

}  // namespace

MovieBrowse::MovieBrowse(BrowseSession& s, BrowseView& v, std::string path, bool projector)
    : DialogLoopHost(s, v), path_(std::move(path)), projector_(projector) {}

MovieBrowse::~MovieBrowse() = default;

bool MovieBrowse::Start() {
  if (!file_.Open(path_)) {
    ReportMovieError(mvOpenFailed, path_, false);
    return false;
  }
  return projector_ ? LoadProjector() : LoadMovie();
}

bool MovieBrowse::LoadMovie() {
  const Outcome r = BrowseMovie(false);
  if (r == Outcome::kNothingListed) ReportSmallOnly(v_, path_);
  return r == Outcome::kBrowsing;
}

bool MovieBrowse::LoadProjector() {
  // This has to be set before `ScanOn`, because the scanner finds nothing while the value is 0.
  s_.ProjectorScan = 1;
  return ScanOn();
}

bool MovieBrowse::Continue() {
  if (!loop_) return false;
  const BrowseStep step = loop_->Continue(s_.NavCommand, s_.GotoIndex);
  if (step == BrowseStep::Waiting || step == BrowseStep::DialogDue) return true;
  // The ended movie's loop, dialog and frame bars go first, since `ScanOn` may make new ones for
  // the next movie.
  EndMovie();
  if (!projector_) return false;
  scanner_.Resume(s_.ProjectorScanPos);
  return ScanOn();
}

void MovieBrowse::Stop() {
  // Without a loop there is no dialog to end and no bars to give back.
  if (loop_) EndMovie();
  s_.ProjectorScan = 0;
}

MovieBrowse::Outcome MovieBrowse::BrowseMovie(bool quiet) {
  // In a projector most candidates are no movie: they are passed over without a message.
  if (ReadCastList(path_, file_, list_, quiet, SizeFilterOf(v_.ViewSettings())) != 0)
    return Outcome::kNoList;
  if (list_.empty()) return Outcome::kNothingListed;
  // Raised before the first picture is shown, so the scan resumes past this movie whether it is
  // browsed or fails to decode. A candidate without a list, or with an empty one, returns earlier
  // and leaves the position at its tag.
  if (projector_) RaiseScanPos(s_.ProjectorScanPos, file_, list_);
  const auto count = static_cast<int32_t>(list_.count());
  NewBrowseDialog(s_, v_, count);
  bars_ = TakeAwayFrameBars();
  loop_ = std::make_unique<BrowseLoop>(Host(), count, 0, DialogOrder::AfterFirstItem);
  if (loop_->Start() != BrowseStep::Failed) return Outcome::kBrowsing;
  // A failed start has already made the dialog and taken the bars, so it is undone like a finished
  // movie.
  EndMovie();
  return Outcome::kDecodeFailed;
}

// Tries candidates until one shows a picture. `browsed_` and `small_only_` last across calls, so
// the closing message appears only if no movie in the whole projector got as far as being browsed;
// a movie whose bitmap failed to decode counts as browsed.
bool MovieBrowse::ScanOn() {
  while (scanner_.Next(file_, s_.ProjectorScanPos, s_.ProjectorScan)) {
    const Outcome r = BrowseMovie(true);
    if (r == Outcome::kBrowsing) return browsed_ = true;
    browsed_ = browsed_ || r == Outcome::kDecodeFailed;
    small_only_ = small_only_ || r == Outcome::kNothingListed;
    scanner_.Resume(s_.ProjectorScanPos);
  }
  s_.ProjectorScan = 0;
  if (browsed_) return false;
  if (small_only_)
    ReportSmallOnly(v_, path_);
  else
    ReportNoMovie(path_);
  return false;
}

void MovieBrowse::EndMovie() {
  loop_.reset();
  EndBrowseDialog(s_);
  GiveBackFrameBars(v_, bars_);
}

bool MovieBrowse::ShowItem(int32_t index, bool dialog_shown) {
  if (dialog_shown) SetCaption(Tr(kShowingCaption));
  DibSlot member;
  std::vector<uint8_t> alpha;
  {
    // The inner block ends the wait cursor before the picture is shown.
    WaitCursor wait;
    const int r = DecodeCastBitmap(static_cast<size_t>(index), member, list_, file_,
                                   v_.ViewSettings().UseDirPalette, ProgramDir, &alpha);
    if (r != 0) return false;
  }
  // A member of no pixels leaves the picture before on the screen.
  if (member) {
    v_.ShowPicture(std::move(member), path_);
    // The alpha plane belongs to the picture just shown, so it has to follow `ShowPicture`.
    v_.KeepAlpha(std::move(alpha));
  }
  if (!v_.Document().Empty() && dialog_shown)
    SetCaption(PositionCaption(index, static_cast<int32_t>(list_.count())));
  return true;
}
