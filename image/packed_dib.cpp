/*
 * Builds packed bitmap blocks: header, colour table for 8 bits, then rows bottom-up. AllocDib gets
 * its block from AllocDibBlock, which takes the header and stride from BuildDibHeaders.
 */
#include "image/packed_dib.h"

#include "platform/message_box.h"
#include "platform/pixel_limit.h"

DibHeaders BuildDibHeaders(uint32_t bits, uint32_t width, uint32_t height) {
  // Only the low 16 bits count, so 65536 would become 0; AllocDibBlock checks the limits before it
  // calls.
  const uint32_t w = static_cast<uint16_t>(width);
  const uint32_t h = static_cast<uint16_t>(height);
  DibHeaders out{};
  out.stride = DibStride(bits, w);
  BitmapInfoHeader& bi = out.header;
  bi.biSize = kDibHeaderSize;
  bi.biWidth = static_cast<int32_t>(w);
  bi.biHeight = static_cast<int32_t>(h);
  bi.biPlanes = 1;
  bi.biBitCount = static_cast<uint16_t>(bits);
  bi.biSizeImage = out.stride * h;
  // 256 entries at 8 bits, 0 at 24.
  bi.biClrUsed = bits <= 8 ? (1u << bits) : 0;
  return out;
}

// A non-zero biClrUsed wins at every depth.
uint32_t DibEntryCount(const BitmapInfoHeader& info) {
  if (info.biClrUsed != 0) return info.biClrUsed;
  if (info.biBitCount >= 1 && info.biBitCount <= 8) return 1u << info.biBitCount;
  return 0;
}

LmHandle AllocDibBlock(uint32_t bits, uint32_t width, uint32_t height) {
  LmHandle block = nullptr;
  if (width > 0 && height > 0 && width <= kMaxDibDimension && height <= kMaxDibDimension &&
      lm_pixels_allowed(width, height)) {
    const DibHeaders h = BuildDibHeaders(bits, width, height);
    const size_t table = bits == 8 ? 4 * 256 : 0;
    // Multiplied as size_t: 65535 pixels of 24 bits make a row of 196608 bytes, and enough such
    // rows pass 32 bits.
    block = lm_block_alloc(kDibHeaderSize + table + static_cast<size_t>(h.stride) * height);
    if (block) std::memcpy(lm_block_lock(block), &h.header, sizeof h.header);
  }
  if (!block) lm_message_box(kMemoryErrorText, kMemoryErrorCaption, LM_MB_OK);
  return block;
}

uint8_t* AllocDib(DibSlot& slot, uint32_t bits, uint32_t width, uint32_t height,
                  uint8_t** block_start, uint32_t* stride) {
  LmHandle block = AllocDibBlock(bits, width, height);
  if (!block) return nullptr;
  // Reset only once the new block exists, so a failure leaves the old picture in place.
  slot.reset(block);
  auto* start = static_cast<uint8_t*>(lm_block_lock(block));
  lm_block_unlock(block);
  const uint32_t row = DibStride(bits, width);
  const size_t table = bits == 8 ? 4 * 256 : 0;
  if (block_start) *block_start = start;
  if (stride) *stride = row;
  // For 5 x 3 pixels of 24 bits the row is 16 bytes, and the top row starts at 40 + 0 + 16 * 2 =
  // 72.
  return start + kDibHeaderSize + table + static_cast<size_t>(row) * (height - 1);
}
