// Rotation, cropping, median-cut reduction to 256 colours and expansion to 24 bits.
// Each result goes to the caller's slot by the handle convention; the source may be the
// slot's own block (the result replaces it only once it is complete).
#pragma once

#include <memory>

#include "image/dib.h"

// kind: 0 a quarter turn clockwise, 1 a half turn, 2 a quarter turn counter-clockwise.
int RotateDib(const TDib& source, DibSlot& slot, int kind);
// Two opposite corners in display coordinates at zoom mode 0 (1:1), 1 (1/2) or 2 (1/4).
int CropDib(const TDib& source, DibSlot& slot, int x0, int y0, int x1, int y1, int zoom);
// Median cut to at most 240 colours of a 24-bit source into an 8-bit block.
int ReduceTo256(const TDib& source, DibSlot& slot);
// 8-bit source to 24 bits; `out` (may be null) receives a view of the new block.
int ExpandTo24(const TDib& source, std::unique_ptr<TDib>* out, DibSlot& slot);
