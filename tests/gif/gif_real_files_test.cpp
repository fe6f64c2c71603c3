// Real GIF files from other tools: the pygif suite (robert-ancell/pygif, CC-BY-SA 4.0) against
// its expected pixels, the wuffs files (google/wuffs, Apache-2.0 / MIT), and every file
// against giflib's indexes.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "gifdecode/picdecode.h"
#include "tests/gif/gif_test_util.h"
#include "tests/support/message_recorder.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Where the last image of a file sits on the screen and which index is transparent.
struct LastImage {
  // Stays false when the walk meets no image descriptor, which tells that case apart from an image
  // at 0,0.
  bool found = false;
  unsigned left = 0, top = 0, width = 0, height = 0;
  // An int, since 0 to 255 are all valid indexes: -1 equals no pixel, so the comparison needs no
  // separate flag.
  int transparent = -1;
};

// Walks the blocks without decompressing them and overwrites the result at each image descriptor,
// so the last one wins. Damaged data ends the walk early and leaves what was found until then.
LastImage FindLastImage(const std::vector<uint8_t>& f) {
  LastImage last;
  if (f.size() < 13) return last;
  // The signature and screen descriptor take 13 bytes. Bit 7 of the flags announces a global
  // colour table of 2 << n three-byte entries: with n = 7 that is 768 bytes, and the blocks start
  // at 781.
  size_t pos = 13 + ((f[10] & 0x80) ? 3u * (2u << (f[10] & 7)) : 0u);
  int transparent = -1;
  // Sub-blocks are a length byte followed by that many bytes, and a zero length ends the chain.
  // The final step passes that zero; in a cut file it goes beyond the end, which the outer loop's
  // test catches.
  auto skip_blocks = [&] {
    while (pos < f.size() && f[pos] != 0) pos += f[pos] + 1u;
    pos++;
  };
  while (pos < f.size()) {
    const uint8_t b = f[pos++];
    if (b == 0x3B) break;
    if (b == 0x21 && pos + 5 < f.size() && f[pos] == 0xF9) {
      // Counted from the label, the size byte is at +1, the flags at +2, the delay at +3 and the
      // transparent index at +5. The value is held until the next image descriptor.
      transparent = (f[pos + 2] & 1) ? f[pos + 5] : -1;
      pos++;
      skip_blocks();
    } else if (b == 0x21) {
      pos++;
      skip_blocks();
    } else if (b == 0x2C && pos + 9 <= f.size()) {
      auto le16 = [&](size_t at) { return unsigned{f[at]} | unsigned{f[at + 1]} << 8; };
      last = {true, le16(pos), le16(pos + 2), le16(pos + 4), le16(pos + 6), transparent};
      const uint8_t flags = f[pos + 8];
      // After the nine descriptor bytes come the optional local table and one byte for the minimum
      // code size; only then do the sub-blocks start.
      pos += 9 + ((flags & 0x80) ? 3u * (2u << (flags & 7)) : 0u) + 1;
      skip_blocks();
      // The extension covers one image; without this reset the next image would inherit its
      // transparency.
      transparent = -1;
    } else {
      break;
    }
  }
  return last;
}

// Flattens sections into the keys: "input = a.gif" under [config] becomes "config.input". Lines
// without an equals sign are dropped, and a repeated key keeps its last value.
std::map<std::string, std::string> ReadConf(const fs::path& path) {
  std::map<std::string, std::string> values;
  std::ifstream in(path);
  std::string line, section;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      section = line.substr(1, line.find(']') - 1);
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    auto trim = [](std::string s) {
      s.erase(0, s.find_first_not_of(' '));
      s.erase(s.find_last_not_of(' ') + 1);
      return s;
    };
    values[section + "." + trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
  }
  return values;
}

struct GiflibImage {
  bool ok = false;
  unsigned width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::vector<GifColorType> colors;
};

// ok stays false when the file does not open, when DGifSlurp fails or when there is no image.
// Pixels and colours are copied because DGifCloseFile frees the originals.
GiflibImage DecodeWithGiflib(const std::string& path) {
  GiflibImage out;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) return out;
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
    const SavedImage& last = gif->SavedImages[gif->ImageCount - 1];
    out.ok = true;
    out.width = static_cast<unsigned>(last.ImageDesc.Width);
    out.height = static_cast<unsigned>(last.ImageDesc.Height);
    out.pixels.assign(last.RasterBits, last.RasterBits + size_t{out.width} * out.height);
    // The image's own table goes before the screen's; with neither, colors stays empty.
    const ColorMapObject* map = last.ImageDesc.ColorMap ? last.ImageDesc.ColorMap : gif->SColorMap;
    if (map) out.colors.assign(map->Colors, map->Colors + map->ColorCount);
  }
  DGifCloseFile(gif, &error);
  return out;
}

std::vector<fs::path> GifFilesUnder(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.path().extension() == ".gif") files.push_back(e.path());
  // Directory order is unspecified; sorting keeps the order of checks the same from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

TEST(GifRealFiles, PygifSuiteWhereOurSemanticsMatch) {
  LUMORA_REQUIRE_TESTDATA();
  const fs::path dir = TestDataDir() / "images/gif/pygif";
  // Where our results differ from the suite's: it expects a decoder to refuse these (ours
  // decodes what it can, a bad code leaving the rest black and saying that the data ended
  // early), and it shows an empty screen for files without images, which give 2 here.
  // max-codes.gif (code size 11) is compared.
  const std::map<std::string, int> differing = {{"invalid-code.gif", PICDECODE_DATA_ENDS_EARLY},
                                                {"invalid-colors.gif", 1},
                                                {"overflow-codes.gif", 1},
                                                {"plain-text.gif", 1},
                                                {"zero-size.gif", 2},
                                                {"no-data.gif", 2}};
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(dir / "expected")) {
    if (entry.path().extension() != ".conf") continue;
    // Not const: operator[] inserts an empty string for a missing key, and the checks for empty
    // values below rely on that.
    auto conf = ReadConf(entry.path());
    const std::string input = conf["config.input"];
    SCOPED_TRACE(input);
    const std::vector<uint8_t> bytes = ReadAll((dir / input).string());
    testing::internal::CaptureStdout();
    const GifPicture pic = DecodeGifFile((dir / input).string());
    testing::internal::GetCapturedStdout();
    if (differing.count(input)) {
      EXPECT_EQ(pic.result, differing.at(input));
      EXPECT_EQ(pic.has_block, pic.result != 2);
      continue;
    }
    EXPECT_FALSE(conf["config.frames"].empty());
    EXPECT_EQ(pic.result, 1);
    const LastImage last = FindLastImage(bytes);
    ASSERT_TRUE(last.found && pic.has_block);
    EXPECT_EQ(static_cast<unsigned>(pic.header.biWidth), last.width);
    EXPECT_EQ(static_cast<unsigned>(pic.header.biHeight), last.height);

    // The last frame, composited on the screen: compare the last image's own opaque pixels.
    std::string frames = conf["config.frames"];
    // Without a comma rfind gives npos, and npos + 1 wraps to 0, so a single frame name is taken
    // whole.
    const std::string last_frame = frames.substr(frames.rfind(',') + 1);
    std::string rgba_name = conf[last_frame + ".pixels"];
    if (rgba_name.empty()) continue;
    const std::vector<uint8_t> rgba = ReadAll((dir / "expected" / rgba_name).string());
    const unsigned sw = static_cast<unsigned>(std::stoul(conf["config.width"]));
    const unsigned sh = static_cast<unsigned>(std::stoul(conf["config.height"]));
    ASSERT_EQ(rgba.size(), size_t{sw} * sh * 4);
    for (unsigned y = 0; y < last.height; y++) {
      for (unsigned x = 0; x < last.width; x++) {
        const unsigned sx = last.left + x, sy = last.top + y;
        const uint8_t index = pic.pixels[size_t{y} * last.width + x];
        // A transparent pixel shows what earlier frames left there, and one off the screen has no
        // expected value, so neither can be compared.
        if (sx >= sw || sy >= sh || index == last.transparent) continue;
        // Four bytes per screen pixel, red first: on a screen 10 wide, pixel 2,1 starts at byte
        // 48.
        const uint8_t* want = &rgba[(size_t{sy} * sw + sx) * 4];
        const RgbQuad got = pic.table[index];
        EXPECT_EQ((std::array<int, 3>{got.red, got.green, got.blue}),
                  (std::array<int, 3>{want[0], want[1], want[2]}))
            << x << "," << y;
        compared++;
      }
    }
  }
  // Counts pixels over all files, so the test cannot pass by skipping everything.
  EXPECT_GT(compared, 10000);
}

TEST(GifRealFiles, WuffsInterlacedAndRegularHippopotamusAgree) {
  LUMORA_REQUIRE_TESTDATA();
  const fs::path dir = TestDataDir() / "images/gif/wuffs";
  const GifPicture regular = DecodeGifFile((dir / "hippopotamus.regular.gif").string());
  const GifPicture interlaced = DecodeGifFile((dir / "hippopotamus.interlaced.gif").string());
  ASSERT_EQ(regular.result, 1);
  ASSERT_EQ(interlaced.result, 1);
  EXPECT_EQ(+regular.header.biWidth, +interlaced.header.biWidth);
  EXPECT_EQ(regular.pixels, interlaced.pixels);

  // Cut short: the rows that arrived match, the file reports its read error.
  const GifPicture cut = DecodeGifFile((dir / "hippopotamus.interlaced.truncated.gif").string());
  EXPECT_EQ(cut.result, 202);
  ASSERT_EQ(cut.pixels.size(), regular.pixels.size());
  const size_t w = static_cast<size_t>(regular.header.biWidth);
  // Only the top row is compared. Interlacing sends row 0 first, so it is there even when the data
  // stops early.
  EXPECT_TRUE(std::equal(cut.pixels.begin(), cut.pixels.begin() + w, regular.pixels.begin()));
}

TEST(GifRealFiles, IndexesAndColoursMatchGiflib) {
  LUMORA_REQUIRE_TESTDATA();
  MessageRecorder boxes;
  int compared = 0;
  for (const fs::path& path : GifFilesUnder(TestDataDir() / "images/gif")) {
    SCOPED_TRACE(path.string());
    const GiflibImage want = DecodeWithGiflib(path.string());
    testing::internal::CaptureStdout();
    const GifPicture got = DecodeGifFile(path.string());
    testing::internal::GetCapturedStdout();
    if (!want.ok) continue;  // giflib refuses it; our handling is checked elsewhere
    // A file that giflib reads in full must give a block here too.
    ASSERT_TRUE(got.has_block);
    EXPECT_EQ(static_cast<unsigned>(got.header.biWidth), want.width);
    EXPECT_EQ(static_cast<unsigned>(got.header.biHeight), want.height);
    EXPECT_EQ(got.pixels, want.pixels);
    // Covers as many entries as giflib's table has; with a table of 4, entries 4 to 255 go
    // unchecked.
    for (size_t i = 0; i < want.colors.size(); i++) {
      EXPECT_EQ(got.table[i].red, want.colors[i].Red) << i;
      EXPECT_EQ(got.table[i].green, want.colors[i].Green) << i;
      EXPECT_EQ(got.table[i].blue, want.colors[i].Blue) << i;
    }
    compared++;
  }
  EXPECT_GE(compared, 20);
}

}  // namespace
