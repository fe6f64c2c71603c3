// PNG reading against PngSuite's references, round trips through the writer, and the files a
// reader must refuse without touching the caller's slot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <spng.h>

#include "image/bmp_file.h"
#include "image/image_texts.h"
#include "image/png_file.h"
#include "tests/codecs/codec_test_util.h"
#include "tests/fixtures/bmp_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/message_recorder.h"

namespace fs = std::filesystem;

namespace {

// PngSuite 2017jul19 by Willem van Schaik (free use, see its LICENSE), with the pixel
// references of lunapaint/pngsuite as [r, g, b, a, ...].
fs::path SuiteDir() {
  return TestDataDir() / "images" / "png" / "pngsuite";
}

// Brackets and commas become blanks, so nested and flat arrays read alike as one list of integers.
// Extraction stops at the first thing that is no integer. A file that can't be opened gives an
// empty list, which CompareWithReference reports as a reference of 0 values.
std::vector<int> ReadNumbers(const fs::path& path) {
  std::ifstream in(path);
  std::vector<int> values;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::replace_if(
      text.begin(), text.end(), [](char c) { return c == ',' || c == '[' || c == ']'; }, ' ');
  std::istringstream numbers(text);
  for (int v; numbers >> v;) values.push_back(v);
  return values;
}

// Blends a sample over white, with 127 added so that the division rounds to the nearest value. For
// c = 100 and a = 128: 12800 + 32385 + 127 = 45312, and 45312 / 255 gives 177. Alpha 0 gives 255
// whatever the colour, alpha 255 gives c itself.
uint8_t OverWhite(int c, int a) {
  return static_cast<uint8_t>((c * a + 255 * (255 - a) + 127) / 255);
}

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

// An 8-bit picture is looked up through its colour table; any other depth is read as three bytes a
// pixel, so callers pass blocks of 8 or 24 bits.
Rgb PixelOf(const TDib& dib, int x, int y) {
  if (dib.BitsPerPixel() == 8) {
    const RgbQuad c = dib.Colors()[dib.Row(y)[x]];
    return {c.red, c.green, c.blue};
  }
  const uint8_t* p = Bgr(dib, x, y);
  // The bytes lie blue first, so they are turned round to match Rgb.
  return {p[2], p[1], p[0]};
}

// Names that begin with 'x' are the corrupt files, and `corrupt` picks one group or the other.
std::vector<fs::path> SuiteFiles(bool corrupt) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(SuiteDir() / "png")) {
    const std::string name = e.path().filename().string();
    if (e.path().extension() == ".png" && (name[0] == 'x') == corrupt) files.push_back(e.path());
  }
  // Directory order is unspecified; sorting makes runs go through the files, and report failures,
  // in the same order.
  std::sort(files.begin(), files.end());
  return files;
}

// The reference of a file as 8-bit values: its own when it has 8-bit samples, else the one
// reduced to 8 bits, else the 16-bit one reduced here.
std::vector<int> ReferenceOf(const std::string& name) {
  const fs::path to8 = SuiteDir() / "json" / (name + "_to8.json");
  std::vector<int> ref =
      ReadNumbers(fs::exists(to8) ? to8 : SuiteDir() / "json" / (name + ".json"));
  // One value above 255 marks the whole list as 16-bit, and then every value loses its low byte,
  // alpha included: 65535 becomes 255.
  if (std::any_of(ref.begin(), ref.end(), [](int v) { return v > 255; }))
    for (int& v : ref) v >>= 8;
  return ref;
}

// The first pixel that differs by more than `tolerance`, or "" when none does.
std::string CompareWithReference(const TDib& dib, const std::vector<int>& ref, int tolerance) {
  const size_t count = size_t(dib.Width()) * size_t(dib.Height());
  // Four values a pixel are required before the loops index the list, so a short or empty
  // reference ends as a message and not as a read past its end.
  if (ref.size() != 4 * count) return "reference holds " + std::to_string(ref.size()) + " values";
  for (int y = 0; y < dib.Height(); ++y) {
    for (int x = 0; x < dib.Width(); ++x) {
      // The reference runs row by row from the top: in a picture 32 wide, pixel (3,2) starts at 4
      // * (2 * 32 + 3) = 268.
      const int* v = &ref[4 * (size_t(y) * dib.Width() + x)];
      // The reader hands out pictures without alpha, already laid over white, so the reference
      // gets the same blend before the two are compared.
      const Rgb want{OverWhite(v[0], v[3]), OverWhite(v[1], v[3]), OverWhite(v[2], v[3])};
      const Rgb got = PixelOf(dib, x, y);
      const auto off = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > tolerance; };
      if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b)) {
        std::ostringstream s;
        s << "pixel (" << x << "," << y << ") is " << int(got.r) << "," << int(got.g) << ","
          << int(got.b) << ", expected " << int(want.r) << "," << int(want.g) << "," << int(want.b);
        return s.str();
      }
    }
  }
  return "";
}

TEST(PngSuite, EveryGoodFileGivesTheReferencePixelsOverWhite) {
  LUMORA_REQUIRE_TESTDATA();
  if (!fs::is_directory(SuiteDir())) GTEST_SKIP() << "no PngSuite at " << SuiteDir();
  MessageRecorder boxes;
  int checked = 0;
  for (const fs::path& file : SuiteFiles(false)) {
    SCOPED_TRACE(file.filename().string());
    DibSlot slot;
    ASSERT_EQ(ReadPngFile(file.string(), slot, false), 1) << boxes.only_text();
    const TDib dib(slot.get(), false);
    ASSERT_TRUE(dib.IsOk());
    // Palette pictures and grey ones stay 8-bit pictures with a table.
    const std::string name = file.stem().string();
    // PngSuite names end in the colour type's digit and letter and then the sample depth: basn3p08
    // is a palette picture, basn0g16 a grey one and basn4a08 a grey one with alpha. Full-colour
    // names such as basn2c08 or basn6a08 match none of the three.
    const bool low_colour = name.find("3p") != std::string::npos ||
                            name.find("0g") != std::string::npos ||
                            name.find("4a") != std::string::npos;
    EXPECT_EQ(dib.BitsPerPixel(), low_colour ? 8 : 24);
    // The references of 16-bit files were reduced to 8 bits with mixed rounding.
    const int tolerance = name.find("16") != std::string::npos ? 1 : 0;
    const std::string diff = CompareWithReference(dib, ReferenceOf(name), tolerance);
    if (!diff.empty()) ADD_FAILURE() << name << ": " << diff;
    ++checked;
  }
  EXPECT_EQ(boxes.count(), 0u);
  // Without this, a folder with no matching files would pass with nothing compared.
  EXPECT_GT(checked, 0);
}

TEST(PngSuite, EveryCorruptFileIsRefusedWithTheCantOpenBox) {
  LUMORA_REQUIRE_TESTDATA();
  if (!fs::is_directory(SuiteDir())) GTEST_SKIP() << "no PngSuite at " << SuiteDir();
  for (const fs::path& file : SuiteFiles(true)) {
    SCOPED_TRACE(file.filename().string());
    // A new recorder for each file makes the count below that file's own boxes.
    MessageRecorder boxes;
    DibSlot slot = SentinelSlot();
    const LmHandle before = slot.get();
    EXPECT_EQ(ReadPngFile(file.string(), slot, false), 0);
    EXPECT_EQ(slot.get(), before);
    // Fatal, because the next lines index the first box.
    ASSERT_EQ(boxes.count(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, FormatWithPath(kCantOpenFormat, file.string()));
    EXPECT_EQ(boxes.boxes()[0].caption, kCantOpenCaption);
  }
}

// A block of any depth, from a BMP built in code.
DibSlot BlockOfDepth(uint16_t bits, int32_t w, int32_t h) {
  BmpFixture f;
  f.bits = bits;
  f.width = w;
  f.height = h;
  const std::vector<uint8_t> bmp = MakeBmp(f);
  DibSlot slot;
  // The fatal ASSERT macros return without a value and so can't be used in a function that returns
  // one; a failure here is recorded and the slot is still handed back.
  EXPECT_EQ(ReadBmp(bmp.data(), bmp.size(), slot), BmpStatus::kOk);
  return slot;
}

TEST(WritePngFile, EveryDepthReadsBackWithTheSamePixelsAndIndexedStaysIndexed) {
  for (const bool fast : {false, true})
    for (const uint16_t bits : {uint16_t{1}, uint16_t{4}, uint16_t{8}, uint16_t{24}}) {
      SCOPED_TRACE(std::to_string(bits) + (fast ? " fast" : ""));
      TempDir dir;
      // Odd widths leave partial bytes and padding at the ends of rows.
      const DibSlot source = BlockOfDepth(bits, 13, 7);
      const TDib in(source.get(), false);
      const std::string path = dir.file("out.png");
      ASSERT_TRUE(WritePngFile(in, path, nullptr, {.fast = fast}));
      const std::vector<uint8_t> bytes = ReadAll(path);
      ASSERT_GT(bytes.size(), 26u);
      // The colour type follows 8 signature bytes, 8 of chunk length and name, 8 of width and
      // height and 1 of depth: offset 25. Type 2 is full colour, 3 a palette.
      EXPECT_EQ(bytes[25], bits == 24 ? 2 : 3) << "colour type";
      // The output must be the folder's one entry, so a temporary left by the writer fails here.
      EXPECT_EQ(std::count_if(fs::directory_iterator(dir.path()), fs::directory_iterator(),
                              [](const auto&) { return true; }),
                1);
      DibSlot back;
      ASSERT_EQ(ReadPngFile(path, back, true), 1);
      const TDib out(back.get(), false);
      EXPECT_EQ(out.Width(), in.Width());
      EXPECT_EQ(out.Height(), in.Height());
      EXPECT_EQ(out.BitsPerPixel(), bits == 24 ? 24 : 8);
      for (int y = 0; y < in.Height(); ++y)
        for (int x = 0; x < in.Width(); ++x) {
          // The leftmost pixel sits in the highest bits of a byte. At 4 bits, x = 0 shifts by 4
          // and x = 1 by 0; at 1 bit, x = 12 is in byte 1 and shifts by 8 - 5 = 3. The source
          // keeps its packed rows, while the picture read back has one byte a pixel.
          const unsigned shift = bits < 8 ? 8 - bits * (x % (8 / bits) + 1) : 0;
          if (bits == 24) {
            EXPECT_TRUE(std::equal(Bgr(in, x, y), Bgr(in, x, y) + 3, Bgr(out, x, y)));
          } else {
            const unsigned index =
                bits == 8 ? in.Row(y)[x] : (in.Row(y)[x * bits / 8] >> shift) & ((1 << bits) - 1);
            ASSERT_EQ(out.Row(y)[x], index) << x << "," << y;
            // Colours are compared just for indices that pixels use, so table entries no pixel
            // refers to may differ.
            const RgbQuad a = in.Colors()[index], b = out.Colors()[index];
            EXPECT_TRUE(a.red == b.red && a.green == b.green && a.blue == b.blue);
          }
        }
    }
}

TEST(WritePngFile, FastFilesOfAPhotoHoldItsPixelsInLittleMoreSpace) {
  TempDir dir;
  const DibSlot photo = MakePhotoDib(256, 171);
  const TDib in(photo.get(), false);
  ASSERT_TRUE(WritePngFile(in, dir.file("small.png")));
  ASSERT_TRUE(WritePngFile(in, dir.file("fast.png"), nullptr, {.fast = true}));
  DibSlot back;
  ASSERT_EQ(ReadPngFile(dir.file("fast.png"), back, true), 1);
  const TDib out(back.get(), false);
  for (int y = 0; y < in.Height(); ++y)
    ASSERT_TRUE(std::equal(in.Row(y), in.Row(y) + 3 * in.Width(), out.Row(y))) << y;
  // The fast file may be at most a fifth larger than the default one: against 100000 bytes it must
  // stay below 120000.
  EXPECT_LT(fs::file_size(dir.file("fast.png")), fs::file_size(dir.file("small.png")) * 6 / 5);
}

TEST(WritePngFile, AlphaIsKeptOnlyWhenItVaries) {
  TempDir dir;
  const DibSlot source = BlockOfDepth(24, 4, 3);
  const TDib in(source.get(), false);
  // One alpha byte for each of the 4 x 3 pixels, all equal at first.
  std::vector<uint8_t> alpha(12, 0);
  const std::string flat = dir.file("flat.png"), varied = dir.file("varied.png");
  ASSERT_TRUE(WritePngFile(in, flat, alpha.data()));
  EXPECT_EQ(ReadAll(flat)[25], 2) << "a uniform plane means no alpha";
  // Index 5 is 1 * 4 + 1, the pixel at (1,1), which is the one checked for its colour below.
  alpha[5] = 255;
  ASSERT_TRUE(WritePngFile(in, varied, alpha.data()));
  // Type 6 is full colour with alpha.
  EXPECT_EQ(ReadAll(varied)[25], 6);
  // Read back over white: the one opaque pixel keeps its colour, the rest turn white.
  DibSlot back;
  ASSERT_EQ(ReadPngFile(varied, back, true), 1);
  const TDib out(back.get(), false);
  EXPECT_TRUE(std::equal(Bgr(in, 1, 1), Bgr(in, 1, 1) + 3, Bgr(out, 1, 1)));
  EXPECT_EQ(PixelOf(out, 0, 0), (Rgb{255, 255, 255}));
}

TEST(WritePngFile, AFailedWriteLeavesNoFileAndKeepsWhatWasThere) {
  TempDir dir;
  // The folder "no" doesn't exist, so the file can't be created. The temporary slot lives to the
  // end of the full expression and so outlasts the write that uses its block.
  EXPECT_FALSE(WritePngFile(TDib(BlockOfDepth(24, 4, 3).get(), false), dir.file("no/out.png")));
  // A full disk, played by a file-size limit: neither the name nor a temporary is left.
  const DibSlot photo = MakePhotoDib(256, 256);
  const std::string keep = dir.file("keep.png");
  WriteAll(keep, {1, 2, 3});
  // Both start as true, the failing value, and are checked after the block, when the limit object
  // is gone.
  bool full = true, over = true;
  {
    FileSizeLimit disk(20000);
    ASSERT_TRUE(disk.ok());
    // The pixels alone are 256 * 256 * 3 = 196608 bytes, and the test relies on the photo's file
    // passing 20000 bytes even when compressed.
    full = WritePngFile(TDib(photo.get(), false), dir.file("full.png"));
    over = WritePngFile(TDib(photo.get(), false), keep);
  }
  EXPECT_FALSE(full);
  EXPECT_FALSE(over);
  EXPECT_EQ(ReadAll(keep), (std::vector<uint8_t>{1, 2, 3}));
  // The one entry left is keep.png.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

// The CRC that PNG chunks carry, worked out bit by bit from the low end. `0u - (c & 1)` is all
// ones when the low bit is set and zero otherwise, so the polynomial is mixed in just for a set
// bit.
uint32_t Crc32(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

// An 8-bit PNG whose header claims the given size.
std::vector<uint8_t> GreyPng(uint32_t w, uint32_t h) {
  // A real 64 x 64 file is written first and then patched, so its pixel data still fits 64 x 64
  // whatever size the header claims.
  TempDir dir;
  const DibSlot source = BlockOfDepth(8, 64, 64);
  WritePngFile(TDib(source.get(), false), dir.file("g.png"));
  std::vector<uint8_t> bytes = ReadAll(dir.file("g.png"));
  auto put = [&](size_t at, uint32_t v) {
    // PNG numbers are big-endian: 100000 is stored as 00 01 86 A0.
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
  };
  // Width is at 16, height at 20 and the header's CRC at 29. The CRC covers the 4 name bytes and
  // 13 data bytes from offset 12, so it has to be computed after both sizes are in place.
  put(16, w);
  put(20, h);
  put(29, Crc32(&bytes[12], 17));  // the header stays valid apart from its size
  return bytes;
}

TEST(ReadPngFile, BadInputIsRefusedAndTheSlotKept) {
  const std::vector<uint8_t> good = GreyPng(64, 64);
  const std::vector<uint8_t> huge = GreyPng(100000, 100000);
  constexpr char kIdat[] = "IDAT";
  // The search stops at kIdat + 4 to leave out the string's closing zero. The result points at the
  // chunk's name, so the cut at idat + 40 keeps the name and 36 bytes of its data.
  const size_t idat = std::search(good.begin(), good.end(), kIdat, kIdat + 4) - good.begin();
  const std::vector<uint8_t> wide = GreyPng(70000, 1);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    bool memory;  // refused for its size, with the memory box
  } cases[] = {
      {"empty", {}, false},
      {"signature only", {good.begin(), good.begin() + 8}, false},
      {"claims 100000 x 100000", huge, true},
      {"claims 70000 x 1, wider than a block", wide, true},
      {"IDAT cut in half", {good.begin(), good.begin() + idat + 40}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string path = dir.file("bad.png");
    WriteAll(path, c.bytes);
    MessageRecorder boxes;
    DibSlot slot = SentinelSlot();
    const LmHandle before = slot.get();
    EXPECT_EQ(ReadPngFile(path, slot, false), 0);
    EXPECT_EQ(slot.get(), before);
    EXPECT_EQ(boxes.only_text(),
              c.memory ? std::string(kMemoryErrorText) : FormatWithPath(kCantOpenFormat, path));
    EXPECT_EQ(ReadPngFile(path, slot, true), 0);  // quiet: the failure result, no box
    EXPECT_EQ(boxes.count(), 1u);
    // The same bytes are refused from memory too; in the empty case the size is 0 and data() may
    // be null.
    EXPECT_EQ(ReadPngMemory(c.bytes.data(), c.bytes.size(), slot), 0);
    EXPECT_EQ(slot.get(), before);
  }
}

TEST(ReadPngFile, AFileThatEndsAfterItsLastRowIsStillAPicture) {
  const std::vector<uint8_t> good = GreyPng(64, 64);
  // The closing IEND chunk has no data, so it is 12 bytes: length, name and CRC, 4 each.
  const std::vector<uint8_t> no_end(good.begin(), good.end() - 12);
  DibSlot slot;
  EXPECT_EQ(ReadPngMemory(no_end.data(), no_end.size(), slot), 1);
}

// The library's own RGBA output, rows from the top, as the reference of the committed seeds.
std::vector<int> LibraryRgba(const std::vector<uint8_t>& bytes) {
  spng_ctx* ctx = spng_ctx_new(0);
  spng_set_png_buffer(ctx, bytes.data(), bytes.size());
  size_t len = 0;
  std::vector<uint8_t> out;
  if (spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &len) == 0) {
    out.resize(len);
    // SPNG_DECODE_TRNS applies the transparency chunk, so pictures that keep their transparency
    // there get real alpha values. Any failure leaves the list empty, which the comparison then
    // reports.
    if (spng_decode_image(ctx, out.data(), len, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0) out.clear();
  }
  spng_ctx_free(ctx);
  return {out.begin(), out.end()};
}

TEST(FuzzSeeds, EveryColourTypeAndDepthMatchesTheLibrarysOwnOutput) {
  const fs::path dir = fs::path(LUMORA_SOURCE_DIR) / "fuzz" / "codecs" / "corpus_png";
  int checked = 0;
  for (const auto& e : fs::directory_iterator(dir)) {
    SCOPED_TRACE(e.path().filename().string());
    const std::vector<uint8_t> bytes = ReadAll(e.path().string());
    DibSlot slot;
    const int result = ReadPngFile(e.path().string(), slot, true);
    // The one seed that must fail; it is skipped before the count.
    if (e.path().stem() == "truncated") {
      EXPECT_EQ(result, 0);
      continue;
    }
    ASSERT_EQ(result, 1);
    const TDib dib(slot.get(), false);
    // No tolerance here: 16-bit seeds too must come out exactly as the library's own 8-bit
    // reduction, once that is laid over white.
    EXPECT_EQ(CompareWithReference(dib, LibraryRgba(bytes), 0), "");
    ++checked;
  }
  EXPECT_GE(checked, 30);
}

TEST(ReadPngFile, QuietReadShowsNoBoxAndMissingFileIsRefused) {
  MessageRecorder boxes;
  DibSlot slot;
  // The quiet read goes first, so that the zero count belongs to it alone and the one box that
  // follows to the second read.
  EXPECT_EQ(ReadPngFile("/nonexistent/x.png", slot, true), 0);
  EXPECT_EQ(boxes.count(), 0u);
  EXPECT_EQ(ReadPngFile("/nonexistent/x.png", slot, false), 0);
  EXPECT_EQ(boxes.only_text(), FormatWithPath(kCantOpenFormat, "/nonexistent/x.png"));
}

}  // namespace
