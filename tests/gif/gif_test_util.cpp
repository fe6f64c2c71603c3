/*
 * Runs LoadGIFFile on a path or on bytes and turns the block it leaves into plain vectors that
 * tests can compare. Bytes go through a temporary file, so both ways share one path. The block
 * lives in a local slot, and the returned picture is a copy.
 */
#include "tests/gif/gif_test_util.h"

#include <cstring>

#include "gifdecode/picdecode.h"
#include "tests/support/test_files.h"

int CallLoadGif(const std::string& path, DibSlot& slot, int quiet) {
  LmHandle block = slot.get();
  const int result = LoadGIFFile(path.c_str(), &block, quiet);
  // A changed handle means the slot still names the old block, so it lets go of that before taking
  // the new one.
  if (block != slot.get()) {
    slot.release();
    slot.reset(block);
  }
  return result;
}

GifPicture ReadGifBlock(LmHandle block) {
  GifPicture pic;
  if (!block) return pic;
  pic.has_block = true;
  pic.block_size = lm_block_size(block);
  const auto* start = static_cast<const uint8_t*>(lm_block_lock(block));
  std::memcpy(&pic.header, start, sizeof pic.header);
  pic.table.resize(256);
  std::memcpy(pic.table.data(), start + kDibHeaderSize, 256 * sizeof(RgbQuad));
  const uint32_t w = static_cast<uint32_t>(pic.header.biWidth);
  const uint32_t h = static_cast<uint32_t>(pic.header.biHeight);
  const uint32_t stride = DibStride(8, w);
  const uint8_t* rows = start + kDibHeaderSize + 1024;
  pic.pixels.resize(size_t{w} * h);
  for (uint32_t y = 0; w && y < h; y++) {
    // Stored rows run bottom-up: with h = 3, picture row 0 comes from stored row 2.
    std::memcpy(pic.pixels.data() + size_t{y} * w, rows + size_t{h - 1 - y} * stride, w);
    for (uint32_t x = w; x < stride; x++) pic.padding_zero &= rows[size_t{y} * stride + x] == 0;
  }
  lm_block_unlock(block);
  return pic;
}

GifPicture DecodeGifFile(const std::string& path, int quiet) {
  DibSlot slot;
  const int result = CallLoadGif(path, slot, quiet);
  GifPicture pic = ReadGifBlock(slot.get());
  pic.result = result;
  return pic;
}

GifPicture DecodeGifBytes(const std::vector<uint8_t>& file, int quiet) {
  TempDir dir;
  const std::string path = dir.file("test.gif");
  WriteAll(path, file);
  return DecodeGifFile(path, quiet);
}
