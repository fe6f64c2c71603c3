// LoadGIFFile on files built in code: header values, colour tables, row order, several
// images, results and boxes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "gifdecode/picdecode.h"
#include "platform/message_box.h"
#include "platform/pixel_limit.h"
#include "tests/fixtures/gif_fixture.h"
#include "tests/gif/gif_test_util.h"
#include "tests/support/message_recorder.h"
#include "tests/support/test_files.h"

namespace {

// Builds GIF files in memory, runs them through the decoder and compares pixels, colour table,
// header, result code and message boxes. Ramp, PlainImage and OneImageFile make pictures whose
// pixels are known, so the input doubles as the expected output; tests of broken or odd data put
// hand-made LZW codes in place of the pixels. A MessageRecorder has to be alive during a decode to
// catch its boxes, and many tests run loud (quiet 0) and quiet (1), since the result and the box
// can depend on it. Tests that change a limit or the thread's block gate put the old one back.
constexpr char kCaption[] = "Error!!";
constexpr unsigned kBoxFlags = LM_MB_ICONEXCLAMATION | LM_MB_OK;
// Goes with result 202 and is shown only in loud mode.
constexpr char kReadError[] = "ファイルリードエラー!!";
// Goes with result 101 and is shown in quiet mode too.
constexpr char kNoMemory[] = "メモリが確保出来ません!!";

// Each index steps by 7 plus the row number, so neighbouring rows differ, and stays below colours,
// which must not be 0. With width 5 and 16 colours, row 0 is 0, 7, 14, 5, 12 and row 1 starts at
// (35 + 1) % 16 = 4.
std::vector<uint8_t> Ramp(unsigned width, unsigned height, unsigned colours) {
  std::vector<uint8_t> px(size_t{width} * height);
  for (size_t i = 0; i < px.size(); i++)
    px[i] = static_cast<uint8_t>((i * 7 + i / width) % colours);
  return px;
}

// Leaves codes empty, so the writer encodes the pixels itself. The table used with it needs at
// least as many entries as colours.
GifImage PlainImage(uint16_t width, uint16_t height, unsigned colours) {
  GifImage image;
  image.width = width;
  image.height = height;
  image.pixels = Ramp(width, height, colours);
  return image;
}

// The screen has the image's own size, and global is the number of entries in the only colour
// table unless the image brings its own.
std::vector<uint8_t> OneImageFile(const GifImage& image, size_t global = 16) {
  return GifWriter(image.width, image.height)
      .GlobalTable(GifTestPalette(global))
      .Image(image)
      .Bytes();
}

TEST(GifDecode, SixteenEntryGlobalTableGivesSixteenColoursAndBlackRest) {
  MessageRecorder boxes;
  const GifPicture pic = DecodeGifBytes(OneImageFile(PlainImage(5, 3, 16)), 0);
  ASSERT_EQ(pic.result, 1);
  ASSERT_TRUE(pic.has_block);
  const auto palette = GifTestPalette(16);
  for (size_t i = 0; i < 256; i++) {
    const RgbQuad q = pic.table[i];
    if (i < 16) {
      EXPECT_EQ(q.red, palette[i].r) << i;
      EXPECT_EQ(q.green, palette[i].g) << i;
      EXPECT_EQ(q.blue, palette[i].b) << i;
    } else {
      // The OR is 0 only when all three channels are.
      EXPECT_EQ(q.red | q.green | q.blue, 0) << i;
    }
    EXPECT_EQ(q.reserved, 0) << i;
  }
  EXPECT_EQ(pic.pixels, Ramp(5, 3, 16));
  EXPECT_EQ(boxes.count(), 0u);
}

TEST(GifDecode, HeaderFollowsTheImageRecordWithClrUsedZero) {
  const GifPicture pic = DecodeGifBytes(OneImageFile(PlainImage(5, 3, 16)));
  ASSERT_TRUE(pic.has_block);
  // The unary plus makes a temporary, so that the macro's reference parameters don't bind to the
  // header field itself.
  EXPECT_EQ(+pic.header.biSize, 40u);
  EXPECT_EQ(+pic.header.biWidth, 5);
  EXPECT_EQ(+pic.header.biHeight, 3);
  EXPECT_EQ(+pic.header.biPlanes, 1);
  EXPECT_EQ(+pic.header.biBitCount, 8);
  EXPECT_EQ(+pic.header.biCompression, 0u);
  // Rows are padded to four bytes: 5 pixels take 8 bytes, and 3 rows take 24.
  EXPECT_EQ(+pic.header.biSizeImage, 8u * 3u);
  EXPECT_EQ(+pic.header.biClrUsed, 0u);
  EXPECT_EQ(+pic.header.biClrImportant, 0u);
  // Header, 256 entries of 4 bytes, then the padded rows: 1088 bytes in all.
  EXPECT_EQ(pic.block_size, 40u + 1024u + 24u);
  EXPECT_EQ(DibEntryCount(pic.header), 256u);
}

TEST(GifDecode, ColourTableChoice) {
  struct Case {
    const char* name;
    size_t global, local;
    // Entries from this index up to 255 must be black.
    size_t expect_entries;  // coloured entries
    bool expect_local;
  };
  const Case cases[] = {
      {"global only", 4, 0, 4, false},
      {"local wins", 4, 8, 8, true},
      {"local only", 0, 2, 2, true},
      {"no table stays black", 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    // Two colours only, because the smallest table in the cases has two entries.
    GifImage image = PlainImage(4, 4, 2);
    // The two tables are filled with different single colours, so red and blue tell which one was
    // used. A size of 0 writes no table.
    if (c.local) image.local_table = std::vector<GifColor>(c.local, GifColor{9, 8, 7});
    GifWriter writer(4, 4);
    if (c.global) writer.GlobalTable(std::vector<GifColor>(c.global, GifColor{1, 2, 3}));
    const GifPicture pic = DecodeGifBytes(writer.Image(image).Bytes());
    ASSERT_EQ(pic.result, 1) << c.name;
    for (size_t i = 0; i < 256; i++) {
      const RgbQuad q = pic.table[i];
      if (i < c.expect_entries) {
        EXPECT_EQ(q.red, c.expect_local ? 9 : 1) << c.name << " " << i;
        EXPECT_EQ(q.blue, c.expect_local ? 7 : 3) << c.name << " " << i;
      } else {
        EXPECT_EQ(q.red | q.green | q.blue, 0) << c.name << " " << i;
      }
    }
  }
}

TEST(GifDecode, GlobalTableIsReadBackAfterOtherBlocks) {
  GifImage image = PlainImage(3, 2, 4);
  // The extension's 300 bytes exceed one sub-block of 255, so it spans two, and they are filled
  // with the image introducer 0x2C. A reader that looked inside would start a false image there.
  const auto file = GifWriter(3, 2)
                        .GlobalTable(GifTestPalette(4))
                        .Extension(0xFE, std::vector<uint8_t>(300, 0x2C))
                        .Image(image)
                        .Bytes();
  const GifPicture pic = DecodeGifBytes(file);
  ASSERT_EQ(pic.result, 1);
  EXPECT_EQ(pic.table[3].red, GifTestPalette(4)[3].r);
  EXPECT_EQ(pic.pixels, image.pixels);
}

TEST(GifDecode, InterlacedRowsComeOutInPictureOrder) {
  // Small heights leave some of the four interlace passes empty: with height 1 only the first pass
  // has a row, and the pass from row 4 has none until height 5.
  for (uint16_t height = 1; height <= 19; height++) {
    GifImage image = PlainImage(3, height, 16);
    // Stamps each row with its number, so a misplaced row shows up. The pixels stay in picture
    // order here; the interlaced flag makes the writer store them in pass order.
    for (size_t y = 0; y < height; y++) image.pixels[y * 3] = static_cast<uint8_t>(y % 16);
    image.interlaced = true;
    const GifPicture pic = DecodeGifBytes(OneImageFile(image));
    ASSERT_EQ(pic.result, 1) << height;
    EXPECT_EQ(pic.pixels, image.pixels) << "height " << height;
  }
}

TEST(GifDecode, SurplusInterlacedDataLandsOnTheOddRowsAgain) {
  GifImage image;
  image.width = 2;
  image.height = 4;
  image.interlaced = true;
  // Rows in stored order 0, 2, 1, 3, then two more rows that go to rows 1 and 3 again.
  const std::vector<uint8_t> stored = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6};
  // The value 6 needs three bits, so the codes are made for 8 colours, and min_size must agree
  // with them.
  image.min_size = 3;
  image.codes = LzwEncode(stored, 3);
  const GifPicture pic = DecodeGifBytes(OneImageFile(image, 8));
  ASSERT_EQ(pic.result, 1);
  // Row 0 keeps 1 and row 2 keeps 2. Rows 1 and 3 first get 3 and 4, then the last pass starts
  // over and writes 5 and 6 on top.
  EXPECT_EQ(pic.pixels, (std::vector<uint8_t>{1, 1, 5, 5, 2, 2, 6, 6}));
}

TEST(GifDecode, SurplusAndMissingPixelsOfAPlainImage) {
  GifImage image;
  image.width = 3;
  image.height = 2;
  image.codes = LzwEncode({1, 2, 3, 1, 2, 3, 3, 3, 3, 3}, 2);  // four too many
  const GifPicture surplus = DecodeGifBytes(OneImageFile(image, 4));
  // A plain image drops the surplus: ten pixels come in, six are kept, and the first rows aren't
  // written again.
  EXPECT_EQ(surplus.pixels, (std::vector<uint8_t>{1, 2, 3, 1, 2, 3}));
  EXPECT_EQ(surplus.result, 1);
  image.codes = LzwEncode({1, 2, 3, 1}, 2);  // two missing stay 0, and the result says so
  const GifPicture missing = DecodeGifBytes(OneImageFile(image, 4));
  EXPECT_EQ(missing.pixels, (std::vector<uint8_t>{1, 2, 3, 1, 0, 0}));
  EXPECT_EQ(missing.result, PICDECODE_DATA_ENDS_EARLY);
}

// Data that stops after half the rows: the rows decoded are there, the rest zero, no box; the
// exact rows of the picture, plain or interlaced, are whole.
TEST(GifDecode, DataEndingBeforeTheLastRowIsTold) {
  for (const bool interlaced : {false, true}) {
    SCOPED_TRACE(interlaced);
    GifImage image = PlainImage(40, 30, 16);
    image.interlaced = interlaced;
    // The whole picture is decoded before its codes are replaced, to show that exactly enough data
    // isn't reported as short.
    EXPECT_EQ(DecodeGifBytes(OneImageFile(image)).result, 1);
    // Hand-made codes are stored as given, so the rows must be put in interlace order here.
    const std::vector<uint8_t> stored =
        interlaced ? GifInterlaceRows(image.pixels, 40, 30) : image.pixels;
    // Keeps 600 of the 1200 pixels.
    image.codes = LzwEncode(std::vector<uint8_t>(stored.begin(), stored.begin() + 40 * 15), 4);
    image.min_size = 4;
    MessageRecorder boxes;
    const GifPicture half = DecodeGifBytes(OneImageFile(image), 0);
    EXPECT_EQ(half.result, PICDECODE_DATA_ENDS_EARLY);
    EXPECT_EQ(boxes.count(), 0u);
    // For the interlaced picture the 15 rows present are the even ones, from the first three
    // passes, so the upper half isn't whole and this comparison doesn't apply.
    if (!interlaced) {
      EXPECT_TRUE(
          std::equal(half.pixels.begin(), half.pixels.begin() + 40 * 15, image.pixels.begin()));
      EXPECT_EQ(std::count(half.pixels.begin() + 40 * 15, half.pixels.end(), 0), 40 * 15);
    }
  }
}

// Images aren't composed on the screen: the result has the second image's size, pixels and local
// table, and its offset (2, 1) leaves no mark.
TEST(GifDecode, TheLastOfSeveralImagesWins) {
  GifImage first = PlainImage(6, 5, 4);
  GifImage second = PlainImage(3, 2, 4);
  second.left = 2;
  second.top = 1;
  second.pixels = {3, 2, 1, 0, 1, 2};
  second.local_table = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {50, 50, 50}};
  const auto file =
      GifWriter(6, 5).GlobalTable(GifTestPalette(4)).Image(first).Image(second).Bytes();
  const GifPicture pic = DecodeGifBytes(file);
  ASSERT_EQ(pic.result, 1);
  EXPECT_EQ(+pic.header.biWidth, 3);
  EXPECT_EQ(+pic.header.biHeight, 2);
  EXPECT_EQ(pic.pixels, second.pixels);
  EXPECT_EQ(pic.table[0].red, 200);
}

TEST(GifDecode, EachImageReplacesTheSlotsBlock) {
  TempDir dir;
  const std::string path = dir.file("two.gif");
  const GifImage image = PlainImage(2, 2, 4);
  WriteAll(path, GifWriter(2, 2).GlobalTable(GifTestPalette(4)).Image(image).Image(image).Bytes());
  // The slot starts with a block of its own, and the file has two images, so a block is replaced
  // twice in one call.
  DibSlot slot(lm_block_alloc(16));
  const LmHandle before = slot.get();
  ASSERT_EQ(CallLoadGif(path, slot, 1), 1);  // the old block was freed by the library
  EXPECT_NE(slot.get(), before);
  EXPECT_EQ(ReadGifBlock(slot.get()).pixels, image.pixels);
}

TEST(GifDecode, MissingTrailerGivesReadErrorAfterDecoding) {
  const GifImage image = PlainImage(4, 3, 4);
  const auto file = GifWriter(4, 3).GlobalTable(GifTestPalette(4)).Image(image).Bytes(false);
  for (int quiet : {0, 1}) {
    MessageRecorder boxes;
    const GifPicture pic = DecodeGifBytes(file, quiet);
    // The picture is delivered along with the error, so a failing result doesn't mean an empty
    // slot.
    EXPECT_EQ(pic.result, 202) << quiet;
    EXPECT_EQ(pic.pixels, image.pixels);
    if (quiet) {
      EXPECT_EQ(boxes.count(), 0u);
    } else {
      ASSERT_EQ(boxes.count(), 1u);
      EXPECT_EQ(boxes.boxes()[0].text, kReadError);
      EXPECT_EQ(boxes.boxes()[0].caption, kCaption);
      EXPECT_EQ(boxes.boxes()[0].flags, kBoxFlags);
    }
  }
}

TEST(GifDecode, SignatureAndHeaderChecks) {
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
    // A bad signature gives 201 with a box in loud mode, but a silent 0 in quiet mode; a good
    // signature gives the same result in both.
    int loud, quiet;
    bool boxed;
  };
  // A 1 by 1 screen with no image and no table, so only the signature decides the result.
  auto with_signature = [](const char* sig) { return GifWriter(1, 1, sig).Bytes(); };
  const Case cases[] = {
      {"GIF88a", with_signature("GIF88a"), 201, 0, true},
      {"lower case", with_signature("gif89a"), 201, 0, true},
      {"empty file", {}, 201, 0, true},
      {"GIF87a without images", with_signature("GIF87a"), 1, 1, false},
      {"GIF89a without images", with_signature("GIF89a"), 2, 2, false},
  };
  TempDir dir;
  const std::string path = dir.file("case.gif");
  for (const Case& c : cases) {
    WriteAll(path, c.file);
    for (int quiet : {0, 1}) {
      MessageRecorder boxes;
      DibSlot slot(lm_block_alloc(8));
      const LmHandle before = slot.get();
      EXPECT_EQ(CallLoadGif(path, slot, quiet), quiet ? c.quiet : c.loud) << c.name;
      // Holds for the good signatures too: without an image, results 1 and 2 come back with the
      // old block still in the slot.
      EXPECT_EQ(slot.get(), before) << c.name;
      if (c.boxed && !quiet) {
        ASSERT_EQ(boxes.count(), 1u) << c.name;
        EXPECT_EQ(boxes.boxes()[0].text, path + " は、ＧＩＦ画像ファイルではありません!!");
        EXPECT_EQ(boxes.boxes()[0].caption, kCaption);
        EXPECT_EQ(boxes.boxes()[0].flags, kBoxFlags);
      } else {
        EXPECT_EQ(boxes.count(), 0u) << c.name;
      }
    }
  }
}

// Past a valid signature, a file cut anywhere (screen, global table, extension, descriptor,
// local table, code size, data, before the trailer) is a read error, in both modes.
TEST(GifDecode, CutAnywhereAfterTheSignatureIsAReadError) {
  GifImage image = PlainImage(5, 4, 4);
  image.interlaced = true;
  image.local_table = GifTestPalette(4);
  const std::vector<uint8_t> whole = GifWriter(5, 4)
                                         .GlobalTable(GifTestPalette(2))
                                         .Extension(0xF9, {0, 0, 0, 0})
                                         .Image(image)
                                         .Bytes();
  // Starts at 6, the length of the signature, because a shorter file would fail the signature
  // check instead. The longest cut lacks only the trailer byte.
  for (size_t size = 6; size < whole.size(); ++size) {
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(size));
    for (int quiet : {0, 1}) {
      MessageRecorder boxes;
      EXPECT_EQ(DecodeGifBytes(cut, quiet).result, 202) << size << " bytes, quiet " << quiet;
      // only_text gives an empty string when no box was shown.
      EXPECT_EQ(boxes.only_text(), quiet ? "" : kReadError) << size;
    }
  }
}

// Absent, a folder, a FIFO with no writer (which must not block the open) or a device.
TEST(GifDecode, MissingFile) {
  TempDir dir;
  const std::string path = dir.file("absent.gif"), fifo = dir.file("fifo.gif");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for reading normally waits for a writer, and /dev/zero never ends, so both have
  // to be refused at the open, just like the absent file and the folder.
  for (const std::string& p : {path, dir.path().string(), fifo, std::string("/dev/zero")}) {
    MessageRecorder boxes;
    DibSlot slot;
    EXPECT_EQ(CallLoadGif(p, slot, 1), 0);
    EXPECT_EQ(boxes.count(), 0u);
    EXPECT_EQ(CallLoadGif(p, slot, 0), 100);
    EXPECT_EQ(boxes.only_text(), "can't open " + p + "\n");
    EXPECT_FALSE(slot);
  }
  MessageRecorder boxes;
  LmHandle none = nullptr;
  // A null path counts as a file that can't be opened.
  EXPECT_EQ(LoadGIFFile(nullptr, &none, 2), 100);  // any quiet value but 1 shows the box
  EXPECT_EQ(boxes.count(), 1u);
}

TEST(GifDecode, AllocationFailureShowsItsBoxInBothModes) {
  const auto file = OneImageFile(PlainImage(200, 200, 4));
  for (int quiet : {0, 1}) {
    MessageRecorder boxes;
    TempDir dir;
    WriteAll(dir.file("a.gif"), file);
    DibSlot slot(lm_block_alloc(8));
    const LmHandle before = slot.get();
    // The picture needs 40 + 1024 + 200 * 200 = 41064 bytes, well over 1000. The slot's own block
    // is made before the limit is set, and the limit is put back before the checks, so a failed
    // ASSERT can't leave it on for later tests.
    const size_t old_limit = lm_block_set_limit(1000);
    const int result = CallLoadGif(dir.file("a.gif"), slot, quiet);
    lm_block_set_limit(old_limit);
    EXPECT_EQ(result, 101);
    EXPECT_EQ(slot.get(), before);
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, kNoMemory);
    EXPECT_EQ(boxes.boxes()[0].caption, kCaption);
  }
}

TEST(GifDecode, HugeImageIsRefusedAsOutOfMemory) {
  GifImage image;
  // 65535 squared is 4294836225, more than a signed 32-bit number holds, so the size must be
  // computed in a wider type. The data holds a single pixel.
  image.width = 65535;
  image.height = 65535;
  image.codes = LzwEncode({0}, 2);
  MessageRecorder boxes;
  EXPECT_EQ(DecodeGifBytes(OneImageFile(image, 4)).result, 101);
  EXPECT_EQ(boxes.only_text(), kNoMemory);
}

// An image claiming more pixels than the rest of its file could fill is refused before its
// block is allocated (a code yields at most 4097 pixels and takes at least min size + 1 bits);
// a huge picture whose data suffices is decoded.
TEST(GifDecode, PictureLargerThanItsDataCouldFillIsRefusedBeforeAllocation) {
  struct Counted {
    size_t bytes = 0;
  } counted;
  // Adds up the bytes asked for and ignores releases, so the count only grows. The gate and the
  // counter are locals, so the gate must be taken out before the test returns.
  const LmBlockGate gate{[](void* c, size_t n) { static_cast<Counted*>(c)->bytes += n; },
                         [](void*, size_t) {}, &counted};
  const LmBlockGate* previous = lm_block_set_thread_gate(&gate);
  MessageRecorder boxes;
  GifImage bomb;
  bomb.width = 16000;
  bomb.height = 16000;
  bomb.codes = LzwEncode({0}, 2);
  EXPECT_EQ(DecodeGifBytes(OneImageFile(bomb, 4)).result, 101);
  EXPECT_EQ(boxes.only_text(), kNoMemory);
  // 256 million pixels are claimed and one is stored; a count of 0 shows that the refusal came
  // before any block was asked for.
  EXPECT_EQ(counted.bytes, 0u);
  GifImage flat;
  flat.width = 4000;
  flat.height = 3000;
  flat.pixels.assign(size_t{4000} * 3000, 1);
  // With no clear code when the table is full, the long runs are used again and again. The file
  // becomes very small for its 12 million pixels, and too strict an estimate would refuse it.
  flat.lzw.clear_when_full = false;
  const GifPicture pic = DecodeGifBytes(OneImageFile(flat, 4));
  EXPECT_EQ(pic.result, 1);
  EXPECT_GE(counted.bytes, size_t{4000} * 3000);
  lm_block_set_thread_gate(previous);
}

// The pixel limit: one pixel more than allowed is refused as out of memory, in both modes.
TEST(GifDecode, PixelLimitRefusesBeforeDecoding) {
  const std::vector<uint8_t> file = OneImageFile(PlainImage(10, 10, 4));
  for (const uint64_t limit : {uint64_t{100}, uint64_t{99}}) {
    // The picture has exactly 100 pixels: a limit of 100 admits it and 99 refuses it, with the box
    // shown although quiet is 1.
    const uint64_t old = lm_set_max_pixels(limit);
    MessageRecorder boxes;
    const int result = DecodeGifBytes(file, 1).result;
    lm_set_max_pixels(old);
    EXPECT_EQ(result, limit == 100 ? 1 : 101) << limit;
    EXPECT_EQ(boxes.only_text(), limit == 100 ? "" : kNoMemory);
  }
}

// Code sizes up to 11 leave room for the table in 12-bit codes and decode as elsewhere; a
// literal above 255 keeps its low eight bits.
TEST(GifDecode, CodeSizesNineToElevenDecode) {
  for (unsigned min_size : {9u, 10u, 11u}) {
    GifImage image = PlainImage(61, 37, 200);
    image.min_size = min_size;
    const GifPicture pic = DecodeGifBytes(OneImageFile(image, 256));
    EXPECT_EQ(pic.result, 1) << min_size;
    EXPECT_EQ(pic.pixels, image.pixels) << min_size;
  }
  // Written code by code, because the literal 300 isn't a byte value the pixel vector could hold.
  // Its low eight bits are 300 - 256 = 44.
  GifCodeStream codes(11);
  codes.Code(codes.clear()).Code(300).Code(7).Code(codes.end());
  GifImage wide = PlainImage(2, 1, 4);
  wide.min_size = 11;
  wide.codes = codes.Bytes();
  EXPECT_EQ(DecodeGifBytes(OneImageFile(wide, 4)).pixels, (std::vector<uint8_t>{300 & 0xFF, 7}));
}

TEST(GifDecode, CodeSizeAboveElevenPrintsAndLeavesTheImageBlack) {
  GifImage bad = PlainImage(2, 2, 4);
  bad.min_size = 12;
  // The sub-blocks must be skipped by their lengths; searching them for the next introducer would
  // find false images.
  bad.codes = std::vector<uint8_t>(40, 0x2C);  // data bytes that look like introducers
  GifImage good = PlainImage(3, 1, 4);
  testing::internal::CaptureStdout();
  const GifPicture only_bad = DecodeGifBytes(OneImageFile(bad, 4));
  const std::string out = testing::internal::GetCapturedStdout();
  // The complaint goes to standard output, not to a box, and the result stays 1, so the caller
  // can't tell from it that the image is black.
  EXPECT_EQ(out, "Bad code size 12\n");
  EXPECT_EQ(only_bad.result, 1);
  EXPECT_EQ(only_bad.pixels, std::vector<uint8_t>(4, 0));

  testing::internal::CaptureStdout();
  // Reading goes on at the block after the bad image, so the good one is decoded and, being last,
  // is the one kept.
  const GifPicture then_good =
      DecodeGifBytes(GifWriter(3, 2).GlobalTable(GifTestPalette(4)).Image(bad).Image(good).Bytes());
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(then_good.result, 1);
  EXPECT_EQ(then_good.pixels, good.pixels);
}

TEST(GifDecode, ZeroSizedImagesDecodeToAnEmptyPicture) {
  for (auto [w, h] : {std::pair<uint16_t, uint16_t>{0, 0}, {0, 3}, {3, 0}}) {
    GifImage image;
    image.width = w;
    image.height = h;
    // Six pixels of data with nowhere to go: they must be read past without a write, since the
    // block holds only the header and the table.
    image.codes = LzwEncode({1, 2, 3, 1, 2, 3}, 2);
    const GifPicture pic = DecodeGifBytes(OneImageFile(image, 4));
    EXPECT_EQ(pic.result, 1);
    EXPECT_EQ(+pic.header.biWidth, w);
    EXPECT_EQ(+pic.header.biHeight, h);
    EXPECT_EQ(pic.block_size, 40u + 1024u);
  }
}

TEST(GifDecode, ExtensionsAndStrayBytesArePassedOver) {
  const GifImage image = PlainImage(4, 2, 4);
  // The extension data contains 0x2C and 0x3B, the image introducer and the trailer; taken for
  // blocks, they would start a false image or end the file early. The 600 bytes take three
  // sub-blocks, of 255, 255 and 90. Stray bytes stand both before the image and between it and the
  // trailer.
  const auto file = GifWriter(4, 2)
                        .GlobalTable(GifTestPalette(4))
                        .Raw({0x00, 0x17, 0xFF})
                        .Extension(0xF9, {0x04, 0x2C, 0x3B, 0x00})
                        .Extension(0xFF, std::vector<uint8_t>(600, 0x3B))
                        .Image(image)
                        .Raw({0x99})
                        .Bytes();
  const GifPicture pic = DecodeGifBytes(file);
  EXPECT_EQ(pic.result, 1);
  EXPECT_EQ(pic.pixels, image.pixels);
}

}  // namespace
