// The pictures of a show: the settings dialog's list, or a search of the image folder stored
// in the settings file before the show starts.
#pragma once

#include <string>
#include <vector>

struct TViewSettings;

// File mode ("画像選択" 0): the keys "1", "2", ... of "FILEName". Directory mode (any other
// value): the tree under "ﾃﾞｨﾚｸﾄﾘ" of "画像ﾃﾞｨﾚｸﾄﾘ", which replaces "画像ﾌｧｲﾙ２" in one write.
std::vector<std::string> BuildSlideList(const TViewSettings& settings, const std::string& ini,
                                        bool gif_bound);
