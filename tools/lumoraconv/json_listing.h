// lumoraconv --list --json: one JSON document per file, on one line, naming its movies, their
// bitmap members and the files a conversion with the same options would write for them. The
// fields are documented in the manual page and in listing-schema.json beside this file.
#pragma once

#include <ostream>
#include <string>

#include "movie/cast_list.h"

struct ListingOptions {
  CastSizeFilter convert_filter;  // the members a conversion takes (settings or --min-size)
  int format = 1;                 // output format, for the output names
};

// Writes the document of `path`. False when the file could not be listed; its document then
// says why in "error" (after the movies read before the failure).
bool WriteJsonListing(const std::string& path, const ListingOptions& options, std::ostream& out);

// Compressed (Afterburner) movies; the reader reads plain ones only, so none is.
bool MovieIsAfterburner(const CastBitmapList& list);
