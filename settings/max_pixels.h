// The pixel limit of the readers as the settings file gives it.
#pragma once

#include <cstdint>
#include <string>

// "MaxPixels" of "環境設定" in `ini_path`, or the built-in limit when it is absent or not
// positive.
uint64_t LoadMaxPixels(const std::string& ini_path);
