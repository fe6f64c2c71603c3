// libFuzzer target: any bytes as a GIF file through LoadGIFFile, in both modes, into a slot
// that already holds a block; then through the frame interface, frame by frame and out of order.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/codecs/memory_file.h"
#include "gifdecode/picdecode.h"
#include "platform/pixel_limit.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SilenceMessageBoxes();
  // Pictures of up to 8 MiB keep each run short; larger ones take the out-of-memory path.
  lm_block_set_limit(size_t{8} << 20);
  lm_set_max_pixels(uint64_t{2} << 20);
  return 0;
}

namespace {

bool KnownResult(int result) {
  return result == 0 || result == 1 || result == 2 || result == PICDECODE_DATA_ENDS_EARLY ||
         result == 100 || result == 101 || result == 201 || result == 202;
}

void PlayFrames(const std::string& path) {
  GIFAnimation* a = nullptr;
  const int opened = OpenGIFAnimation(path.c_str(), &a);
  // 1 always gives the animation, 202 may (the file ends early), any other result never.
  if (!KnownResult(opened) || (opened == 1 && !a) || (a && opened != 1 && opened != 202))
    __builtin_trap();
  if (!a) return;
  GIFAnimationInfo info{};
  GetGIFAnimationInfo(a, &info);
  std::vector<uint32_t> screen(size_t{info.width} * info.height);
  const size_t stride = size_t{info.width} * 4;
  const uint32_t count = info.frame_count < 64 ? info.frame_count : 64;
  for (uint32_t i = 0; i < count; i++) {
    GIFFrameInfo frame{};
    if (!KnownResult(DecodeGIFFrame(a, i, screen.data(), stride, &frame))) __builtin_trap();
    const GIFRect& c = frame.changed;
    if (c.left + c.width > info.width || c.top + c.height > info.height) __builtin_trap();
  }
  if (info.frame_count > 1) {
    DecodeGIFFrame(a, info.frame_count - 1, screen.data(), stride, nullptr);
    DecodeGIFFrame(a, 1, screen.data(), stride, nullptr);
  }
  CloseGIFAnimation(a);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = PutInMemoryFile(data, size);
  LmHandle slot = lm_block_alloc(16);
  const int quiet = size && (data[size - 1] & 1) ? 1 : 0;
  const int result = LoadGIFFile(path.c_str(), &slot, quiet);
  if (!KnownResult(result)) __builtin_trap();
  lm_block_free(slot);
  PlayFrames(path);
  return 0;
}
