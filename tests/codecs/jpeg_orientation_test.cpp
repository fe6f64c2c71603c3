// EXIF orientation of JPEG pictures: each of the eight turns and mirrors on one small picture
// of six flat cells, and damaged EXIF blocks that must read as orientation 1.
#include <gtest/gtest.h>

#include <cstdlib>

#include "image/jpeg_file.h"
#include "image/orientation.h"
#include "tests/codecs/codec_test_util.h"
#include "tests/fixtures/jpeg_fixture.h"
#include "tests/support/message_recorder.h"

namespace {

constexpr int kCell = 16;  // whole chroma blocks, so that cells keep their colours
// Stored cells, three across and two down:  A B C / D E F.
constexpr uint8_t kColours[6][3] = {{250, 20, 20},  {20, 250, 20},  {20, 20, 250},
                                    {250, 250, 20}, {20, 250, 250}, {250, 20, 250}};

std::vector<uint8_t> CellJpeg() {
  JpegFixture f;
  f.width = 3 * kCell, f.height = 2 * kCell, f.quality = 100;
  for (uint32_t y = 0; y < f.height; ++y)
    for (uint32_t x = 0; x < f.width; ++x) {
      const uint8_t* c = kColours[(y / kCell) * 3 + x / kCell];
      f.samples.insert(f.samples.end(), c, c + 3);
    }
  return EncodeJpeg(f);
}

// The cells of the picture read, row by row, as letters ("?" for a colour of no cell).
std::string CellsOf(const TDib& dib) {
  std::string cells;
  for (int cy = 0; cy < dib.Height() / kCell; ++cy) {
    if (cy) cells += '/';
    for (int cx = 0; cx < dib.Width() / kCell; ++cx) {
      const uint8_t* p = Bgr(dib, cx * kCell + kCell / 2, cy * kCell + kCell / 2);
      char letter = '?';
      for (int i = 0; i < 6; ++i)
        if (std::abs(p[2] - kColours[i][0]) + std::abs(p[1] - kColours[i][1]) +
                std::abs(p[0] - kColours[i][2]) <
            40)
          letter = static_cast<char>('A' + i);
      cells += letter;
    }
  }
  return cells;
}

std::string ReadCells(const std::vector<uint8_t>& jpeg, bool upright = true) {
  TempDir dir;
  const std::string path = dir.file("p.jpg");
  WriteAll(path, jpeg);
  DibSlot slot;
  if (ReadJpegFile(path, slot, kJpegConverter, 24, upright) != 1) return "unread";
  return CellsOf(TDib(slot.get(), false));
}

TEST(JpegOrientation, EachOrientationGivesTheUprightPicture) {
  struct Case {
    int orientation;
    const char* upright;
  } cases[] = {
      {1, "ABC/DEF"},  {2, "CBA/FED"},  {3, "FED/CBA"},  {4, "DEF/ABC"},
      {5, "AD/BE/CF"}, {6, "DA/EB/FC"}, {7, "FC/EB/DA"}, {8, "CF/BE/AD"},
  };
  const std::vector<uint8_t> plain = CellJpeg();
  ASSERT_EQ(ReadCells(plain), "ABC/DEF");
  MessageRecorder boxes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    for (const bool big_endian : {false, true})
      EXPECT_EQ(ReadCells(WithApp1(plain, ExifPayload(c.orientation, big_endian))), c.upright);
    // Keeping the orientation keeps the stored pixels.
    EXPECT_EQ(ReadCells(WithApp1(plain, ExifPayload(c.orientation)), false), "ABC/DEF");
  }
  // The viewer's quantised reading turns its 8-bit picture the same way.
  TempDir dir;
  WriteAll(dir.file("q.jpg"), WithApp1(plain, ExifPayload(6)));
  DibSlot slot;
  ASSERT_EQ(ReadJpegFile(dir.file("q.jpg"), slot, kJpegViewer, 8), 1);
  const TDib quantised(slot.get(), false);
  EXPECT_EQ(quantised.BitsPerPixel(), 8);
  EXPECT_EQ(quantised.Width(), 2 * kCell);
  EXPECT_EQ(quantised.Height(), 3 * kCell);
  EXPECT_EQ(boxes.count(), 0u);
}

TEST(JpegOrientation, DamagedOrAbsentExifMeansOrientationOne) {
  const std::vector<uint8_t> six = ExifPayload(6);
  std::vector<uint8_t> bad_ifd = six, bad_type = six, bad_order = six, bad_value = ExifPayload(9);
  bad_ifd[10] = 0xF0;             // IFD0 beyond the block
  bad_type[6 + 10 + 12 + 2] = 4;  // the orientation as a LONG
  bad_order[6] = 'X';             // neither "II" nor "MM"
  struct Case {
    const char* name;
    std::vector<uint8_t> payload;
  } cases[] = {
      {"cut inside the orientation entry", {six.begin(), six.begin() + 34}},
      {"cut after the header", {six.begin(), six.begin() + 14}},
      {"only the name", {six.begin(), six.begin() + 6}},
      {"IFD0 beyond the block", bad_ifd},
      {"wrong type", bad_type},
      {"unknown byte order", bad_order},
      {"value 9", bad_value},
  };
  const std::vector<uint8_t> plain = CellJpeg();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExifOrientation(c.payload.data(), c.payload.size()), 1);
    EXPECT_EQ(ReadCells(WithApp1(plain, c.payload)), "ABC/DEF");
  }
  EXPECT_EQ(ExifOrientation(six.data(), six.size()), 6);
}

}  // namespace
