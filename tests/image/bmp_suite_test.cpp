// Real files of BMP Suite 2.8 (Jason Summers, public domain), used from the shared test data.
#include <gtest/gtest.h>
#include <spng.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "image/bmp_file.h"
#include "image/dib.h"
#include "image/pixel_ops.h"
#include "tests/support/test_files.h"

namespace {

std::string SuiteFile(const std::string& name) {
  return (TestDataDir() / "images/bmp" / name).string();
}

// The picture as blue, green, red bytes, top row first, whatever the block's depth.
std::vector<uint8_t> Render(const TDib& dib) {
  std::vector<uint8_t> out;
  const int bits = dib.BitsPerPixel();
  for (int y = 0; y < dib.Height(); ++y) {
    const uint8_t* row = dib.Row(y);
    for (int x = 0; x < dib.Width(); ++x) {
      if (bits == 24) {
        out.insert(out.end(), row + 3 * x, row + 3 * x + 3);
        continue;
      }
      const int per_byte = 8 / bits;
      const int shift = 8 - bits * (x % per_byte + 1);
      const uint32_t index = (row[x / per_byte] >> shift) & ((1u << bits) - 1);
      const RgbQuad c = index < dib.NumColors() ? dib.Colors()[index] : RgbQuad{};
      out.insert(out.end(), {c.blue, c.green, c.red});
    }
  }
  return out;
}

std::vector<uint8_t> RenderFile(const std::string& name) {
  TDib dib(SuiteFile(name));
  EXPECT_TRUE(dib.IsOk()) << name;
  return dib.IsOk() ? Render(dib) : std::vector<uint8_t>{};
}

TEST(BmpSuite, GoodFilesAllRead) {
  LUMORA_REQUIRE_TESTDATA();
  for (const auto& entry : std::filesystem::directory_iterator(TestDataDir() / "images/bmp/g")) {
    SCOPED_TRACE(entry.path().filename().string());
    DibSlot slot;
    ASSERT_EQ(ReadBmp(entry.path().string(), slot), BmpStatus::kOk);
    TDib dib(slot.get(), false);
    ASSERT_TRUE(dib.IsOk());
    EXPECT_GE(dib.Width(), 124);
    EXPECT_LE(dib.BitsPerPixel(), 24);
  }
}

// Files of one picture stored in different ways must give the same pixels.
TEST(BmpSuite, VariantsOfOnePictureAgree) {
  LUMORA_REQUIRE_TESTDATA();
  const std::vector<std::pair<std::string, std::vector<std::string>>> groups = {
      {"g/pal8.bmp",
       {"g/pal8-0.bmp", "g/pal8os2.bmp", "g/pal8rle.bmp", "g/pal8topdown.bmp", "g/pal8v4.bmp",
        "g/pal8v5.bmp", "q/pal8offs.bmp", "q/pal8oversizepal.bmp", "q/pal8os2sp.bmp"}},
      {"g/pal4.bmp", {"g/pal4rle.bmp"}},
      {"g/rgb24.bmp",
       {"g/rgb24pal.bmp", "g/rgb32.bmp", "g/rgb32bf.bmp", "g/rgb32bfdef.bmp", "q/rgb32-xbgr.bmp",
        "q/rgb32h52.bmp", "q/rgb32fakealpha.bmp"}},
      {"g/rgb16.bmp", {"g/rgb16bfdef.bmp"}},
      {"g/rgb16-565.bmp", {"g/rgb16-565pal.bmp"}},
  };
  for (const auto& [reference, variants] : groups) {
    const std::vector<uint8_t> expected = RenderFile(reference);
    ASSERT_FALSE(expected.empty()) << reference;
    for (const std::string& name : variants) EXPECT_EQ(RenderFile(name), expected) << name;
  }
}

// A reference rendering of the suite as blue, green, red bytes, top row first; alpha dropped.
std::vector<uint8_t> ReferencePixels(const std::string& name, int& width, int& height) {
  std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(0), spng_ctx_free);
  std::unique_ptr<FILE, decltype(&fclose)> file(fopen(SuiteFile("reference/" + name).c_str(), "rb"),
                                                fclose);
  std::vector<uint8_t> rgba, out;
  spng_ihdr ihdr{};
  size_t size = 0;
  if (!file || spng_set_png_file(ctx.get(), file.get()) || spng_get_ihdr(ctx.get(), &ihdr) ||
      spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &size))
    return out;
  rgba.resize(size);
  if (spng_decode_image(ctx.get(), rgba.data(), size, SPNG_FMT_RGBA8, 0)) return out;
  width = static_cast<int>(ihdr.width);
  height = static_cast<int>(ihdr.height);
  for (size_t i = 0; i + 3 < rgba.size(); i += 4)
    out.insert(out.end(), {rgba[i + 2], rgba[i + 1], rgba[i]});
  return out;
}

// Channels of fewer than eight bits are widened to the nearest level: the suite's renderings,
// where white is (255, 255, 255), whatever the channel widths.
TEST(BmpSuite, SixteenBitFilesMatchTheReferenceRenderings) {
  LUMORA_REQUIRE_TESTDATA();
  const std::pair<const char*, const char*> cases[] = {
      {"g/rgb16.bmp", "rgb16.png"},         {"g/rgb16bfdef.bmp", "rgb16.png"},
      {"g/rgb16-565.bmp", "rgb16-565.png"}, {"g/rgb16-565pal.bmp", "rgb16-565.png"},
      {"q/rgb16-231.bmp", "rgb16-231.png"},
  };
  for (const auto& [bmp, png] : cases) {
    SCOPED_TRACE(bmp);
    int w = 0, h = 0;
    const std::vector<uint8_t> expected = ReferencePixels(png, w, h);
    ASSERT_FALSE(expected.empty()) << png;
    TDib dib(SuiteFile(bmp));
    ASSERT_TRUE(dib.IsOk());
    ASSERT_EQ(dib.Width(), w);
    ASSERT_EQ(dib.Height(), h);
    const std::vector<uint8_t> got = Render(dib);
    ASSERT_EQ(got.size(), expected.size());
    size_t first = 0;
    while (first < got.size() && got[first] == expected[first]) ++first;
    EXPECT_EQ(first, got.size()) << "first difference at pixel " << first / 3 << " of " << bmp;
  }
}

struct SuiteCase {
  const char* name;
  bool reads;  // false: refused; either way without a crash or an over-read
};

TEST(BmpSuite, BadFilesAreRefusedOrReadSafely) {
  LUMORA_REQUIRE_TESTDATA();
  const SuiteCase cases[] = {
      {"b/badbitcount.bmp", false},
      {"b/badheadersize.bmp", false},
      {"b/badplanes.bmp", false},
      {"b/badwidth.bmp", false},
      {"b/reallybig.bmp", false},
      {"b/rletopdown.bmp", false},
      {"b/shortfile.bmp", false},
      {"b/badrle.bmp", false},
      {"b/badrlebis.bmp", false},
      {"b/badrleter.bmp", false},
      {"b/badrle4.bmp", false},
      {"b/badrle4bis.bmp", false},
      {"b/badrle4ter.bmp", false},
      {"x/ba-bm.bmp", false},
      // Fields a reader need not trust: file size, image size, density, a table longer than
      // the depth allows, indexes past the table, masks without blue.
      {"b/badfilesize.bmp", true},
      {"b/badbitssize.bmp", true},
      {"b/baddens1.bmp", true},
      {"b/baddens2.bmp", true},
      {"b/badpalettesize.bmp", true},
      {"b/pal8badindex.bmp", true},
      {"b/rgb16-880.bmp", true},
  };
  for (const SuiteCase& c : cases) {
    DibSlot slot;
    EXPECT_EQ(ReadBmpFile(SuiteFile(c.name), slot), c.reads ? 1 : 0) << c.name;
    TDib dib(SuiteFile(c.name));
    EXPECT_EQ(dib.IsOk(), c.reads) << c.name;
  }
}

// Whatever the questionable files give, the operations on the result stay inside the block.
TEST(BmpSuite, QuestionableFilesDoNotCrashTheOperations) {
  LUMORA_REQUIRE_TESTDATA();
  for (const char* folder : {"q", "b"}) {
    for (const auto& entry :
         std::filesystem::directory_iterator(TestDataDir() / "images/bmp" / folder)) {
      SCOPED_TRACE(entry.path().filename().string());
      TDib dib(entry.path().string());
      if (!dib.IsOk()) continue;
      DibSlot out;
      if (dib.BitsPerPixel() == 8) {
        EXPECT_EQ(ExpandTo24(dib, nullptr, out), 1);
        EXPECT_EQ(RotateDib(dib, out, 0), 1);
      } else if (dib.BitsPerPixel() == 24) {
        EXPECT_EQ(ReduceTo256(dib, out), 1);
      }
    }
  }
}

}  // namespace
