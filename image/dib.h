// TDib: a view over a PackedDib block (owning it or not), its BMP file reader and writer.
// Pixel access is bounds-free by design; the view checks the block's layout once, when made.
#pragma once

#include <cstdint>
#include <string>

#include "image/packed_dib.h"

class TDib {
 public:
  // View over `block`; frees it on destruction only when `owns`. A block that is not a valid
  // packed DIB with a 40-byte header (or is too short for its rows) gives !IsOk().
  TDib(LmHandle block, bool owns);
  // Reads a BMP/DIB file into a block the view owns; !IsOk() when the file cannot be read.
  explicit TDib(const std::string& path);
  TDib(const TDib&) = delete;
  TDib& operator=(const TDib&) = delete;
  ~TDib();

  bool IsOk() const { return info_ != nullptr; }
  LmHandle Handle() const { return block_; }
  // Gives up ownership of the block (the view stays usable while the block lives).
  LmHandle ReleaseHandle();

  const BitmapInfoHeader& Info() const { return *info_; }
  int Width() const { return info_->biWidth; }
  int Height() const { return info_->biHeight; }
  int BitsPerPixel() const { return info_->biBitCount; }
  uint32_t NumColors() const { return colors_count_; }
  uint32_t Stride() const { return stride_; }
  RgbQuad* Colors() const { return colors_; }
  uint8_t* Bits() const { return bits_; }
  // Row y counted from the top of the picture.
  uint8_t* Row(int y) const { return bits_ + static_cast<size_t>(Height() - 1 - y) * stride_; }
  size_t BlockSize() const { return lm_block_size(block_); }

  // Writes the block as a BMP file (replacing one of that name); false when it cannot.
  bool WriteFile(const std::string& path) const;

 private:
  void Attach();

  LmHandle block_ = nullptr;
  bool owns_ = false;
  BitmapInfoHeader* info_ = nullptr;
  RgbQuad* colors_ = nullptr;
  uint8_t* bits_ = nullptr;
  uint32_t colors_count_ = 0;
  uint32_t stride_ = 0;
};
