// The LZW decoder on hand-made and broken code streams: table growth and limits, codes the
// table cannot know, data ending anywhere, and where block reading resumes after an image.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "gifdecode/picdecode.h"
#include "tests/fixtures/gif_fixture.h"
#include "tests/gif/gif_test_util.h"
#include "tests/support/message_recorder.h"

namespace {

// A file with one image whose codes are given rather than made from pixels, so they may be too
// few, too many or invalid for the picture's size. Only the splitting into sub-blocks is left to
// the writer.
std::vector<uint8_t> FileWithCodes(uint16_t width, uint16_t height, std::vector<uint8_t> codes,
                                   unsigned min_size = 2, size_t chunk = 255) {
  GifImage image;
  image.width = width;
  image.height = height;
  image.min_size = min_size;
  image.codes = std::move(codes);
  image.chunk = chunk;
  return GifWriter(width, height).GlobalTable(GifTestPalette(4)).Image(image).Bytes();
}

// Packs codes into bytes. A negative entry stands for a code relative to the next free one at that
// point: -1 gives next() + 0 and -2 gives next() + 1, so the tests need not work out the number by
// hand.
std::vector<uint8_t> Codes(unsigned min_size, std::initializer_list<int> codes) {
  GifCodeStream s(min_size);
  for (int c : codes)
    s.Code(c < 0 ? s.next() + static_cast<unsigned>(-c - 1) : static_cast<unsigned>(c));
  return s.Bytes();
}
constexpr int kNext = -1;        // the next free code
constexpr int kBeyondNext = -2;  // one above it

std::vector<uint8_t> RandomPixels(size_t n, unsigned colours, uint32_t seed) {
  // The output of mt19937 is fixed by the C++ standard, and taking the remainder avoids the
  // library's distributions, which are not. The same seed gives the same pixels everywhere.
  std::mt19937 rng(seed);
  std::vector<uint8_t> px(n);
  for (auto& p : px) p = static_cast<uint8_t>(rng() % colours);
  return px;
}

// With a minimum size of 2 the literals are 0 to 3, clear is 4, end is 5 and the first free code
// is 6. The codes put out 1, 11 and 11, five pixels in all.
TEST(GifLzw, StringsTheTableIsDefiningRepeatTheirFirstByte) {
  // clear, 1, then the code being defined: "1" + "1"; then 6 again is "11".
  const GifPicture pic = DecodeGifBytes(FileWithCodes(5, 1, Codes(2, {4, 1, kNext, 6, 5})));
  EXPECT_EQ(pic.result, 1);
  EXPECT_EQ(pic.pixels, (std::vector<uint8_t>{1, 1, 1, 1, 1}));
}

TEST(GifLzw, ClearCodesResetTheTableAndAStreamMayStartWithoutOne) {
  // Codes 1 and 2 are read without a clear before them and define 6 as "12", which the next code
  // repeats. After the clear, 3 and 0 fill the last two of the six pixels, so the bytes of the
  // second 6 find no room and are dropped.
  const GifPicture pic = DecodeGifBytes(FileWithCodes(6, 1, Codes(2, {1, 2, 6, 4, 3, 0, 6, 5})));
  EXPECT_EQ(pic.pixels, (std::vector<uint8_t>{1, 2, 1, 2, 3, 0}));
}

TEST(GifLzw, RoundTripsOverTableLimitsAndSubBlockSizes) {
  struct Case {
    const char* name;
    unsigned colours, min_size;
    // As the case names show, the three flags in braces are, in order: a clear code at the start,
    // an end code, and clearing the table when it is full. Empty braces take the defaults.
    LzwOptions options;
    size_t chunk;
  };
  const Case cases[] = {
      {"clear when full", 256, 8, {}, 255},
      {"table kept full", 256, 8, {true, true, false}, 255},
      {"no leading clear", 16, 4, {false, true, true}, 255},
      {"no end code", 4, 2, {true, false, true}, 255},
      {"one-byte sub-blocks", 256, 8, {true, true, false}, 1},
      {"three-byte sub-blocks", 2, 2, {}, 3},
      {"code size 1", 2, 1, {}, 255},
  };
  for (const Case& c : cases) {
    // 5917 pixels. With 256 random colours few pairs repeat, so nearly each pixel costs a code,
    // more than the 3838 free entries of the table; it therefore fills up within the picture.
    const std::vector<uint8_t> px = RandomPixels(97 * 61, c.colours, c.colours);
    GifImage image;
    image.width = 97;
    image.height = 61;
    image.min_size = c.min_size;
    image.pixels = px;
    image.lzw = c.options;
    image.chunk = c.chunk;
    const auto file = GifWriter(97, 61).GlobalTable(GifTestPalette(256)).Image(image).Bytes();
    const GifPicture pic = DecodeGifBytes(file);
    EXPECT_EQ(pic.result, 1) << c.name;
    EXPECT_EQ(pic.pixels, px) << c.name;
  }
}

TEST(GifLzw, LongRunsCrossRowsAndTheFullTable) {
  // One colour: strings grow to thousands of bytes, longer than a row.
  GifImage image;
  // Rows of 7 pixels are shorter than most strings here, so one string has to be spread over
  // several rows.
  image.width = 7;
  image.height = 3000;
  image.pixels.assign(7 * 3000, 3);
  image.lzw.clear_when_full = false;
  const auto file = GifWriter(7, 3000).GlobalTable(GifTestPalette(4)).Image(image).Bytes();
  EXPECT_EQ(DecodeGifBytes(file).pixels, image.pixels);
}

// In the first case 1, 2, 3 define codes 6 and 7, so 8 is the string being defined and still
// allowed, while 9 is unknown. In the other two the code is 6 straight after a clear, when no
// previous string exists to build it from.
TEST(GifLzw, CodesTheTableCannotKnowStopTheImage) {
  struct Case {
    const char* name;
    std::vector<uint8_t> codes;
    std::vector<uint8_t> pixels;
  };
  const Case cases[] = {
      {"beyond the next code", Codes(2, {4, 1, 2, 3, kBeyondNext, 3, 3, 5}), {1, 2, 3, 0, 0, 0}},
      {"first code after clear undefined", Codes(2, {4, 6, 1, 5}), {0, 0, 0, 0, 0, 0}},
      {"next code without a previous string", Codes(2, {4, 1, 4, kNext, 2, 5}), {1, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    MessageRecorder boxes;
    const GifPicture pic = DecodeGifBytes(FileWithCodes(3, 2, c.codes));
    EXPECT_EQ(pic.result, PICDECODE_DATA_ENDS_EARLY) << c.name;
    // Pixels placed before the bad code are kept and the rest stay zero; the valid codes that
    // follow it are not used.
    EXPECT_EQ(pic.pixels, c.pixels) << c.name;
    // Broken data is told through the result alone, with no message to the user.
    EXPECT_EQ(boxes.count(), 0u) << c.name;
  }
}

TEST(GifLzw, AfterABadCodeTheRestOfTheImageDataIsSkipped) {
  // The data after the bad code holds introducer bytes; they must not start phantom images.
  std::vector<uint8_t> codes = Codes(2, {4, 1, 2, 3, kBeyondNext});
  // 600 bytes are more than one sub-block can hold, so skipping has to go on across sub-blocks up
  // to the terminator.
  codes.insert(codes.end(), 600, 0x2C);
  GifImage bad;
  bad.width = 3;
  bad.height = 2;
  bad.min_size = 2;
  bad.codes = codes;
  GifImage after;
  after.width = 2;
  after.height = 1;
  after.pixels = {3, 3};
  const auto file = GifWriter(3, 2).GlobalTable(GifTestPalette(4)).Image(bad).Bytes();
  const GifPicture alone = DecodeGifBytes(file);
  EXPECT_EQ(alone.result, PICDECODE_DATA_ENDS_EARLY);
  EXPECT_EQ(alone.pixels, (std::vector<uint8_t>{1, 2, 3, 0, 0, 0}));
  const auto two = GifWriter(3, 2).GlobalTable(GifTestPalette(4)).Image(bad).Image(after).Bytes();
  // Decoding goes on after the damaged image and the last image is the one returned, so its pixels
  // show that block reading resumed at the right place.
  EXPECT_EQ(DecodeGifBytes(two).pixels, after.pixels);
}

// A 1 x 1 image of index 1, starting at its introducer.
std::vector<uint8_t> PhantomImage() {
  // After the introducer come position 0,0 and size 1 x 1, low byte first, then flags without a
  // local table and the minimum code size of 2.
  std::vector<uint8_t> out = {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x00, 0x02};
  const auto blocks = GifSubBlocks(Codes(2, {4, 1, 5}));
  out.insert(out.end(), blocks.begin(), blocks.end());
  return out;
}

// The code bytes in sub-blocks of `chunk`, with `extra` added to the last one.
std::vector<uint8_t> DataWithTail(const std::vector<uint8_t>& codes, size_t chunk,
                                  const std::vector<uint8_t>& extra) {
  // The size of the last sub-block before the extra bytes: five bytes in chunks of 2 leave 1, but
  // four leave a remainder of 0, which means a full chunk of 2. The codes must not be empty, and
  // last plus extra must fit the length byte, at most 255.
  const size_t last = codes.size() % chunk ? codes.size() % chunk : chunk;
  const std::vector<uint8_t> head(codes.begin(), codes.end() - static_cast<std::ptrdiff_t>(last));
  // Written without the terminator, because the last sub-block is still to come; the zero pushed
  // at the end closes the data.
  std::vector<uint8_t> out = GifSubBlocks(head, chunk, false);
  out.push_back(static_cast<uint8_t>(last + extra.size()));
  out.insert(out.end(), codes.end() - static_cast<std::ptrdiff_t>(last), codes.end());
  out.insert(out.end(), extra.begin(), extra.end());
  out.push_back(0);
  return out;
}

TEST(GifLzw, BlockReadingResumesRightAfterTheLastByteTheDecoderTook) {
  const std::vector<uint8_t> real = Codes(2, {4, 2, 3, 2, 3, 2, 3, 5});
  // 200 puts all codes in one sub-block; the small sizes move the block boundaries, so that the
  // end code falls at different places in its block and the decoder may have to fetch a new block
  // to reach it.
  for (size_t chunk : {200, 1, 2, 3, 4, 5}) {
    GifImage image;
    image.width = 3;
    image.height = 2;
    image.min_size = 2;
    // Bytes after the end code in the last sub-block: an introducer there starts an image.
    image.data = DataWithTail(real, chunk, PhantomImage());
    auto file = GifWriter(3, 2).GlobalTable(GifTestPalette(4)).Image(image).Bytes();
    GifPicture pic = DecodeGifBytes(file);
    EXPECT_EQ(pic.result, 1) << chunk;
    // The one-pixel image in the tail was found and, being the last, is the picture returned. The
    // plus sign makes a plain value of the field, so that EXPECT_EQ takes no reference into the
    // header.
    EXPECT_EQ(+pic.header.biWidth, 1) << chunk;
    EXPECT_EQ(pic.pixels, std::vector<uint8_t>{1}) << chunk;

    // Other leftover bytes are passed over one at a time.
    image.data = DataWithTail(real, chunk, {0x00, 0x11, 0xFF, 0x22});
    file = GifWriter(3, 2).GlobalTable(GifTestPalette(4)).Image(image).Bytes();
    pic = DecodeGifBytes(file);
    EXPECT_EQ(pic.result, 1) << chunk;
    EXPECT_EQ(pic.pixels, (std::vector<uint8_t>{2, 3, 2, 3, 2, 3})) << chunk;
  }
}

TEST(GifLzw, TrailerInsideTheLastSubBlockEndsTheFile) {
  std::vector<uint8_t> codes = Codes(2, {4, 1, 1, 1, 5});
  // 0x3B is the trailer. It directly follows the end code inside the sub-block, where block
  // reading resumes.
  codes.push_back(0x3B);
  GifPicture pic = DecodeGifBytes(FileWithCodes(3, 1, codes));
  EXPECT_EQ(pic.result, 1);
  EXPECT_EQ(pic.pixels, (std::vector<uint8_t>{1, 1, 1}));
}

// Every prefix of a valid file, and random damage, decode without a fault.
TEST(GifLzw, TruncatedAndDamagedFilesFailCleanly) {
  GifImage a;
  a.width = 23;
  a.height = 17;
  a.pixels = RandomPixels(23 * 17, 16, 7);
  // The copy shares the pixels, but adds interlacing and a local table, so cuts and damage also
  // reach those parts of the format.
  GifImage b = a;
  b.interlaced = true;
  b.local_table = GifTestPalette(16);
  const auto file = GifWriter(23, 17)
                        .GlobalTable(GifTestPalette(16))
                        .Extension(0xF9, {1, 2, 3, 4})
                        .Image(a)
                        .Image(b)
                        .Bytes();
  MessageRecorder boxes;
  // The whole file is left out. A prefix must never give 1: even when just the trailer is missing,
  // the file counts as incomplete.
  for (size_t n = 0; n < file.size(); n++) {
    const std::vector<uint8_t> cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
    const int result = DecodeGifBytes(cut).result;
    EXPECT_TRUE(result == 0 || result == 202) << n;
  }
  std::mt19937 rng(42);
  testing::internal::CaptureStdout();  // damaged code sizes print their line
  for (int round = 0; round < 3000; round++) {
    std::vector<uint8_t> damaged = file;
    // One to eight bytes are overwritten, from offset 13 on. The 6-byte signature and the 7-byte
    // screen descriptor stay whole, so the damage falls on tables, blocks and codes rather than
    // being refused at the start.
    for (int k = 0; k < 1 + round % 8; k++)
      damaged[13 + rng() % (damaged.size() - 13)] = static_cast<uint8_t>(rng());
    const int result = DecodeGifBytes(damaged).result;
    // Which result comes out depends on the bytes hit, so any of the known ones will do; the point
    // is that decoding returns.
    EXPECT_TRUE(result == 0 || result == 1 || result == 2 || result == PICDECODE_DATA_ENDS_EARLY ||
                result == 101 || result == 202)
        << round << " gave " << result;
  }
  // Has to follow each CaptureStdout, as googletest allows one capture at a time and the next test
  // that starts one would abort.
  testing::internal::GetCapturedStdout();
}

}  // namespace

namespace {

// The fuzz target's seeds, and any file added there after a finding, decode without a fault.
TEST(GifLzw, FuzzCorpusDecodesCleanly) {
  namespace fs = std::filesystem;
  const fs::path dir(LUMORA_GIF_CORPUS_DIR);
  ASSERT_TRUE(fs::is_directory(dir));
  MessageRecorder boxes;
  int files = 0;
  // 8 << 20 is 8388608 bytes. The old limit is put back after the loop, and the checks in between
  // are EXPECTs, so a failure does not skip that.
  const size_t old_limit = lm_block_set_limit(size_t{8} << 20);  // as the fuzz target runs
  testing::internal::CaptureStdout();
  for (const auto& entry : fs::directory_iterator(dir)) {
    const int result = DecodeGifFile(entry.path().string()).result;
    EXPECT_TRUE(result == 0 || result == 1 || result == 2 || result == PICDECODE_DATA_ENDS_EARLY ||
                result == 101 || result == 202)
        << entry.path() << " gave " << result;
    files++;
  }
  testing::internal::GetCapturedStdout();
  lm_block_set_limit(old_limit);
  // An empty corpus folder would otherwise pass without decoding anything.
  EXPECT_GT(files, 0);
}

}  // namespace

namespace {

// Repeating patterns make the decoder copy strings from earlier in the picture.
std::vector<uint8_t> Patterned(unsigned width, unsigned height) {
  // Values go up to 6 + 2 = 8, so they fit the 16-colour table and a minimum code size of 4.
  std::vector<uint8_t> px(size_t{width} * height);
  for (unsigned y = 0; y < height; y++)
    for (unsigned x = 0; x < width; x++)
      px[size_t{y} * width + x] = static_cast<uint8_t>((x / 3 + y / 5) % 7 + (x * y) % 3);
  return px;
}

TEST(GifLzw, CopiedStringsRoundTripInBothRowOrders) {
  for (bool interlaced : {false, true}) {
    // From a normal picture to rows shorter than a typical string, and heights so small that
    // interlaced passes hold just one or two rows.
    for (auto [w, h] : {std::pair<uint16_t, uint16_t>{640, 480}, {4, 300}, {17, 5}, {1, 9}}) {
      GifImage image;
      image.width = w;
      image.height = h;
      image.interlaced = interlaced;
      image.pixels = Patterned(w, h);
      const auto file = GifWriter(w, h).GlobalTable(GifTestPalette(16)).Image(image).Bytes();
      EXPECT_EQ(DecodeGifBytes(file).pixels, image.pixels) << w << "x" << h << " " << interlaced;
    }
  }
}

TEST(GifLzw, DataEndingMidRowLeavesTheRestZero) {
  const std::vector<uint8_t> full = Patterned(200, 3);
  // 50 and 183 end inside the first row, 399 one pixel before the end of the second, leaving the
  // third untouched.
  for (size_t n : {size_t{50}, size_t{183}, size_t{399}}) {
    const std::vector<uint8_t> part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    GifImage image;
    image.width = 200;
    image.height = 3;
    // Just the first n pixels are encoded, while the image still claims 600; the wanted picture is
    // filled up with zeros.
    image.codes = LzwEncode(part, 4);
    image.min_size = 4;
    std::vector<uint8_t> want = part;
    want.resize(full.size(), 0);
    const auto file = GifWriter(200, 3).GlobalTable(GifTestPalette(16)).Image(image).Bytes();
    EXPECT_EQ(DecodeGifBytes(file).pixels, want) << n;
  }
}

}  // namespace

namespace {

// The rows in the order the image fills them, as the rules read: interlaced passes, the last
// pass taken again for surplus data, nothing once no row is left.
std::vector<unsigned> RowOrder(unsigned height, bool interlaced, size_t rows_wanted) {
  // First row and step of the four interlaced passes. A height of 5 gives 0, then 4, then 2, then
  // 1 and 3; surplus data goes to 1 and 3 again.
  static constexpr unsigned kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
  std::vector<unsigned> order;
  if (!interlaced) {
    // Without interlacing each row is listed once, whatever rows_wanted is, so surplus data has no
    // place to go.
    for (unsigned y = 0; y < height; y++) order.push_back(y);
    return order;
  }
  for (int pass = 0; order.size() < rows_wanted; pass = pass < 3 ? pass + 1 : 3) {
    // A picture one row high has no row in the last pass. Without this break the pass would repeat
    // for ever without adding a row.
    if (pass == 3 && kStart[3] >= height) break;
    for (unsigned y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
  }
  return order;
}

// A plain decoder of one code stream through a stack, byte by byte: what the decoder's fast
// ways must give, whatever the stream.
// `placed` counts the bytes that landed in the picture, repeated rows included.
std::vector<uint8_t> ReferenceDecode(const std::vector<uint8_t>& packed, unsigned min_size,
                                     unsigned width, unsigned height, bool interlaced,
                                     size_t* placed = nullptr) {
  std::vector<uint8_t> out(size_t{width} * height, 0);
  const std::vector<unsigned> order = RowOrder(height, interlaced, packed.size() * 8 / width + 2);
  size_t row = 0, col = 0;
  // Places one byte at the current row and column. Once the row order is used up, bytes are
  // dropped and not counted.
  auto put = [&](uint8_t byte) {
    if (width == 0 || row >= order.size()) return;
    if (placed) ++*placed;
    out[size_t{order[row]} * width + col] = byte;
    if (++col == width) col = 0, row++;
  };
  // Literals lie below clear, clear + 1 is the end code, and strings start at clear + 2. Each
  // string is stored as the code of its prefix plus one last byte; first holds its first byte, to
  // spare a walk down the chain.
  const unsigned clear = 1u << min_size;
  std::vector<uint16_t> prefix(4096);
  std::vector<uint8_t> suffix(4096), first(4096);
  for (unsigned i = 0; i < clear; i++) suffix[i] = first[i] = static_cast<uint8_t>(i);
  unsigned width_bits = min_size + 1, next = clear + 2;
  int prev = -1;
  size_t bit = 0;
  // A code is read only if all its bits are there, so leftover bits at the end are ignored.
  while (bit + width_bits <= packed.size() * 8) {
    // Codes are packed from the lowest bit up: the bits 0, 0, 1 in reading order make 4.
    unsigned code = 0;
    for (unsigned k = 0; k < width_bits; k++, bit++)
      code |= ((packed[bit / 8] >> (bit % 8)) & 1u) << k;
    // After a clear there is no previous string, so the next code adds no table entry.
    if (code == clear) {
      width_bits = min_size + 1, next = clear + 2, prev = -1;
      continue;
    }
    // Ends at the end code, at a code beyond the next free one, and at the next free one itself
    // when there is no previous string to make it from.
    if (code == clear + 1 || code > next || (code == next && prev < 0)) break;
    std::vector<uint8_t> stack;
    // The string being defined is the previous one plus that string's first byte, so the previous
    // one is walked here and the extra byte is put after it. Following the prefixes yields the
    // last byte first, hence the stack.
    unsigned c = code == next ? static_cast<unsigned>(prev) : code;
    while (c >= clear) stack.push_back(suffix[c]), c = prefix[c];
    stack.push_back(static_cast<uint8_t>(c));
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) put(*it);
    if (code == next) put(first[prev]);
    // At 4096 entries the table is full and stays as it is until a clear; codes go on at 12 bits.
    if (prev >= 0 && next < 4096) {
      prefix[next] = static_cast<uint16_t>(prev);
      first[next] = first[prev];
      suffix[next] = code == next ? first[prev] : first[code];
      next++;
    }
    prev = static_cast<int>(code);
    // Widens as soon as the next free code needs another bit: with a minimum size of 2, codes go
    // from 3 to 4 bits when next reaches 8.
    if (next >= (1u << width_bits) && width_bits < 12) width_bits++;
  }
  return out;
}

// Codes a decoder may meet: literals, strings the table knows (recent ones most, so that they
// grow long), the string being defined, clears, now and then a code the table cannot know.
std::vector<uint8_t> RandomCodes(std::mt19937& rng, unsigned min_size, size_t count,
                                 unsigned colours) {
  auto pick = [&rng](unsigned n) { return static_cast<unsigned>(rng() % n); };
  GifCodeStream s(min_size);
  s.Code(s.clear());
  bool has_prev = false;
  for (size_t i = 0; i < count; i++) {
    // The number of strings defined since the last clear; zero right after one.
    const unsigned r = pick(1000), known = s.next() - s.clear() - 2;
    if (r < 2) {
      s.Code(s.clear());
      has_prev = false;
      continue;
    }
    if (r < 3) {
      // One to three above the next free code, so a decoder must stop here. Nothing but perhaps an
      // end code follows.
      s.Code(s.next() + 1 + pick(3));
      break;
    }
    // Needs a previous code since the last clear, or the decoder would have to refuse it.
    if (has_prev && r < 120) {
      s.Code(s.next());
    } else if (has_prev && known && r < 700) {
      // Below 400 one of the newest eight strings is picked, otherwise any of them. Going back 0
      // gives the newest, known - 1 the oldest, which is clear + 2. The test of known above also
      // keeps pick from dividing by zero.
      const unsigned back = pick(r < 400 ? std::min(known, 8u) : known);
      s.Code(s.next() - 1 - back);
    } else {
      // A literal, which is also what a stream gets right after a clear, when there is nothing
      // else valid to refer to.
      s.Code(pick(colours));
    }
    has_prev = true;
  }
  if (rng() % 2) s.Code(s.end());
  return s.Bytes();
}

TEST(GifLzw, AnyCodeStreamGivesWhatAPlainDecoderGives) {
  std::mt19937 rng(1234);
  auto pick = [&rng](unsigned n) { return static_cast<unsigned>(rng() % n); };
  // Widths on both sides of 8 and 16, where copying in blocks of bytes would meet the end of a
  // row, besides very narrow and wide ones.
  for (unsigned width : {1u, 3u, 7u, 8u, 9u, 15u, 16u, 17u, 23u, 64u, 301u}) {
    for (bool interlaced : {false, true}) {
      for (int round = 0; round < 12; round++) {
        const unsigned min_size = 2 + pick(10);
        // From 2 to 256, but never more than the literals the minimum size allows: with a size of
        // 2 at most 4. A larger value could be mistaken for the clear or end code.
        const unsigned colours = std::min(1u << min_size, 2 + pick(255));
        const unsigned height = 1 + pick(40);
        // Streams that end mid-picture, and ones that run past it.
        const size_t count = 1 + pick(width * height / (round % 3 + 1) + 50);
        GifImage image;
        image.width = static_cast<uint16_t>(width);
        image.height = static_cast<uint16_t>(height);
        image.interlaced = interlaced;
        image.min_size = min_size;
        image.codes = RandomCodes(rng, min_size, count, colours);
        image.chunk = 1 + pick(255);
        const auto file = GifWriter(image.width, image.height)
                              .GlobalTable(GifTestPalette(256))
                              .Image(image)
                              .Bytes();
        const GifPicture pic = DecodeGifBytes(file);
        SCOPED_TRACE(testing::Message() << width << "x" << height << " interlaced " << interlaced
                                        << " min " << min_size << " round " << round);
        size_t placed = 0;
        const std::vector<uint8_t> expected =
            ReferenceDecode(*image.codes, min_size, width, height, interlaced, &placed);
        // A stream that ends before the last pixel says so.
        ASSERT_EQ(pic.result, placed >= size_t{width} * height ? 1 : PICDECODE_DATA_ENDS_EARLY);
        EXPECT_EQ(pic.pixels, expected);
        EXPECT_TRUE(pic.padding_zero);
      }
    }
  }
}

}  // namespace
