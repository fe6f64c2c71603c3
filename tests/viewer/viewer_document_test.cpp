// The viewer's document without any widget: one owner of the picture's block, adoption as a
// whole or not at all, the reduction for palette screens, and the caption of each kind.
#include "viewer/viewer_document.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "image/packed_dib.h"
#include "platform/block.h"
#include "tests/fixtures/bmp_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/test_files.h"

namespace {

// A block of `bits` (1, 4, 8 or 24) of w x h with `colors` table entries (0: the full table).
DibSlot Picture(uint16_t bits, int32_t w, int32_t h, uint32_t colors = 0) {
  // Indexed depths get `colors` entries or, for 0, the full table: 8 bits give 256, or 200 when
  // 200 is asked for. True colour has none. The header keeps the 0, which in a DIB stands for the
  // full table.
  const uint32_t entries = bits <= 8 ? (colors ? colors : 1u << bits) : 0;
  const uint32_t stride = DibStride(bits, static_cast<uint32_t>(w));
  // The block holds header, table and rows without gaps; an 8-bit 4 x 4 picture takes the header
  // plus 1024 + 16 bytes. Widening to size_t keeps the products from being computed in 32 bits.
  const size_t size = kDibHeaderSize + 4 * size_t{entries} + size_t{stride} * h;
  DibSlot slot(lm_block_alloc(size));
  // Only the header is filled in: the tests that use this block look at size, depth and colour
  // count, not at pixels.
  auto* info = static_cast<BitmapInfoHeader*>(lm_block_lock(slot.get()));
  *info = BitmapInfoHeader{kDibHeaderSize, w, h, 1, bits, 0, 0, 0, 0, colors, 0};
  lm_block_unlock(slot.get());
  return slot;
}

class Document : public testing::Test {
 protected:
  // Fields that are not set here keep the defaults of BmpFixture.
  std::string WriteBmp(const std::string& name, uint16_t bits, int32_t w, int32_t h) {
    BmpFixture f;
    f.bits = bits;
    f.width = w;
    f.height = h;
    const std::string path = dir_.file(name);
    WriteAll(path, MakeBmp(f));
    return path;
  }

  TempDir dir_;
  MessageRecorder boxes_;
};

TEST_F(Document, AdoptingFreesThePreviousPictureOnce) {
  // The counts are compared with this starting value, so blocks that were alive before do not
  // matter.
  const size_t before = lm_block_live_count();
  {
    ViewerDocument doc;
    ASSERT_EQ(doc.Adopt(Picture(8, 4, 4)), ViewerDocument::AdoptResult::kAdopted);
    // A file read, a rotation, a paste-like adoption and a cut, each replacing the one before:
    // one block lives after each.
    ASSERT_TRUE(doc.LoadBmp(WriteBmp("a.bmp", 24, 6, 5)));
    EXPECT_EQ(lm_block_live_count(), before + 1);
    ASSERT_TRUE(doc.LoadBmp(WriteBmp("b.bmp", 8, 7, 3)));
    EXPECT_EQ(lm_block_live_count(), before + 1);
    ASSERT_TRUE(doc.Rotate(0));
    EXPECT_EQ(lm_block_live_count(), before + 1);
    // The quarter turn makes 3 x 7 out of 7 x 3.
    EXPECT_EQ(doc.ImageWidth(), 3);
    ASSERT_EQ(doc.Adopt(Picture(24, 9, 9), ViewerDocument::Reduction::kNever),
              ViewerDocument::AdoptResult::kAdopted);
    EXPECT_EQ(lm_block_live_count(), before + 1);
    ASSERT_TRUE(doc.Crop(1, 1, 5, 4, 0));
    EXPECT_LT(doc.ImageWidth(), 9);
    EXPECT_EQ(lm_block_live_count(), before + 1);
    doc.Release();
    // Release() frees the block at once and does not leave it to the destructor.
    EXPECT_EQ(lm_block_live_count(), before);
    EXPECT_TRUE(doc.Empty());
    ASSERT_EQ(doc.Adopt(Picture(1, 2, 2)), ViewerDocument::AdoptResult::kAdopted);
  }  // the last picture goes with the document
  EXPECT_EQ(lm_block_live_count(), before);
  EXPECT_EQ(boxes_.count(), 0u);
}

TEST_F(Document, FailuresKeepTheCurrentPicture) {
  const std::string text = dir_.file("not.jpg");
  WriteAll(text, {'n', 'o', ' ', 'j', 'p', 'e', 'g'});
  const std::string short_bmp = dir_.file("short.bmp");
  std::vector<uint8_t> bytes = MakeBmp(BmpFixture{});
  // Leaves the 14-byte file header and only the first 6 bytes of the info header.
  bytes.resize(20);
  WriteAll(short_bmp, bytes);

  struct Case {
    const char* name;
    std::function<bool(ViewerDocument&)> step;  // true when it (wrongly) claims a new picture
  } const cases[] = {
      {"empty slot",
       [](ViewerDocument& d) {
         return d.Adopt(DibSlot()) == ViewerDocument::AdoptResult::kAdopted;
       }},
      {"no packed DIB",
       [](ViewerDocument& d) {
         // 16 bytes cannot even hold the 40-byte info header. The slot is moved in, so the refused
         // block is no longer this function's to free.
         DibSlot junk(lm_block_alloc(16));
         return d.Adopt(std::move(junk)) == ViewerDocument::AdoptResult::kAdopted;
       }},
      {"missing BMP", [&](ViewerDocument& d) { return d.LoadBmp(dir_.file("none.bmp")); }},
      {"cut-off BMP", [&](ViewerDocument& d) { return d.LoadBmp(short_bmp); }},
      {"not a JPEG", [&](ViewerDocument& d) { return d.LoadJpeg(text); }},
      {"missing Photo CD", [&](ViewerDocument& d) { return d.LoadPcd(dir_.file("x.pcd"), 0); }},
      {"refused by the screen",
       [](ViewerDocument& d) {
         d.SetAcceptor([](const TDib&) { return false; });
         // The result is kept so that the acceptor can be removed before returning; left in place
         // it would also refuse the pictures of later cases.
         const bool took = d.Adopt(Picture(8, 2, 2)) == ViewerDocument::AdoptResult::kAdopted;
         d.SetAcceptor({});
         return took;
       }},
      {"reduction without memory",
       [](ViewerDocument& d) {
         d.SetScreenBits(8);
         // Built before the limit is set, so that only the reduction runs out of memory. Its 64 x
         // 64 result needs 4096 bytes for the pixels alone, against a limit of 1024.
         DibSlot photo = MakePhotoDib(64, 64);
         const size_t before = lm_block_set_limit(1024);
         const auto r = d.Adopt(std::move(photo));
         // Setting a limit returned the one before, which is put back here for the cases that
         // follow.
         lm_block_set_limit(before);
         d.SetScreenBits(24);
         // Stricter than the other steps: any outcome but kReduceFailed counts as wrong, even
         // another kind of failure.
         return r != ViewerDocument::AdoptResult::kReduceFailed;
       }},
  };
  ViewerDocument doc;
  ASSERT_EQ(doc.Adopt(Picture(8, 5, 3)), ViewerDocument::AdoptResult::kAdopted);
  doc.SetName("kept");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Handle and view are compared by identity, so a copy with the same content would not pass.
    const LmHandle block = doc.DibHandle();
    const TDib* view = doc.Dib();
    EXPECT_FALSE(c.step(doc));
    EXPECT_EQ(doc.DibHandle(), block);
    EXPECT_EQ(doc.Dib(), view);
    EXPECT_EQ(doc.ImageWidth(), 5);
    EXPECT_EQ(doc.Name(), "kept");
  }
}

TEST_F(Document, PaletteScreensGetTrueColourReduced) {
  ViewerDocument doc;
  doc.SetScreenBits(8);
  ASSERT_EQ(doc.Adopt(MakePhotoDib(32, 16)), ViewerDocument::AdoptResult::kAdopted);
  EXPECT_EQ(doc.Dib()->BitsPerPixel(), 8);
  // kNever keeps all 24 bits even though the screen is still set to 8.
  ASSERT_EQ(doc.Adopt(MakePhotoDib(32, 16), ViewerDocument::Reduction::kNever),
            ViewerDocument::AdoptResult::kAdopted);
  EXPECT_EQ(doc.Dib()->BitsPerPixel(), 24);
  // Indexed pictures stay as they are.
  ASSERT_EQ(doc.Adopt(Picture(4, 3, 3)), ViewerDocument::AdoptResult::kAdopted);
  EXPECT_EQ(doc.Dib()->BitsPerPixel(), 4);
  doc.SetScreenBits(24);
  ASSERT_EQ(doc.Adopt(MakePhotoDib(8, 8)), ViewerDocument::AdoptResult::kAdopted);
  EXPECT_EQ(doc.Dib()->BitsPerPixel(), 24);
}

TEST_F(Document, CaptionOfEachKindOfPicture) {
  // With `colors` 0 the caption's count comes from the depth, 4 bits giving 16; otherwise it is
  // the table's own count, such as 200.
  struct Case {
    const char* what;
    uint16_t bits;
    uint32_t colors;
    const char* caption;
  } const cases[] = {
      {"true colour", 24, 0, "Lumora - a.jpg(64*48,FULL COLOR)"},
      {"full 256", 8, 0, "Lumora - a.jpg(64*48,256色)"},
      {"short table", 8, 200, "Lumora - a.jpg(64*48,200色)"},
      {"16 colours", 4, 0, "Lumora - a.jpg(64*48,16色)"},
      {"two colours", 1, 0, "Lumora - a.jpg(64*48,2色)"},
  };
  ViewerDocument doc;
  EXPECT_EQ(doc.Name(), "(無題)");
  EXPECT_EQ(doc.Caption(), "Lumora - (無題)");
  doc.SetName("a.jpg");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(doc.Adopt(Picture(c.bits, 64, 48, c.colors)), ViewerDocument::AdoptResult::kAdopted);
    EXPECT_EQ(doc.Caption(), c.caption);
  }
  doc.Release();
  // Releasing the picture drops the size and colours from the caption but keeps the name.
  EXPECT_EQ(doc.Caption(), "Lumora - a.jpg");
  // A null name brings back the default for untitled pictures.
  doc.SetName(nullptr);
  EXPECT_EQ(doc.Name(), "(無題)");
}

// A member's mask stays with its picture until the next adoption; one that does not fit or does
// not vary is not kept.
TEST_F(Document, KeepsAnAlphaPlaneUntilTheNextPicture) {
  ViewerDocument doc;
  ASSERT_EQ(doc.Adopt(Picture(24, 3, 2)), ViewerDocument::AdoptResult::kAdopted);
  // One byte for each pixel: 3 * 2 = 6.
  const std::vector<uint8_t> mask = {0, 255, 128, 255, 255, 0};
  doc.SetAlpha(mask);
  EXPECT_EQ(doc.Alpha(), mask);
  // Six equal values fit but do not vary. Refusing them also drops the mask set before.
  doc.SetAlpha(std::vector<uint8_t>(6, 255));
  EXPECT_TRUE(doc.Alpha().empty());
  // Two bytes do not cover six pixels.
  doc.SetAlpha({0, 255});
  EXPECT_TRUE(doc.Alpha().empty());
  // Set again so that the adoption below has a mask to clear.
  doc.SetAlpha(mask);
  ASSERT_EQ(doc.Adopt(Picture(24, 3, 2)), ViewerDocument::AdoptResult::kAdopted);
  EXPECT_TRUE(doc.Alpha().empty());
}

}  // namespace
