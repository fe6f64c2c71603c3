// Browsing the bitmaps of a movie, or of every movie inside a projector, under the
// continuous-display dialog.
#pragma once

#include <string>

#include "viewer/browse_session.h"

class MovieFile;

// Lists the movie at the file's current position and lets the user step through its bitmaps.
// 0 when all went well; non-zero when the list could not be read or a member failed to decode.
int BrowseMovie(BrowseSession& s, BrowseView& v, const std::string& path, MovieFile& file,
                bool is_projector);
