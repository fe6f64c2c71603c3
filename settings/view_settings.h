// The viewer's 19 persistent options, their keys in section "Slide Show", and loading them.
#pragma once

#include <cstdint>
#include <string>

struct TViewSettings {
  int32_t DisplayOrder = 0;
  int32_t DisplayPosition = 1;
  int32_t EffectMode = 1;
  int32_t SlideSeconds = 5;
  int32_t PcdSize = 1;
  int32_t JpegQuality = 75;
  int32_t DxrWidth = 250;
  int32_t DxrHeight = 250;
  int32_t ProgressiveJpeg = 0;
  int32_t PcdRLow = 0;
  int32_t PcdRHigh = 16;
  int32_t PcdGLow = 0;
  int32_t PcdGHigh = 16;
  int32_t PcdBLow = 0;
  int32_t PcdBHigh = 16;
  int32_t UseDirPalette = 0;
  int32_t ImageSelect = 0;
  int32_t AutoDisplay = 1;
  int32_t FilerLink = 1;
};
static_assert(sizeof(TViewSettings) == 19 * 4);

// Reads the 19 keys of "Slide Show" from `ini_path` with their defaults and clamps "JPG品質"
// to 0..100. The caller derives the 16-bit movie minimums from DxrWidth and DxrHeight.
TViewSettings LoadViewSettings(const std::string& ini_path);
