// Browsing the bitmaps of a movie, or of every movie inside a projector, under the
// continuous-display dialog.
#pragma once

#include <string>

#include "viewer/browse_session.h"

class MovieFile;

enum class MovieBrowse {
  kBrowsed,        // all went well
  kDecodeFailed,   // a member failed to decode (its message was shown)
  kNoList,         // the list could not be read (no movie there)
  kNothingListed,  // a movie, but no bitmap larger than the minimum size
};

// Lists the movie at the file's current position and lets the user step through its bitmaps.
MovieBrowse BrowseMovie(BrowseSession& s, BrowseView& v, const std::string& path, MovieFile& file,
                        bool is_projector);
