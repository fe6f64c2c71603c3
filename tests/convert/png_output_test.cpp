// PNG output of the converter: a movie member's alpha plane reaches the PNG file when it varies,
// and the colours agree with the BMP output of the same member wherever the member is opaque.
#include <gtest/gtest.h>
#include <spng.h>

#include <filesystem>

#include "convert/engine.h"
#include "convert/output_file.h"
#include "image/png_file.h"
#include "movie/cast_bitmap.h"
#include "tests/convert/picture.h"
#include "tests/fixtures/movie_fixture.h"
#include "tests/support/message_recorder.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

struct Rgba {
  uint32_t width = 0, height = 0;
  uint8_t colour_type = 0;
  std::vector<uint8_t> pixels;  // red, green, blue, alpha; rows from the top
};

Rgba ReadRgba(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadAll(path);
  Rgba out;
  spng_ctx* ctx = spng_ctx_new(0);
  spng_set_png_buffer(ctx, bytes.data(), bytes.size());
  spng_ihdr ihdr{};
  size_t len = 0;
  if (spng_get_ihdr(ctx, &ihdr) == 0 && spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &len) == 0) {
    out.pixels.resize(len);
    spng_decode_image(ctx, out.pixels.data(), len, SPNG_FMT_RGBA8, 0);
    out.width = ihdr.width, out.height = ihdr.height, out.colour_type = ihdr.color_type;
  }
  spng_ctx_free(ctx);
  return out;
}

// Converts `movie` into BMP and PNG folders; the paths of the first member's two files.
struct Converted {
  std::string bmp, png;
};
Converted ConvertBoth(const TempDir& temp, const std::string& movie) {
  Converted c;
  for (const int format : {int{kOutputBmp}, int{kOutputPng}}) {
    ConversionOptions options;
    options.OutputFormat = format;
    options.Settings.DxrWidth = 1;
    options.Settings.DxrHeight = 1;
    options.OutputDir = temp.file(format == kOutputPng ? "png" : "bmp");
    fs::create_directories(options.OutputDir);
    ConversionEngine engine(options, ConversionHooks{});
    const std::string stem = fs::path(movie).stem().string();
    engine.ConvertMovieFile(movie, options.OutputDir + "/" + stem + ".dir");
    EXPECT_EQ(engine.Failures(), 0);
    std::string& path = format == kOutputPng ? c.png : c.bmp;
    path =
        options.OutputDir + "/" + stem + "/" + stem.substr(0, 4) + "0001" + OutputExtension(format);
  }
  return c;
}

// Every opaque pixel of the PNG has the BMP's colour; the number of opaque pixels.
size_t OpaqueAgreeWithBmp(const Converted& c) {
  const Rgba png = ReadRgba(c.png);
  const auto bmp = ReadPicture(c.bmp);
  EXPECT_TRUE(bmp && bmp->IsOk());
  if (!bmp || !bmp->IsOk()) return 0;
  EXPECT_EQ(png.width, uint32_t(bmp->Width()));
  EXPECT_EQ(png.height, uint32_t(bmp->Height()));
  size_t opaque = 0;
  for (uint32_t y = 0; y < png.height; ++y)
    for (uint32_t x = 0; x < png.width; ++x) {
      const uint8_t* p = &png.pixels[4 * (size_t{y} * png.width + x)];
      if (p[3] != 255) continue;
      ++opaque;
      const Bgr want = PixelAt(*bmp, int(x), int(y));
      EXPECT_EQ((Bgr{p[2], p[1], p[0]}), want) << x << "," << y;
    }
  return opaque;
}

TEST(PngOutput, MemberAlphaIsKeptWhenItVariesAndAUniformPlaneGivesRgb) {
  using movie_fixture::BitmapLayout;
  BitmapLayout varied;
  varied.depth = 32, varied.width = 6, varied.height = 5;
  for (uint32_t i = 0; i < 30; ++i)
    varied.pixels.push_back((i % 3 == 0 ? 0xFFu : i * 8) << 24 | (0x102030u * (i + 1) & 0xFFFFFF));
  BitmapLayout zeros = varied;  // the alpha bytes of Director 6 members are 0
  for (uint32_t& p : zeros.pixels) p &= 0xFFFFFF;
  for (const bool coded : {true, false}) {
    SCOPED_TRACE(coded ? "coded rows" : "stored rows");
    TempDir temp;
    varied.coded = zeros.coded = coded;
    movie_fixture::MovieLayout layout;
    layout.bitmaps = {varied};
    WriteAll(temp.file("alpha.dir"), movie_fixture::BuildMovie(layout));
    layout.bitmaps = {zeros};
    WriteAll(temp.file("plain.dir"), movie_fixture::BuildMovie(layout));
    MessageRecorder boxes;
    const Converted alpha = ConvertBoth(temp, temp.file("alpha.dir"));
    EXPECT_EQ(ReadRgba(alpha.png).colour_type, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA);
    EXPECT_EQ(OpaqueAgreeWithBmp(alpha), 10u);
    const Rgba stored = ReadRgba(alpha.png);
    EXPECT_EQ(stored.pixels[4 * 1 + 3], 8) << "the second pixel's own alpha";
    const Converted plain = ConvertBoth(temp, temp.file("plain.dir"));
    EXPECT_EQ(ReadRgba(plain.png).colour_type, SPNG_COLOR_TYPE_TRUECOLOR);
    EXPECT_EQ(OpaqueAgreeWithBmp(plain), 30u);
    EXPECT_EQ(boxes.count(), 0u);
  }
}

TEST(PngOutput, RealThirtyTwoBitMembers) {
  LUMORA_REQUIRE_TESTDATA();
  const fs::path director = TestDataDir() / "director";
  struct Case {
    fs::path file;
    uint8_t colour_type;
  } cases[] = {
      // Director 10 members with a real alpha plane (a cast file and a movie).
      {director / "lingoengine" / "ImgCast.cst", SPNG_COLOR_TYPE_TRUECOLOR_ALPHA},
      {director / "lingoengine" / "Animation_types.dir", SPNG_COLOR_TYPE_TRUECOLOR},
      // Older members whose alpha bytes are all one value.
      {director / "scummvm_saving_bitmap_32bpp.dir", SPNG_COLOR_TYPE_TRUECOLOR},
      {director / "scummvm_saving_bitmap_d4_mac.dir", SPNG_COLOR_TYPE_TRUECOLOR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.filename().string());
    TempDir temp;
    MessageRecorder boxes;
    const Converted out = ConvertBoth(temp, c.file.string());
    const Rgba png = ReadRgba(out.png);
    EXPECT_EQ(png.colour_type, c.colour_type);
    const size_t opaque = OpaqueAgreeWithBmp(out);
    if (c.colour_type == SPNG_COLOR_TYPE_TRUECOLOR)
      EXPECT_EQ(opaque, size_t{png.width} * png.height);
    else
      EXPECT_GT(opaque, 0u);
  }
}

// Director 8 members keep their mask in an "ALFA" chunk; published movies keep the same one
// (testdata/director/diceage: jht1493/DICE-AGE, redistributed as MIT by System25/drxtract).
TEST(PngOutput, AnAlphaMaskChunkGivesThePngItsMask) {
  LUMORA_REQUIRE_TESTDATA();
  for (const char* name : {"avoid_fruit.dir", "avoid_fruit.dcr"}) {
    SCOPED_TRACE(name);
    const std::string movie = (TestDataDir() / "director" / "diceage" / name).string();
    MovieFile file;
    CastBitmapList list;
    ASSERT_EQ(OpenCastList(movie, file, list, true, {1, 1}), 0);
    // The first member whose mask is not one value throughout.
    std::vector<uint8_t> mask;
    size_t i = 0;
    for (; i < list.count(); ++i) {
      DibSlot slot;
      ASSERT_EQ(DecodeCastBitmap(i, slot, list, file, palBuiltin1, "", &mask), 0);
      if (AlphaVaries(mask.data(), mask.size())) break;
    }
    ASSERT_LT(i, list.count());
    TempDir temp;
    std::string path = ConvertBoth(temp, movie).png;
    path.replace(path.size() - 8, 4, std::to_string(10001 + i).substr(1));
    const Rgba png = ReadRgba(path);
    ASSERT_EQ(png.colour_type, SPNG_COLOR_TYPE_TRUECOLOR_ALPHA);
    std::vector<uint8_t> written;
    for (size_t k = 3; k < png.pixels.size(); k += 4) written.push_back(png.pixels[k]);
    EXPECT_EQ(written, mask);
  }
}

}  // namespace
