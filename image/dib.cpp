#include "image/dib.h"

#include "image/bmp_file.h"

namespace {

bool KnownDepth(uint32_t bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

TDib::TDib(LmHandle block, bool owns) : block_(block), owns_(owns) {
  Attach();
}

TDib::TDib(const std::string& path) {
  DibSlot slot;
  if (ReadBmp(path, slot) != BmpStatus::kOk) return;
  block_ = slot.release();
  owns_ = true;
  Attach();
}

TDib::~TDib() {
  if (owns_) lm_block_free(block_);
}

LmHandle TDib::ReleaseHandle() {
  owns_ = false;
  return block_;
}

// Checks the layout once so that pixel access needs no checks: a 40-byte header, an uncompressed
// depth, positive dimensions within 16 bits, and room for the colour table and every row.
void TDib::Attach() {
  const size_t size = lm_block_size(block_);
  if (size < kDibHeaderSize) return;
  // Blocks never move, so the address stays good after the unlock; keeping no lock lets a view
  // outlive the block it looked at (a slot replaced under it) without touching freed memory.
  auto* start = static_cast<uint8_t*>(lm_block_lock(block_));
  lm_block_unlock(block_);
  auto* info = reinterpret_cast<BitmapInfoHeader*>(start);
  const bool shape_ok = info->biSize == kDibHeaderSize && info->biCompression == 0 &&
                        KnownDepth(info->biBitCount) && info->biWidth > 0 && info->biHeight > 0 &&
                        info->biWidth <= int32_t{kMaxDibDimension} &&
                        info->biHeight <= int32_t{kMaxDibDimension};
  const uint32_t entries = DibEntryCount(*info);
  const uint32_t stride =
      shape_ok ? DibStride(info->biBitCount, static_cast<uint32_t>(info->biWidth)) : 0;
  const uint64_t needed = kDibHeaderSize + 4 * uint64_t{entries} +
                          uint64_t{stride} * static_cast<uint32_t>(info->biHeight);
  if (!shape_ok || needed > size) return;
  info_ = info;
  colors_count_ = entries;
  stride_ = stride;
  colors_ = reinterpret_cast<RgbQuad*>(start + kDibHeaderSize);
  bits_ = start + kDibHeaderSize + 4 * size_t{entries};
}

bool TDib::WriteFile(const std::string& path) const {
  return IsOk() && WriteBmpFile(block_, path);
}
