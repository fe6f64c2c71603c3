// Browsing the bitmaps of a movie, or of every movie inside a projector, under the
// continuous-display dialog: the part of the browse session that holds the open file.
#pragma once

#include <memory>
#include <string>

#include "movie/cast_list.h"
#include "viewer/browse_host.h"
#include "viewer/browse_scan.h"
#include "viewer/browse_session.h"

class MovieBrowse final : private DialogLoopHost {
 public:
  MovieBrowse(BrowseSession& s, BrowseView& v, std::string path, bool projector);
  ~MovieBrowse() override;
  // Opens the file and browses its movie, or scans to the projector's first movie that shows
  // something. False when nothing is browsed (the messages were shown).
  bool Start();
  // Makes the dialog when it is due, or applies the request in NavCommand; at the end of a
  // movie a projector scans on. False when the browse is over.
  bool Continue();
  // The dialog is to be made.
  bool Due() const { return loop_ && loop_->DialogDue(); }
  // Ends at once, scan and all.
  void Stop();

 private:
  enum class Outcome { kBrowsing, kDecodeFailed, kNoList, kNothingListed };
  bool LoadMovie();
  bool LoadProjector();
  // Lists the movie at the file's position and shows its first picture.
  Outcome BrowseMovie(bool quiet);
  // From the projector's scan position to the next movie that shows something.
  bool ScanOn();
  void EndMovie();
  bool ShowItem(int32_t index, bool dialog_shown) override;

  std::string path_;
  bool projector_;
  MovieFile file_;
  CastBitmapList list_;
  ProjectorScanner scanner_;
  std::unique_ptr<BrowseLoop> loop_;
  FrameBars bars_;
  bool browsed_ = false, small_only_ = false;
};
