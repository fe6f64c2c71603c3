/*
 * Plays a GIF by letting the library compose frames into one 32-bit screen buffer, which is then
 * converted to 24-bit rows. The constructor opens the file and sizes the buffer; Decode updates it
 * and reports the changed area. GifScreenToDib paints a whole new picture, while
 * GifPaintScreenArea refreshes just such an area of an existing one.
 */
#include "image/gif_animation.h"

#include <cstring>

namespace {

constexpr uint32_t kAlphaMask = 0xFF000000u;

// One pixel of the screen over white, as blue, green, red. Alpha is 0 or 255 and a
// transparent pixel is all zero.
inline void PutOverWhite(uint32_t argb, uint8_t* bgr) {
  // The comparison gives 1 below full alpha, and 0 - 1 is all ones, so the OR turns the colour
  // white without a branch: 0 becomes 0x00FFFFFF, while 0xFF102030 stays and is stored as 30 20
  // 10.
  argb |= 0xFFFFFFu & (0u - static_cast<uint32_t>(argb < kAlphaMask));
  bgr[0] = static_cast<uint8_t>(argb);
  bgr[1] = static_cast<uint8_t>(argb >> 8);
  bgr[2] = static_cast<uint8_t>(argb >> 16);
}

}  // namespace

GifAnimation::GifAnimation(const std::string& path) : api_(GifFrameInterface()) {
  if (!api_) return;
  open_result_ = api_->open(path.c_str(), &animation_);
  if (!animation_) return;
  api_->info(animation_, &info_);
  screen_.assign(size_t{info_.width} * info_.height, 0);
}

GifAnimation::~GifAnimation() {
  if (animation_) api_->close(animation_);
}

GIFFrameInfo GifAnimation::Frame(uint32_t index) const {
  GIFFrameInfo frame{};
  if (animation_) api_->frame_info(animation_, index, &frame);
  return frame;
}

int GifAnimation::Decode(uint32_t index, GIFRect* changed) {
  // The screen is empty when the width or height is 0; `changed` is then left unwritten.
  if (!animation_ || screen_.empty()) return 0;
  GIFFrameInfo frame{};
  const int result =
      api_->decode(animation_, index, screen_.data(), size_t{info_.width} * 4, &frame);
  if (changed) *changed = frame.changed;
  return result;
}

uint32_t GifDelayMs(uint32_t delay_cs) {
  return delay_cs < 2 ? 100 : delay_cs * 10;
}

LmHandle GifScreenToDib(const uint32_t* screen, uint32_t width, uint32_t height,
                        std::vector<uint8_t>* alpha) {
  LmHandle block = AllocDibBlock(24, width, height);
  if (!block) return nullptr;
  TDib dib(block, false);
  GifPaintScreenArea(screen, width, GIFRect{0, 0, width, height}, dib);
  if (alpha) {
    alpha->resize(size_t{width} * height);
    for (size_t i = 0; i < alpha->size(); i++) (*alpha)[i] = static_cast<uint8_t>(screen[i] >> 24);
  }
  return block;
}

// Pixels over white in blocks of four: 12 bytes in three 32-bit stores, least significant byte
// first as the row holds them.
inline void PutFourOverWhite(const uint32_t* src, uint8_t* bgr) {
  uint32_t p[4];
  for (int i = 0; i < 4; i++)
    p[i] = src[i] | (0xFFFFFFu & (0u - static_cast<uint32_t>(src[i] < kAlphaMask)));
  // Word 0 holds pixel 0 and the blue of pixel 1, word 1 the rest of pixel 1 and the blue and
  // green of pixel 2, word 2 its red and pixel 3. The shifts and masks drop the alpha bytes.
  const uint32_t words[3] = {(p[0] & 0xFFFFFFu) | p[1] << 24, ((p[1] >> 8) & 0xFFFFu) | p[2] << 16,
                             ((p[2] >> 16) & 0xFFu) | p[3] << 8};
  for (int i = 0; i < 3; i++) {
    const uint32_t w = words[i];
    const uint8_t b[4] = {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8),
                          static_cast<uint8_t>(w >> 16), static_cast<uint8_t>(w >> 24)};
    std::memcpy(bgr + 4 * i, b, 4);
  }
}

void GifPaintScreenArea(const uint32_t* screen, uint32_t width, const GIFRect& area,
                        const TDib& dib) {
  for (uint32_t y = area.top; y < area.top + area.height; y++) {
    const uint32_t* src = screen + size_t{y} * width;
    uint8_t* dst = dib.Row(static_cast<int>(y));
    const uint32_t end = area.left + area.width;
    uint32_t x = area.left;
    // A width of 10 takes two blocks and two single pixels, so nothing right of the area is
    // written. The area itself isn't clipped and must lie within the screen.
    for (; x + 4 <= end; x += 4) PutFourOverWhite(src + x, dst + x * 3);
    for (; x < end; x++) PutOverWhite(src[x], dst + x * 3);
  }
}
