// The frames of animated GIFs on the command line: every composed frame written as
// OUTDIR/NAME_0001.png ..., and the one-line summary of a GIF's frames and delays.
#pragma once

#include <ostream>
#include <string>

#include "settings/view_settings.h"

// Writes every frame of `input` in `format` (0 BMP, 1 JPEG with the settings' quality and
// mode, 2 PNG keeping the transparency; BMP and JPEG show it over white). False after a line
// on `err` when the file cannot be played or a frame cannot be written.
bool WriteGifFrames(const std::string& input, const std::string& out_dir, int format,
                    const TViewSettings& settings, std::ostream& err);

// "NAME: WxH, N frames, delays 100 ms x 3, 200 ms, loops forever" on `out`; false after a line
// on `err` when the file cannot be played.
bool PrintGifSummary(const std::string& input, std::ostream& out, std::ostream& err);
