// ReadPcdFile: one of the three uncompressed base images of a Photo CD file, luma and
// half-resolution chroma planes converted to 24-bit blue-green-red and turned upright.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "image/image_texts.h"
#include "image/pcd_file.h"
#include "image/pixel_ops.h"
#include "platform/message_box.h"
#include "platform/pixel_limit.h"
#include "platform/regular_file.h"

namespace {

//   2048  "PCD_IPI", then a zero byte (or any byte, in a file that holds all three packs)
//   3584  orientation block of Base/16 (code in byte 2, low two bits)
//   4096  orientation block of Base/4
//   4608  orientation block of Base
//   0x2000 / 0xB800 / 0x30000  image packs: h/2 groups of Y row, Y row, C1 half row, C2 half row
struct PcdResolution {
  uint32_t width, height;
  long pack, orientation;
};
constexpr PcdResolution kResolutions[] = {
    {768, 512, 0x30000, 4608},
    {384, 256, 0xB800, 4096},
    {192, 128, 0x2000, 3584},
};
constexpr char kSignature[8] = {'P', 'C', 'D', '_', 'I', 'P', 'I', '\0'};
constexpr long kSignatureOffset = 2048;
// The end of the Base pack, the last of the three.
constexpr long kBasePackEnd =
    kResolutions[0].pack + long{kResolutions[0].width} * kResolutions[0].height * 3 / 2;

// Orientation code to the turn that makes the picture upright (RotateDib kinds).
constexpr int kUprightTurn[4] = {-1, 2, 1, 0};

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Codes 100 to 102: shown and returned unless quiet.
int Refuse(int code, const std::string& path, int quiet) {
  if (quiet == 1) return 0;
  const std::string text = code == kPcdCantOpen ? FormatWithPath(kCantOpenFormat, path)
                           : code == kPcdNotPcd ? FormatWithPath(kPcdNotPcdFormat, path)
                                                : std::string(kMemoryErrorText);
  lm_message_box(text.c_str(), kPcdCaption, LM_MB_OK | LM_MB_ICONWARNING);
  return code;
}

bool ReadAt(std::FILE* f, long offset, void* out, size_t n) {
  return std::fseek(f, offset, SEEK_SET) == 0 && std::fread(out, 1, n, f) == n;
}

// Converters write another byte after "PCD_IPI" than a disc does; such a file is taken when it
// is long enough to hold the three packs, so that a stray "PCD_IPI" proves nothing.
bool IsPhotoCd(std::FILE* f) {
  char signature[sizeof kSignature];
  if (!ReadAt(f, kSignatureOffset, signature, sizeof signature) ||
      std::memcmp(signature, kSignature, sizeof kSignature - 1) != 0)
    return false;
  if (signature[sizeof kSignature - 1] == '\0') return true;
  return std::fseek(f, 0, SEEK_END) == 0 && std::ftell(f) >= kBasePackEnd;
}

struct Picture {
  uint8_t* top;
  uint32_t stride, width, height;
  uint8_t* Pixel(uint32_t x, uint32_t y) const { return top - size_t{y} * stride + 3 * x; }
};

bool ReadLuma(std::FILE* f, const PcdResolution& r, const Picture& pic) {
  std::vector<uint8_t> row(r.width);
  if (std::fseek(f, r.pack, SEEK_SET) != 0) return false;
  for (uint32_t y = 0; y < r.height; ++y) {
    const size_t got = std::fread(row.data(), 1, r.width, f);
    for (size_t x = 0; x < got; ++x) pic.Pixel(static_cast<uint32_t>(x), y)[0] = row[x];
    if (got != r.width) return false;
    if (y % 2 == 1 && std::fseek(f, r.width, SEEK_CUR) != 0) return false;
  }
  return true;
}

// Chroma of group k: the upper row is interpolated between the previous chroma row p and the
// current one c, the lower row is c itself; odd columns average their neighbours.
void SpreadChroma(const Picture& pic, uint32_t k, int comp, const uint8_t* p, const uint8_t* c) {
  const uint32_t half = pic.width / 2;
  uint8_t* upper = pic.Pixel(0, 2 * k) + comp;
  uint8_t* lower = pic.Pixel(0, 2 * k + 1) + comp;
  for (uint32_t i = 0; i + 1 < half; ++i) {
    upper[6 * i] = static_cast<uint8_t>((c[i] + p[i] + 1) / 2);
    upper[6 * i + 3] = static_cast<uint8_t>((p[i + 1] + p[i] + c[i] + c[i + 1] + 2) / 4);
    lower[6 * i] = c[i];
    lower[6 * i + 3] = static_cast<uint8_t>((c[i + 1] + c[i] + 1) / 2);
  }
  const uint32_t i = half - 1;
  upper[6 * i] = upper[6 * i + 3] = static_cast<uint8_t>((p[i] + c[i] + 1) / 2);
  lower[6 * i] = lower[6 * i + 3] = c[i];
}

bool ReadChroma(std::FILE* f, const PcdResolution& r, const Picture& pic, int comp) {
  const uint32_t half = r.width / 2;
  std::vector<uint8_t> prev(half), cur(half);
  const long first = r.pack + 2 * long{r.width} + (comp == 2 ? long{half} : 0);
  for (uint32_t k = 0; k < r.height / 2; ++k) {
    if (!ReadAt(f, first + 3 * long{r.width} * k, cur.data(), half)) return false;
    if (k == 0) prev = cur;
    SpreadChroma(pic, k, comp, prev.data(), cur.data());
    prev.swap(cur);
  }
  return true;
}

uint8_t Channel(int v) {
  return static_cast<uint8_t>(std::clamp(v >> 8, 0, 1023) >> 2);
}

void ConvertToBgr(const Picture& pic) {
  for (uint32_t y = 0; y < pic.height; ++y) {
    uint8_t* px = pic.Pixel(0, y);
    for (uint32_t x = 0; x < pic.width; ++x, px += 3) {
      const int luma = 1391 * px[0], c1 = px[1], c2 = px[2];
      px[2] = Channel(luma + 1865 * c2 - 255023);
      px[1] = Channel(luma - 441 * c1 - 949 * c2 + 199313);
      px[0] = Channel(luma + 2271 * c1 - 353784);
    }
  }
}

// Fills the block; false after a short read, leaving the bytes read so far unconverted.
bool ReadPicture(std::FILE* f, const PcdResolution& r, LmHandle block) {
  const DibHeaders h = BuildDibHeaders(24, r.width, r.height);
  auto* start = static_cast<uint8_t*>(lm_block_lock(block));
  const Picture pic{start + kDibHeaderSize + size_t{h.stride} * (r.height - 1), h.stride, r.width,
                    r.height};
  const bool complete = ReadLuma(f, r, pic) && ReadChroma(f, r, pic, 1) && ReadChroma(f, r, pic, 2);
  if (complete) ConvertToBgr(pic);
  lm_block_unlock(block);
  return complete;
}

LmHandle AllocateBlock(const PcdResolution& r) {
  if (!lm_pixels_allowed(r.width, r.height)) return nullptr;
  const DibHeaders h = BuildDibHeaders(24, r.width, r.height);
  LmHandle block = lm_block_alloc(kDibHeaderSize + size_t{h.stride} * r.height);
  if (block) std::memcpy(lm_block_lock(block), &h.header, sizeof h.header), lm_block_unlock(block);
  return block;
}

void ShowReadError() {
  lm_message_box(kPcdReadErrorText, kPcdCaption, LM_MB_OK | LM_MB_ICONWARNING);
}

}  // namespace

int ReadPcdFile(const std::string& path, DibSlot& slot, int size, int quiet) {
  const PcdResolution& r = kResolutions[size == 1 || size == 2 ? size : 0];
  File file(OpenRegularFileStream(path));
  if (!file) return Refuse(kPcdCantOpen, path, quiet);
  if (!IsPhotoCd(file.get())) return Refuse(kPcdNotPcd, path, quiet);
  uint8_t orientation_block[10];
  if (!ReadAt(file.get(), r.orientation, orientation_block, sizeof orientation_block)) {
    ShowReadError();  // cut short before any pixel: nothing was allocated
    return kPcdReadError;
  }
  const int orientation = orientation_block[2] & 3;
  LmHandle block = AllocateBlock(r);
  if (!block) return Refuse(kPcdNoMemory, path, quiet);
  slot.reset(block);
  const bool complete = ReadPicture(file.get(), r, block);
  file.reset();
  if (!complete) ShowReadError();
  if (orientation == 0) return complete ? 1 : kPcdReadError;
  int rotated;
  {
    const TDib view(slot.get(), false);
    rotated = RotateDib(view, slot, kUprightTurn[orientation]);
  }
  // A short read stays a failure whatever the rotation gives.
  return complete ? rotated : kPcdReadError;
}
