// Photo CD reading at the three uncompressed base resolutions.
#pragma once

#include <string>

#include "image/packed_dib.h"

// Error codes; which show a box, and in which mode, is ReadPcdFile's business.
enum PcdError { kPcdCantOpen = 100, kPcdNoMemory = 101, kPcdNotPcd = 102, kPcdReadError = 103 };

// size: 0 Base 768x512, 1 Base/4, 2 Base/16 (others read Base). Returns 1 on success; on
// failure 0 when quiet, else 100 to 102; 103 after a short read in either mode.
int ReadPcdFile(const std::string& path, DibSlot& slot, int size, int quiet);
