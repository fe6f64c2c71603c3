// An animated GIF played through the GIF library's frame interface: the logical screen as the
// frame decoded last left it, and that screen as the system's image record, over white.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/dib.h"
#include "image/gif_library.h"

class GifAnimation {
 public:
  // Opens `path` through the bound library; !IsOpen() without the frame interface, or when
  // the library refused the file (OpenResult() says why: 100, 101, 201 or 202).
  explicit GifAnimation(const std::string& path);
  ~GifAnimation();
  GifAnimation(const GifAnimation&) = delete;
  GifAnimation& operator=(const GifAnimation&) = delete;

  bool IsOpen() const { return animation_ != nullptr; }
  int OpenResult() const { return open_result_; }
  const GIFAnimationInfo& Info() const { return info_; }
  uint32_t FrameCount() const { return info_.frame_count; }
  GIFFrameInfo Frame(uint32_t index) const;

  // Composes frame `index` onto the screen: the library's result (1, 202, 101, 0). `changed`
  // gets the area that differs from the screen before.
  int Decode(uint32_t index, GIFRect* changed = nullptr);
  // The screen: width x height pixels 0xAARRGGBB, rows from the top.
  const uint32_t* Screen() const { return screen_.data(); }

 private:
  const GifFrameApi* api_;
  GIFAnimation* animation_ = nullptr;
  int open_result_ = 0;
  GIFAnimationInfo info_{};
  std::vector<uint32_t> screen_;
};

// Browsers' rule for frame delays: under 20 ms counts as 100 ms.
uint32_t GifDelayMs(uint32_t delay_cs);

// A 24-bit picture block of the screen over white (null after the memory box); `alpha`, when
// given, receives the alpha plane (width x height bytes, rows from the top).
LmHandle GifScreenToDib(const uint32_t* screen, uint32_t width, uint32_t height,
                        std::vector<uint8_t>* alpha = nullptr);
// Redraws `area` of a 24-bit picture of the screen's size from the screen, over white.
// The view may be const: its rows are written, not the view.
void GifPaintScreenArea(const uint32_t* screen, uint32_t width, const GIFRect& area,
                        const TDib& dib);
