// Media members: bitmap members kept only as the JPEG, PNG or GIF stream they were imported from
// (an "ediM" chunk), decoded by the picture readers under their own limits.
#pragma once

#include <cstdint>

#include "image/packed_dib.h"
#include "movie/cast_list.h"

struct Dimensions {
  uint32_t width = 0, height = 0;
};
// The size of the picture a slot holds (0 x 0 when empty).
Dimensions DimensionsOf(const DibSlot& slot);

// Decodes the media chunk of a member into `slot`. Returns 0, or mvReadError after its message
// when the stream cannot be read or is of no kind we read; the slot then keeps its block.
int DecodeMediaMember(MovieFile& file, const MemberChunks& chunks, DibSlot& slot);
