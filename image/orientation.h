// Turning pictures upright by their EXIF orientation: the one tag read from an APP1 "Exif"
// payload, and the turn or mirror it names applied to an 8- or 24-bit block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/dib.h"

// The orientation (1 to 8) of an APP1 payload that starts with "Exif\0\0"; 1 for any other
// payload, a damaged one, or a value outside 1 to 8.
int ExifOrientation(const uint8_t* data, size_t size);

// The picture of `source` (8 or 24 bits) as orientation `o` says it is to be seen: 2 mirrored,
// 3 half turn, 4 flipped, 5 transposed, 6 quarter turn clockwise, 7 transversed, 8 quarter turn
// counter-clockwise. Stores a new block in the slot and returns true; false (the slot untouched,
// no message) for orientation 1, another depth, or no memory.
bool OrientDib(const TDib& source, DibSlot& slot, int o);
