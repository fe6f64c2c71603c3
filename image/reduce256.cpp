// Median cut of a true-colour image to at most 240 colours over a 5-bit-per-channel cube.
#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "image/pixel_ops.h"
#include "platform/message_box.h"

namespace {

constexpr int kCells = 32768;
constexpr int kMaxBoxRoom = 512;
constexpr int kMaxColours = 240;

struct Box {
  uint8_t min[3], max[3];  // red, green, blue 5-bit values
  uint32_t count;
  uint16_t first, last;  // into CellList, inclusive
};

struct Quantiser {
  uint16_t histogram[kCells];
  uint16_t cells[kCells];
  Box boxes[kMaxBoxRoom];
  uint8_t colours[kMaxBoxRoom][3];  // red, green, blue
  int box_count;
  int cell_count;
};

int Value5(uint32_t cell, int axis) {
  return (cell >> (10 - 5 * axis)) & 31;
}

// ---- Histogram over the source's depth ----

// Cell of a pixel of 16 (5-5-5), 24 or 32 (blue, green, red, unused) bits.
template <int kBytes>
inline uint32_t CellAt(const uint8_t* p) {
  if constexpr (kBytes == 2) {
    const uint32_t v = p[0] | p[1] << 8;
    return v & 0x7FFF;  // already red 5, green 5, blue 5
  } else {
    return (p[2] >> 3) << 10 | (p[1] >> 3) << 5 | (p[0] >> 3);
  }
}

template <int kBytes>
void BuildHistogram(const TDib& src, uint16_t* hist) {
  const int w = src.Width();
  for (int y = 0; y < src.Height(); ++y) {
    const uint8_t* p = src.Bits() + size_t(y) * src.Stride();
    for (int x = 0; x < w; ++x, p += kBytes) {
      uint16_t& c = hist[CellAt<kBytes>(p)];
      if (!(c & 0x8000)) ++c;
    }
  }
}

template <int kBytes>
void MapPixels(const TDib& src, const uint16_t* box_of, const TDib& dst) {
  const int w = src.Width();
  for (int y = 0; y < src.Height(); ++y) {
    const uint8_t* p = src.Bits() + size_t(y) * src.Stride();
    uint8_t* out = dst.Bits() + size_t(y) * dst.Stride();
    for (int x = 0; x < w; ++x, p += kBytes)
      out[x] = static_cast<uint8_t>(box_of[CellAt<kBytes>(p)]);
  }
}

template <typename Fn>
void ForDepth(int bits, Fn&& fn) {
  if (bits == 16) fn(std::integral_constant<int, 2>{});
  if (bits == 24) fn(std::integral_constant<int, 3>{});
  if (bits == 32) fn(std::integral_constant<int, 4>{});
}

// ---- Boxes ----

void MeasureAxis(Quantiser& q, Box& box, int axis) {
  int lo = 31, hi = 0;
  uint32_t count = 0;
  for (int k = box.first; k <= box.last; ++k) {
    const int v = Value5(q.cells[k], axis);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
    count += q.histogram[q.cells[k]];
  }
  box.min[axis] = static_cast<uint8_t>(lo);
  box.max[axis] = static_cast<uint8_t>(hi);
  box.count = count;
}

int ChooseBox(const Quantiser& q) {
  int best = -1;
  for (int i = 0; i < q.box_count; ++i) {
    const Box& b = q.boxes[i];
    if (b.first < b.last && (best < 0 || b.count > q.boxes[best].count)) best = i;
  }
  return best;
}

int ChooseAxis(const Box& b) {
  const int r = b.max[0] - b.min[0], g = b.max[1] - b.min[1], bl = b.max[2] - b.min[2];
  if (g < r) return bl < r ? 0 : 2;
  return bl < g ? 1 : 2;
}

// Sort key of a cell for an axis: the axis value first, then the other two in the order
// red-green-blue (green: g, r, b; blue: b, r, g). Keys are distinct, so the order is total.
uint32_t SortKey(uint32_t cell, int axis) {
  const uint32_t r = Value5(cell, 0), g = Value5(cell, 1), b = Value5(cell, 2);
  if (axis == 0) return cell;
  if (axis == 1) return g << 10 | r << 5 | b;
  return b << 10 | r << 5 | g;
}

uint32_t CellOfKey(uint32_t key, int axis) {
  const uint32_t hi = key >> 10, mid = (key >> 5) & 31, lo = key & 31;
  if (axis == 0) return key;
  if (axis == 1) return mid << 10 | hi << 5 | lo;  // key was g, r, b
  return mid << 10 | lo << 5 | hi;                 // key was b, r, g
}

// The keys are distinct 15-bit numbers: a bit set over the key space sorts them in one pass.
void SortCells(Quantiser& q, const Box& box, int axis) {
  uint64_t seen[kCells / 64] = {};
  for (int k = box.first; k <= box.last; ++k) {
    const uint32_t key = SortKey(q.cells[k], axis);
    seen[key >> 6] |= uint64_t{1} << (key & 63);
  }
  int k = box.first;
  for (uint32_t word = 0; word < kCells / 64; ++word) {
    for (uint64_t bits = seen[word]; bits; bits &= bits - 1) {
      const uint32_t key = word << 6 | static_cast<uint32_t>(__builtin_ctzll(bits));
      q.cells[k++] = static_cast<uint16_t>(CellOfKey(key, axis));
    }
  }
}

// Index of the last cell of the lower half.
int SplitIndex(const Quantiser& q, const Box& box) {
  const uint32_t half = box.count / 2;
  uint32_t s = 0;
  for (int k = box.first; k <= box.last; ++k) {
    const uint32_t c = q.histogram[q.cells[k]];
    if (s + c >= half) {
      if (s + c == half || s + c / 2 < half || k == box.first) return k;
      return k - 1;
    }
    s += c;
  }
  return box.last - 1;  // not reached: the counts sum to more than half
}

void SplitBox(Quantiser& q, int index) {
  Box& box = q.boxes[index];
  const int axis = ChooseAxis(box);
  SortCells(q, box, axis);
  const int split = SplitIndex(q, box);
  Box& added = q.boxes[q.box_count];
  added = box;
  box.last = static_cast<uint16_t>(split);
  added.first = static_cast<uint16_t>(split + 1);
  MeasureAxis(q, box, axis);
  MeasureAxis(q, added, axis);
  ++q.box_count;
}

void MedianCut(Quantiser& q) {
  q.cell_count = 0;
  for (int cell = 0; cell < kCells; ++cell)
    if (q.histogram[cell]) q.cells[q.cell_count++] = static_cast<uint16_t>(cell);
  Box& first = q.boxes[0];
  first.first = 0;
  first.last = static_cast<uint16_t>(q.cell_count - 1);
  for (int axis = 0; axis < 3; ++axis) MeasureAxis(q, first, axis);
  q.box_count = 1;
  const int target = std::min(kMaxColours, q.cell_count);
  while (q.box_count < target) {
    const int index = ChooseBox(q);
    if (index < 0) break;
    SplitBox(q, index);
  }
}

// Count-weighted mean of the 5-bit values, scaled to 8 bits: a multiple of 8 from 0 to 248.
void ColourBoxes(Quantiser& q) {
  for (int i = 0; i < q.box_count; ++i) {
    const Box& b = q.boxes[i];
    uint64_t sum[3] = {0, 0, 0};
    for (int k = b.first; k <= b.last; ++k)
      for (int axis = 0; axis < 3; ++axis)
        sum[axis] += uint64_t{q.histogram[q.cells[k]]} * Value5(q.cells[k], axis);
    for (int axis = 0; axis < 3; ++axis)
      q.colours[i][axis] = static_cast<uint8_t>(sum[axis] / b.count * 8);
  }
}

void MarkCells(Quantiser& q) {
  for (int i = 0; i < q.box_count; ++i)
    for (int k = q.boxes[i].first; k <= q.boxes[i].last; ++k)
      q.histogram[q.cells[k]] = static_cast<uint16_t>(i);
}

}  // namespace

int ReduceTo256(const TDib& source, DibSlot& slot) {
  const int bits = source.IsOk() ? source.BitsPerPixel() : 0;
  if (bits != 16 && bits != 24 && bits != 32) return 0;
  std::unique_ptr<Quantiser> q(new (std::nothrow) Quantiser);
  if (!q) return 0;
  std::memset(q->histogram, 0, sizeof q->histogram);
  ForDepth(bits, [&](auto bytes) { BuildHistogram<bytes()>(source, q->histogram); });
  MedianCut(*q);
  ColourBoxes(*q);
  MarkCells(*q);

  DibSlot result;
  if (!AllocDib(result, 8, static_cast<uint32_t>(source.Width()),
                static_cast<uint32_t>(source.Height())))
    return 0;
  TDib dst(result.get(), false);
  for (int i = 0; i < q->box_count; ++i)
    dst.Colors()[i] = RgbQuad{q->colours[i][2], q->colours[i][1], q->colours[i][0], 0};
  ForDepth(bits, [&](auto bytes) { MapPixels<bytes()>(source, q->histogram, dst); });
  slot = std::move(result);
  return 1;
}
