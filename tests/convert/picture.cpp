/*
 * Builds small test pictures from a function of the pixel position and reads written bitmaps back
 * for checking. The builders return the block in an owning slot and fill it through a TDib that
 * does not own it; ReadPicture instead hands the block to the TDib it returns.
 */
#include "tests/convert/picture.h"

#include "image/bmp_file.h"

DibSlot MakePicture(int width, int height, const std::function<Bgr(int, int)>& colour) {
  DibSlot slot(AllocDibBlock(24, static_cast<uint32_t>(width), static_cast<uint32_t>(height)));
  TDib view(slot.get(), false);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Bgr c = colour(x, y);
      std::copy(c.begin(), c.end(), view.Row(y) + 3 * x);
    }
  }
  return slot;
}

DibSlot MakeIndexed(int width, int height, const std::function<uint8_t(int, int)>& index) {
  DibSlot slot(AllocDibBlock(8, static_cast<uint32_t>(width), static_cast<uint32_t>(height)));
  TDib view(slot.get(), false);
  for (uint32_t i = 0; i < 256; ++i) {
    const auto v = static_cast<uint8_t>(i);
    // Each index gets its own colour, for example 3 gives 3, 252, 1, so a wrong index also shows
    // as a wrong colour.
    view.Colors()[i] = {v, static_cast<uint8_t>(255 - v), static_cast<uint8_t>(v / 2), 0};
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) view.Row(y)[x] = index(x, y);
  }
  return slot;
}

std::unique_ptr<TDib> ReadPicture(const std::string& path) {
  DibSlot slot;
  if (ReadBmpFile(path, slot) != 1) return nullptr;
  // The slot gives up the block and the TDib, made with true, now owns it, so it is freed once,
  // also when the check below fails.
  auto dib = std::make_unique<TDib>(slot.release(), true);
  if (!dib->IsOk()) return nullptr;
  return dib;
}
