// Small helpers of the codec tests: files from bytes, views of slots, PPM pictures.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image/dib.h"
#include "tests/support/test_files.h"

// Red, green, blue samples of a binary PPM (P6, maxval 255), rows from the top.
struct Ppm {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
};
Ppm ReadPpm(const std::string& path);

// The blue, green, red bytes of pixel (x, y), y from the top, of a 24-bit view.
inline const uint8_t* Bgr(const TDib& dib, int x, int y) {
  return dib.Row(y) + 3 * x;
}

// The path of a real test file below images/jpeg or images/pcd.
inline std::string RealFile(const std::string& relative) {
  return (TestDataDir() / "images" / relative).string();
}

// A block to hold in a slot beforehand, so that a test can see whether it was kept.
DibSlot SentinelSlot();
