// The image record of the whole system: one zero-filled block holding a 40-byte info header,
// the colour table and the pixel rows bottom-up, plus the slot that owns such a block.
#pragma once

#include <cstdint>
#include <cstring>

#include "image/image_texts.h"
#include "platform/block.h"

#pragma pack(push, 1)
struct BitmapInfoHeader {
  uint32_t biSize;
  int32_t biWidth;
  int32_t biHeight;
  uint16_t biPlanes;
  uint16_t biBitCount;
  uint32_t biCompression;
  uint32_t biSizeImage;
  int32_t biXPelsPerMeter;
  int32_t biYPelsPerMeter;
  uint32_t biClrUsed;
  uint32_t biClrImportant;
};
#pragma pack(pop)
static_assert(sizeof(BitmapInfoHeader) == 40);

// The result of a reader (JPEG, GIF) whose data ended before the picture's last pixel: the
// slot holds the picture with what was decoded, as a success would, and no box said so. The
// viewer shows it; the converter and the thumbnailer write no such picture unless told to.
constexpr int kReadDataEndsEarly = 3;

constexpr uint32_t kDibHeaderSize = 40;
constexpr uint32_t kMaxDibDimension = 65535;

// Colour-table entry as stored in the block: blue, green, red, 0.
struct RgbQuad {
  uint8_t blue, green, red, reserved;
};
static_assert(sizeof(RgbQuad) == 4);

// Row length in bytes, padded to four.
constexpr uint32_t DibStride(uint32_t bits, uint32_t width) {
  return static_cast<uint32_t>(((uint64_t{bits} * width + 31) / 32) * 4);
}

struct DibHeaders {
  BitmapInfoHeader header;
  uint32_t stride;
};

// Header values the system writes. Width and height are taken as 16-bit values. Returned by
// value rather than kept in a shared record, so that conversions may run side by side.
DibHeaders BuildDibHeaders(uint32_t bits, uint32_t width, uint32_t height);

// Colour-table entries of a block: biClrUsed, else 2^bits up to 8 bits, else none.
uint32_t DibEntryCount(const BitmapInfoHeader& info);

// Owns one block; frees it when replaced or destroyed. Move-only, so no path leaks or frees
// twice.
class DibSlot {
 public:
  DibSlot() = default;
  explicit DibSlot(LmHandle block) : block_(block) {}
  DibSlot(const DibSlot&) = delete;
  DibSlot& operator=(const DibSlot&) = delete;
  DibSlot(DibSlot&& other) noexcept : block_(other.release()) {}
  DibSlot& operator=(DibSlot&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~DibSlot() { lm_block_free(block_); }

  LmHandle get() const { return block_; }
  explicit operator bool() const { return block_ != nullptr; }
  // Frees the held block (if any and different) and keeps `block`.
  void reset(LmHandle block = nullptr) {
    if (block == block_) return;
    lm_block_free(block_);
    block_ = block;
  }
  LmHandle release() {
    LmHandle b = block_;
    block_ = nullptr;
    return b;
  }

 private:
  LmHandle block_ = nullptr;
};

// Allocates a zero-filled block of `bits` (8 or 24; the colour table gets 1024 bytes for 8 bits)
// and stores it in the slot, freeing the old block. Returns the top picture row (the last row in
// memory) or nullptr after showing the memory message; the slot then keeps its block.
// Dimensions of 0 or above 65535 are refused the same way.
uint8_t* AllocDib(DibSlot& slot, uint32_t bits, uint32_t width, uint32_t height,
                  uint8_t** block_start = nullptr, uint32_t* stride = nullptr);

// Same as AllocDib without touching any slot: the caller stores the block when it is ready.
// Shows the memory message on failure.
LmHandle AllocDibBlock(uint32_t bits, uint32_t width, uint32_t height);
