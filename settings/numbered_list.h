// Numbered lists of the settings file ("FILEName", "画像ﾌｧｲﾙ２"): one value per key
// "1", "2", ... numbered without gaps.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The values from key "1" upwards, up to the first empty or absent key.
std::vector<std::string> ReadNumberedList(const std::string& file, std::string_view section);

// Replaces the section by the entries under "1", "2", ... in order, as clearing it and writing
// each key would, but in one write. Empty entries are skipped: they would end the list.
bool WriteNumberedList(const std::string& file, std::string_view section,
                       const std::vector<std::string>& entries);
