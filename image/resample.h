// Resampling a 24-bit picture to any size with a proper filter: exact box averaging ("area") or
// Lanczos-3, separable, in fixed point, on several threads when asked.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "image/dib.h"

enum class ResampleFilter { kArea, kLanczos };

// One axis of a resampling: for each output pixel the first source pixel and `taps` weights in
// 1/16384 that sum to 16384 (trailing weights of a short window are 0). Built once per axis.
struct ResampleAxis {
  uint32_t taps = 0;
  std::vector<uint32_t> first;
  std::vector<int16_t> weights;  // taps per output pixel
};
ResampleAxis MakeResampleAxis(ResampleFilter filter, uint32_t source, uint32_t target);

// The pixels of the 24-bit `source` resampled into the 24-bit picture `dest`, any sizes.
void ResampleInto(const TDib& source, const TDib& dest, ResampleFilter filter, unsigned threads);

// The pixels of a 24-bit `source` resampled to `width` x `height` into a new 24-bit block in
// `out`, using up to `threads` threads. False (after the memory box, `out` untouched) when the
// block cannot be made, or for another depth or an empty size.
bool ResampleDib(const TDib& source, uint32_t width, uint32_t height, ResampleFilter filter,
                 DibSlot& out, unsigned threads = 1);

// The same resampling one output row at a time from the top, for a source whose rows come in
// from the top while it runs. Both pictures are 24-bit and outlive it.
class RowResampler {
 public:
  RowResampler(const TDib& source, const TDib& dest, ResampleFilter filter);
  RowResampler(const RowResampler&) = delete;
  RowResampler& operator=(const RowResampler&) = delete;
  ~RowResampler();
  // How many source rows from the top output row `y` reads.
  uint32_t RowsNeeded(uint32_t y) const;
  // Output row `y` into the destination.
  void MakeRow(uint32_t y);

 private:
  struct State;
  std::unique_ptr<State> state_;
};
