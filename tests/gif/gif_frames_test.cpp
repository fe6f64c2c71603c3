// The frame interface: composed frames of the real files against the pygif suite's expected
// frames and against a plain compositor over giflib's images; disposal, transparency and
// clipping on small files built here; bad files that must play what they have.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "gifdecode/picdecode.h"
#include "platform/pixel_limit.h"
#include "tests/fixtures/bomb_fixture.h"
#include "tests/fixtures/gif_fixture.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

using Pixels = std::vector<uint32_t>;

// Deleter for the animation handle, so that it is closed when a test ends, also when an ASSERT
// returns from the test early. unique_ptr does not call it for a null pointer.
struct Closer {
  void operator()(GIFAnimation* a) const { CloseGIFAnimation(a); }
};
using Animation = std::unique_ptr<GIFAnimation, Closer>;

// What one run through a file gave. The three vectors run in step, one entry per frame index;
// frames holds a copy of the whole screen after that frame, not just the frame's own area. The -1
// is the value before opening.
struct Played {
  int open_result = -1;
  GIFAnimationInfo info{};
  std::vector<Pixels> frames;
  std::vector<GIFFrameInfo> details;
  std::vector<int> results;
};

// Every frame in order on one buffer, as a player would.
Played Play(const std::string& path) {
  Played out;
  GIFAnimation* raw = nullptr;
  out.open_result = OpenGIFAnimation(path.c_str(), &raw);
  // Opening can hand over an animation and still return a code other than 1: a file cut in its
  // second frame gives 202 and two frames. So the pointer decides whether there is something to
  // play, and the caller checks the code.
  Animation a(raw);
  if (!a) return out;
  GetGIFAnimationInfo(a.get(), &out.info);
  // This buffer starts as zeros and is handed from one frame to the next without being cleared.
  // The width is widened to size_t first, so the product is not worked out in 32 bits.
  Pixels screen(size_t{out.info.width} * out.info.height);
  for (uint32_t i = 0; i < out.info.frame_count; i++) {
    GIFFrameInfo frame{};
    // The row stride is in bytes, four to a pixel. The result is kept rather than checked, and the
    // screen is copied below whatever it was, so a frame whose data is cut still takes its place
    // in all three vectors.
    out.results.push_back(
        DecodeGIFFrame(a.get(), i, screen.data(), size_t{out.info.width} * 4, &frame));
    out.frames.push_back(screen);
    out.details.push_back(frame);
  }
  return out;
}

// Plays a file made in memory by way of a temporary folder, since the interface opens paths. Play
// closes the animation before it returns, so nothing is left open on the file when the folder
// object goes away, and the result owns its copies.
Played PlayBytes(const std::vector<uint8_t>& bytes) {
  TempDir dir;
  WriteAll(dir.file("a.gif"), bytes);
  return Play(dir.file("a.gif"));
}

// Places an image on the screen and leaves its pixels to the caller, who must give width * height
// indices or ready-made code data.
GifImage Rect(uint16_t left, uint16_t top, uint16_t width, uint16_t height) {
  GifImage image;
  image.left = left;
  image.top = top;
  image.width = width;
  image.height = height;
  return image;
}

// An opaque pixel as the decoder writes it, alpha in the top byte: {255, 0, 0} becomes 0xFFFF0000.
uint32_t Argb(GifColor c) {
  return 0xFF000000u | uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
}

// Reads an ini-like file into one flat map whose keys are section, dot, key: the line "width = 10"
// under "[config]" is stored as "config.width" with the value "10". A key given twice keeps its
// last value, and a file that cannot be opened gives an empty map.
std::map<std::string, std::string> ReadConf(const fs::path& path) {
  std::map<std::string, std::string> values;
  std::ifstream in(path);
  std::string line, section;
  auto trim = [](std::string s) {
    // Works for a string of spaces too: the first erase gets npos and empties it, and in the
    // second npos + 1 wraps to 0, which is a valid position in an empty string.
    s.erase(0, s.find_first_not_of(' '));
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  };
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      // For "[config]" the bracket is at 7, so six characters are taken from position 1.
      section = line.substr(1, line.find(']') - 1);
      continue;
    }
    // Split at the first equals sign, so a value may contain more of them. A line without one is
    // passed over.
    const size_t eq = line.find('=');
    if (eq != std::string::npos)
      values[section + "." + trim(line.substr(0, eq))] = trim(line.substr(eq + 1));
  }
  return values;
}

// Empty items are dropped, so an empty list gives an empty vector rather than one empty name; the
// pygif test relies on that for files without expected frames. Items are not trimmed.
std::vector<std::string> SplitList(const std::string& list) {
  std::vector<std::string> out;
  std::stringstream in(list);
  for (std::string item; std::getline(in, item, ',');)
    if (!item.empty()) out.push_back(item);
  return out;
}

// RGBA bytes as our pixels: a transparent pixel is all zero.
Pixels FromRgba(const std::vector<uint8_t>& rgba) {
  Pixels out(rgba.size() / 4);
  for (size_t i = 0; i < out.size(); i++) {
    const uint8_t* p = &rgba[i * 4];
    // Colour bytes under a zero alpha are thrown away, because the comparison is on whole 32-bit
    // values: 10 20 30 00 becomes 0, while FF 00 00 FF becomes 0xFFFF0000.
    out[i] = p[3] ? uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2] : 0;
  }
  return out;
}

TEST(GifFrames, PygifSuiteFramesDelaysAndLoops) {
  LUMORA_REQUIRE_TESTDATA();
  const fs::path dir = TestDataDir() / "images/gif/pygif";
  // The suite refuses these; we draw what decodes (a bad code or a code size above 11 leaves
  // the rest transparent, plain text is not drawn): one frame each.
  const std::set<std::string> drawn_anyway = {"invalid-code.gif", "invalid-colors.gif",
                                              "overflow-codes.gif", "plain-text.gif"};
  int files = 0;
  for (const auto& entry : fs::directory_iterator(dir / "expected")) {
    if (entry.path().extension() != ".conf") continue;
    // Not const, because operator[] is used for keys that may be absent: it then gives an empty
    // string, which the delay check below reads as 0.
    auto conf = ReadConf(entry.path());
    const std::string input = conf["config.input"];
    SCOPED_TRACE(input);
    const Played got = Play((dir / input).string());
    ASSERT_EQ(got.open_result, 1);
    EXPECT_EQ(got.info.width, std::stoul(conf["config.width"]));
    EXPECT_EQ(got.info.height, std::stoul(conf["config.height"]));
    // The suite's files are expected to loop for ever, reported as 0, or to have no loop count,
    // reported as -1.
    EXPECT_EQ(got.info.loops, conf["config.loop-count"] == "infinite" ? 0 : -1);
    const std::vector<std::string> frames = SplitList(conf["config.frames"]);
    // These files have no expected pixels to compare with, so just their single frame is checked.
    // The continue also keeps them out of the count at the end.
    if (drawn_anyway.count(input)) {
      EXPECT_TRUE(frames.empty());
      EXPECT_EQ(got.frames.size(), 1u);
      continue;
    }
    // An ASSERT, because the loop below indexes both lists by the same number.
    ASSERT_EQ(got.frames.size(), frames.size());
    for (size_t i = 0; i < frames.size(); i++) {
      const auto rgba = ReadAll((dir / "expected" / conf[frames[i] + ".pixels"]).string());
      EXPECT_EQ(got.frames[i], FromRgba(rgba)) << frames[i];
      const std::string delay = conf[frames[i] + ".delay"];
      EXPECT_EQ(got.details[i].delay_cs, delay.empty() ? 0u : std::stoul(delay));
    }
    files++;
  }
  // Without a lower bound the test would pass on an empty folder, having compared nothing.
  EXPECT_GE(files, 20);
}

// ---- A plain compositor over giflib's images: whole-screen copies, the rules spelled out ----

std::vector<Pixels> ComposeWithGiflib(const std::string& path, bool* ok) {
  *ok = false;
  // Returns one whole screen per frame and tells through ok whether giflib could read the file; a
  // refused file and a file without frames would otherwise look the same. Being slow and simple is
  // fine here, as it copies the full screen for each image.
  std::vector<Pixels> frames;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) return frames;
  // Reads the whole file at once. On failure ok stays false and no frames are returned, but the
  // handle is still closed at the end.
  if (DGifSlurp(gif) == GIF_OK) {
    *ok = true;
    const int w = gif->SWidth, h = gif->SHeight;
    // Zero is a transparent pixel, so whatever no image paints stays transparent.
    Pixels screen(size_t(w) * h, 0);
    for (int i = 0; i < gif->ImageCount; i++) {
      const SavedImage& image = gif->SavedImages[i];
      const GifImageDesc& d = image.ImageDesc;
      GraphicsControlBlock gcb{};
      // The block is used further down just when this call succeeded. If the control block names
      // no transparent index, giflib sets TransparentColor to -1, which no raster byte can equal.
      const bool has_gcb = DGifSavedExtensionToGCB(gif, i, &gcb) == GIF_OK;
      // An image's own table goes before the global one. Both may be missing, which leaves map
      // null.
      const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
      // Taken before the image is drawn, since disposal to the previous state needs the pixels
      // that lay under it.
      const Pixels before = screen;
      for (int y = 0; y < d.Height; y++) {
        for (int x = 0; x < d.Width; x++) {
          const int sx = d.Left + x, sy = d.Top + y;
          const int index = image.RasterBits[size_t(y) * d.Width + x];
          // Offsets in a GIF are unsigned, so an image can leave the screen at the right and
          // bottom edges but not at the left or top.
          if (sx >= w || sy >= h || (has_gcb && index == gcb.TransparentColor)) continue;
          // Opaque black is the starting value, and it stays when there is no table or the index
          // lies beyond its end.
          uint32_t argb = 0xFF000000u;
          if (map && index < map->ColorCount) {
            const GifColorType c = map->Colors[index];
            argb |= uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | c.Blue;
          }
          screen[size_t(sy) * w + sx] = argb;
        }
      }
      // An image without a control block does not make a frame of its own: its pixels stay on the
      // screen and show up in the next frame that has one. The last image closes a frame in any
      // case. Images without, with and without a block therefore give two frames.
      const bool frame_ends = has_gcb || i + 1 == gif->ImageCount;
      if (frame_ends) frames.push_back(screen);
      // Disposal comes after the copy above, so a frame is seen as drawn and the cleared or
      // restored area appears in the frame that follows. It covers the image's whole rectangle,
      // clipped to the screen, including pixels the image left transparent.
      for (int y = d.Top; has_gcb && y < d.Top + d.Height && y < h; y++) {
        for (int x = d.Left; x < d.Left + d.Width && x < w; x++) {
          const size_t at = size_t(y) * w + x;
          if (gcb.DisposalMode == DISPOSE_BACKGROUND) screen[at] = 0;
          if (gcb.DisposalMode == DISPOSE_PREVIOUS) screen[at] = before[at];
        }
      }
    }
    // A file with a screen but no image counts as one empty frame.
    if (gif->ImageCount == 0 && w && h) frames.push_back(screen);
  }
  DGifCloseFile(gif, &error);
  return frames;
}

// The frames of the file in order as the plain compositor makes them, and each one's `changed`
// area holds all that changed; the number of frames (0 when giflib refuses the file).
size_t ExpectFramesOfGiflib(const std::string& path) {
  SCOPED_TRACE(path);
  bool ok = false;
  const std::vector<Pixels> want = ComposeWithGiflib(path, &ok);
  // A file giflib refuses gives nothing to compare with, so it is not checked and the caller does
  // not count it.
  if (!ok) return 0;
  const Played got = Play(path);
  EXPECT_EQ(got.frames.size(), want.size());
  // The difference is already reported; going on would index past the shorter list.
  if (got.frames.size() != want.size()) return want.size();
  for (size_t i = 0; i < want.size(); i++) {
    EXPECT_EQ(got.frames[i], want[i]) << "frame " << i;
    // The first frame has no frame before it to compare with.
    if (i == 0) continue;
    const GIFRect c = got.details[i].changed;
    for (size_t p = 0; p < want[i].size(); p++) {
      const uint32_t x = uint32_t(p % got.info.width), y = uint32_t(p / got.info.width);
      const bool inside = x >= c.left && x < c.left + c.width && y >= c.top && y < c.top + c.height;
      // The area may be larger than the real change; what is checked is that no pixel outside it
      // differs from the frame before. A player that redraws just this area would otherwise show
      // stale pixels.
      if (!inside && got.frames[i][p] != got.frames[i - 1][p]) {
        ADD_FAILURE() << "frame " << i << " changed outside its area at " << x << "," << y;
        // One report per frame is enough; a wrong area could otherwise print a line for each
        // pixel.
        break;
      }
    }
  }
  return want.size();
}

TEST(GifFrames, RealFilesMatchAPlainCompositorOverGiflib) {
  LUMORA_REQUIRE_TESTDATA();
  int animated = 0, compared = 0;
  for (const auto& e : fs::recursive_directory_iterator(TestDataDir() / "images/gif")) {
    if (e.path().extension() != ".gif") continue;
    const size_t frames = ExpectFramesOfGiflib(e.path().string());
    // The comparison adds 0 or 1. The sums are tested below so that missing files, or giflib
    // refusing them, cannot pass for success.
    animated += frames > 1;
    compared += frames > 0;
  }
  EXPECT_GE(compared, 20);
  EXPECT_GE(animated, 2);
}

// Frames mostly transparent, as optimising encoders write them: the few new pixels anywhere in
// a row (its ends, either side of every eighth column, runs and lone ones) are all drawn, and
// the frames' areas start at odd columns.
TEST(GifFrames, SparseNewPixelsInTransparentFramesAreAllDrawn) {
  // 37 is not a multiple of 8, so each row ends in a partial group of five columns.
  const uint16_t w = 37, h = 9;
  const uint8_t key = 3;
  GifWriter writer(w, h);
  writer.GlobalTable(GifTestPalette(4));
  GifImage first = Rect(0, 0, w, h);
  // The indices run 0, 1, 2 and so on, never the transparent 3, so the first frame paints the
  // entire screen.
  for (size_t i = 0; i < size_t{w} * h; i++) first.pixels.push_back(uint8_t(i % 3));
  writer.Control(1, 5).Image(first);
  // A fixed start gives the same pixels in each run, so a failure can be repeated.
  uint32_t seed = 7;
  // Left column and width of each frame. {3, 33} covers columns 3 to 35 and {1, 17} columns 1 to
  // 17, so both start and end inside the screen.
  for (const auto& [left, width] : {std::pair{0, 37}, {0, 37}, {3, 33}, {1, 17}, {0, 37}}) {
    GifImage frame = Rect(uint16_t(left), 0, uint16_t(width), h);
    frame.pixels.assign(size_t(width) * h, key);
    for (uint32_t y = 0; y < h; y++) {
      // Row y: a new pixel every (y + 1) * 3 columns or so, from a column of its own.
      for (uint32_t x = y % 9; x < uint32_t(width); x += (y + 1) * 3 + (seed >> 29)) {
        // The top three bits lengthen the step by 0 to 7: row 0 has gaps of 3 to 10 columns, row 8
        // gaps of 27 to 34.
        seed = seed * 1664525u + 1013904223u;
        // The top two bits give 0 to 3, and the remainder turns 3 into 0, so a new pixel never
        // gets the transparent index by chance.
        frame.pixels[y * uint32_t(width) + x] = uint8_t(seed >> 30) % 3;
      }
    }
    frame.pixels[size_t(width) - 1] = 0;  // the last column of the first row
    writer.Control(1, 5, key).Image(frame);
  }
  TempDir dir;
  WriteAll(dir.file("sparse.gif"), writer.Bytes());
  // The full first frame and the five sparse ones.
  EXPECT_EQ(ExpectFramesOfGiflib(dir.file("sparse.gif")), 6u);
}

TEST(GifFrames, WuffsAnimationPlaysTwiceMoreWithItsDelays) {
  LUMORA_REQUIRE_TESTDATA();
  const Played got = Play((TestDataDir() / "images/gif/wuffs/animated-red-blue.gif").string());
  ASSERT_EQ(got.open_result, 1);
  EXPECT_EQ(got.info.loops, 2);
  ASSERT_EQ(got.info.frame_count, 4u);
  const uint32_t delays[] = {10, 20, 30, 40};
  for (int i = 0; i < 4; i++) EXPECT_EQ(got.details[i].delay_cs, delays[i]);
  // The second frame covers just part of the screen and starts at an odd column, with an odd
  // width.
  EXPECT_EQ(got.details[1].area.left, 15u);
  EXPECT_EQ(got.details[1].area.width, 37u);
}

TEST(GifFrames, FramesOutOfTheScreenAreClipped) {
  LUMORA_REQUIRE_TESTDATA();
  // Four images reaching out of a 2 x 2 screen, without control blocks: one picture.
  const Played got =
      Play((TestDataDir() / "images/gif/wuffs/artificial-gif/frame-out-of-bounds.gif").string());
  ASSERT_EQ(got.frames.size(), 1u);
  const auto c = [](uint32_t rgb) { return 0xFF000000u | rgb; };
  // Index 1 of the first image lands at (1,0), 8 and 9 of the second on the bottom row; the
  // third and fourth lie wholly outside.
  EXPECT_EQ(got.frames[0], (Pixels{0, c(0x1100FF), c(0x0088FF), c(0x0099FF)}));
}

// ---- Disposal and transparency on files built here ----

// Screen 3 x 1: frame 0 paints it red; frame 1 paints x = 1 green (its disposal varies);
// frame 2 paints x = 2 blue.
std::vector<uint8_t> ThreeFrames(unsigned disposal1, int transparent1 = -1) {
  const std::vector<GifColor> colors = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {9, 9, 9}};
  GifImage all = Rect(0, 0, 3, 1);
  all.pixels = {0, 0, 0};
  // Its area takes in x = 0 as well as x = 1, so clearing or restoring the area shows at x = 0
  // even when that pixel was transparent in the image.
  GifImage middle = Rect(0, 0, 2, 1);
  middle.pixels = {3, 1};  // index 3 is transparent when asked
  // Lies outside the middle image's area, so in frame 2 the pixels at x = 0 and 1 show exactly
  // what the disposal of frame 1 left behind.
  GifImage right = Rect(2, 0, 1, 1);
  right.pixels = {2};
  return GifWriter(3, 1)
      .GlobalTable(colors)
      .Loop(0)
      .Control(1, 5)
      .Image(all)
      .Control(disposal1, 7, transparent1)
      .Image(middle)
      .Control(0, 9)
      .Image(right)
      .Bytes();
}

TEST(GifFrames, DisposalTable) {
  constexpr uint32_t R = 0xFFFF0000, G = 0xFF00FF00, B = 0xFF0000FF, K = 0xFF090909, T = 0;
  // What the screen holds after frames 1 and 2 for one disposal value. In the last case frame 1
  // leaves x = 0 red and paints x = 1 green; restoring its area makes x = 1 red again, and frame 2
  // adds the blue pixel.
  struct Case {
    unsigned disposal;
    int transparent;
    Pixels frame1, frame2;
  } cases[] = {
      {0, -1, {K, G, R}, {K, G, B}},  // unspecified: kept
      {1, -1, {K, G, R}, {K, G, B}},  // kept
      {2, -1, {K, G, R}, {T, T, B}},  // its area cleared to transparent
      {3, -1, {K, G, R}, {R, R, B}},  // its area as before it
      {5, -1, {K, G, R}, {K, G, B}},  // unknown values keep
      {1, 3, {R, G, R}, {R, G, B}},   // transparent pixels leave what lies under them
      {3, 3, {R, G, R}, {R, R, B}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "disposal " << c.disposal << " transparent " << c.transparent);
    const Played got = PlayBytes(ThreeFrames(c.disposal, c.transparent));
    ASSERT_EQ(got.frames.size(), 3u);
    EXPECT_EQ(got.frames[0], (Pixels{R, R, R}));
    EXPECT_EQ(got.frames[1], c.frame1);
    EXPECT_EQ(got.frames[2], c.frame2);
    // The value is reported as the file has it: 5 stays 5 although it is treated as "keep".
    EXPECT_EQ(got.details[1].disposal, static_cast<int32_t>(c.disposal));
  }
}

TEST(GifFrames, AnyOrderOfDecodingGivesTheSameFrames) {
  const auto bytes = ThreeFrames(3, 3);
  const Played in_order = PlayBytes(bytes);
  TempDir dir;
  WriteAll(dir.file("a.gif"), bytes);
  GIFAnimation* raw = nullptr;
  ASSERT_EQ(OpenGIFAnimation(dir.file("a.gif").c_str(), &raw), 1);
  Animation a(raw);
  // Filled with junk, because the first frame asked for is the last one: its result must not
  // depend on what the caller's buffer held.
  Pixels screen(3, 0x12345678);
  // Mixes steps back, steps forward and jumps in both directions, so a frame is asked for both
  // after its predecessor and after unrelated ones. Frame 1 is restored to what was there before,
  // which makes frame 2 depend on more than the last picture drawn.
  for (uint32_t i : {2u, 1u, 0u, 2u, 0u, 1u, 2u}) {
    GIFFrameInfo info{};
    // Twelve bytes are three pixels, the shortest row this screen allows.
    ASSERT_EQ(DecodeGIFFrame(a.get(), i, screen.data(), 12, &info), 1);
    EXPECT_EQ(screen, in_order.frames[i]) << i;
  }
  GIFFrameInfo info{};
  EXPECT_EQ(DecodeGIFFrame(a.get(), 3, screen.data(), 12, &info), 0);
  EXPECT_EQ(DecodeGIFFrame(a.get(), 0, screen.data(), 8, &info), 0);  // rows too short
  // Details can be had for a frame without decoding it; the delay of 9 belongs to the last control
  // block.
  EXPECT_EQ(GetGIFFrameInfo(a.get(), 2, &info), 1);
  EXPECT_EQ(info.delay_cs, 9u);
  EXPECT_EQ(GetGIFFrameInfo(a.get(), 3, &info), 0);
}

TEST(GifFrames, ImagesWithoutControlJoinTheFrameThatFollows) {
  const auto palette = GifTestPalette(4);
  GifImage left = Rect(0, 0, 1, 1), right = Rect(1, 0, 1, 1);
  left.pixels = {1};
  right.pixels = {2};
  const Played got = PlayBytes(GifWriter(2, 1)
                                   .GlobalTable(palette)
                                   .Image(left)
                                   .Control(0, 3)
                                   .Image(right)
                                   .Image(left)
                                   .Bytes());
  // The first image waits for the second, which has the control block, and both form frame 0 with
  // that block's delay of 3. The third has no block but is the last image, so it closes frame 1.
  ASSERT_EQ(got.frames.size(), 2u);
  EXPECT_EQ(got.frames[0], (Pixels{Argb(palette[1]), Argb(palette[2])}));
  EXPECT_EQ(got.details[0].delay_cs, 3u);
  // No loop block was written, which is reported as -1 and not as 0.
  EXPECT_EQ(got.info.loops, -1);
}

TEST(GifFrames, ColourTables) {
  const auto global = GifTestPalette(2), local = GifTestPalette(8);
  GifImage with_local = Rect(0, 0, 1, 1);
  // Index 5 exists in the local table but not in the global one with its two colours, so a decoder
  // using the wrong table would give black here.
  with_local.pixels = {5};
  with_local.local_table = local;
  GifImage beyond = Rect(1, 0, 1, 1);
  beyond.pixels = {3};  // beyond the 2 global colours: black
  GifImage none = Rect(0, 0, 1, 1);
  none.pixels = {1};
  const Played got = PlayBytes(
      GifWriter(2, 1).GlobalTable(global).Control(1, 0).Image(with_local).Image(beyond).Bytes());
  ASSERT_EQ(got.frames.size(), 2u);
  // The second image has no control block but ends the file, so frame 1 holds both pixels: the one
  // from the local table and the black one beside it.
  EXPECT_EQ(got.frames[1], (Pixels{Argb(local[5]), 0xFF000000u}));
  // Neither table: black, as the still decoder gives.
  const Played bare = PlayBytes(GifWriter(1, 1).Image(none).Bytes());
  ASSERT_EQ(bare.frames.size(), 1u);
  EXPECT_EQ(bare.frames[0], (Pixels{0xFF000000u}));
}

// ---- Bad input ----

TEST(GifFrames, BadFilesPlayWhatTheyHave) {
  const auto palette = GifTestPalette(4);
  GifImage dot = Rect(0, 0, 1, 1);
  dot.pixels = {1};
  // Its right edge is at 1 + 65535 = 65536, one more than 16 bits can hold, and just its first
  // pixel falls on the two-pixel screen.
  GifImage huge = Rect(1, 0, 65535, 1);  // far wider than the screen, off to the right
  huge.pixels.assign(65535, 2);
  {
    SCOPED_TRACE("a frame wider than the screen");
    const Played got = PlayBytes(GifWriter(2, 1)
                                     .GlobalTable(palette)
                                     .Control(1, 0)
                                     .Image(dot)
                                     .Control(1, 0)
                                     .Image(huge)
                                     .Bytes());
    ASSERT_EQ(got.frames.size(), 2u);
    EXPECT_EQ(got.frames[1], (Pixels{Argb(palette[1]), Argb(palette[2])}));
  }
  {
    SCOPED_TRACE("a loop block of the wrong size");
    std::vector<uint8_t> bad_loop = {0x21, 0xFF, 11};
    for (char ch : std::string("NETSCAPE2.0")) bad_loop.push_back(static_cast<uint8_t>(ch));
    // A loop sub-block should have three bytes; this one has two, then the terminator. The count
    // is ignored, and the image after it must still be found.
    bad_loop.insert(bad_loop.end(), {2, 1, 5, 0});
    const Played got =
        PlayBytes(GifWriter(1, 1).GlobalTable(palette).Raw(bad_loop).Image(dot).Bytes());
    EXPECT_EQ(got.info.loops, -1);
    EXPECT_EQ(got.frames.size(), 1u);
  }
  {
    SCOPED_TRACE("cut in the second frame's data");
    auto bytes = GifWriter(2, 1)
                     .GlobalTable(palette)
                     .Control(1, 0)
                     .Image(dot)
                     .Control(1, 0)
                     .Image(huge)
                     .Bytes();
    bytes.resize(bytes.size() - 200);
    const Played got = PlayBytes(bytes);
    // Opening already reports the cut, yet both frames remain playable: the first decodes with 1,
    // the second gives what it has with 202.
    EXPECT_EQ(got.open_result, 202);
    EXPECT_EQ(got.info.ends_early, 1);
    ASSERT_EQ(got.frames.size(), 2u);
    EXPECT_EQ(got.results, (std::vector<int>{1, 202}));
  }
  {
    SCOPED_TRACE(
        "not a GIF, a missing file, a screen over the pixel limit or its data, a cut screen");
    TempDir dir;
    // Starts as a non-null junk value, so the null checks below prove that a failed open writes
    // the pointer itself.
    GIFAnimation* a = reinterpret_cast<GIFAnimation*>(1);
    // Thirteen bytes, long enough for the header and screen, so it is the signature "88a" that
    // gets it refused.
    WriteAll(dir.file("x.gif"), {'G', 'I', 'F', '8', '8', 'a', 1, 0, 1, 0, 0, 0, 0});
    EXPECT_EQ(OpenGIFAnimation(dir.file("x.gif").c_str(), &a), 201);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(OpenGIFAnimation(dir.file("absent.gif").c_str(), &a), 100);
    // The limit outlives this test, so the old value is kept and put back below. 11 x 10 is 110
    // pixels, over the 100 allowed. The check between is an EXPECT, which does not return and so
    // cannot skip the restoring.
    const uint64_t before = lm_set_max_pixels(100);
    WriteAll(dir.file("big.gif"), GifWriter(11, 10).Bytes());
    EXPECT_EQ(OpenGIFAnimation(dir.file("big.gif").c_str(), &a), 101);
    lm_set_max_pixels(before);
    // 31 bytes claiming a screen of 16000 x 16000: refused before the caller's 1 GB screen.
    WriteAll(dir.file("bomb.gif"), GifBomb(16000, 16000));
    EXPECT_EQ(OpenGIFAnimation(dir.file("bomb.gif").c_str(), &a), 101);
    EXPECT_EQ(a, nullptr);
    // Ends after the screen's width: the signature is good, but the screen cannot be read, so the
    // result is 202 without an animation, unlike a cut in the image data.
    WriteAll(dir.file("cut.gif"), {'G', 'I', 'F', '8', '9', 'a', 1, 0});
    EXPECT_EQ(OpenGIFAnimation(dir.file("cut.gif").c_str(), &a), 202);
    EXPECT_EQ(a, nullptr);
  }
}

TEST(GifFrames, ManyTinyFramesAreIndexedAndTheLastDecodes) {
  const auto palette = GifTestPalette(2);
  GifImage dot = Rect(0, 0, 1, 1);
  dot.min_size = 2;
  // Ready-made data spares the writer from encoding the same single pixel 200000 times.
  dot.data = GifSubBlocks(LzwEncode({1}, 2));  // encoded once
  GifWriter writer(1, 1);
  writer.GlobalTable(palette);
  constexpr uint32_t kFrames = 200000;
  for (uint32_t i = 0; i < kFrames; i++) writer.Control(0, 1).Image(dot);
  TempDir dir;
  WriteAll(dir.file("many.gif"), writer.Bytes());
  GIFAnimation* raw = nullptr;
  ASSERT_EQ(OpenGIFAnimation(dir.file("many.gif").c_str(), &raw), 1);
  Animation a(raw);
  GIFAnimationInfo info{};
  GetGIFAnimationInfo(a.get(), &info);
  EXPECT_EQ(info.frame_count, kFrames);
  uint32_t pixel = 0;
  // Goes straight to the last frame without decoding those before it. The details pointer may be
  // null when the caller does not want them.
  EXPECT_EQ(DecodeGIFFrame(a.get(), kFrames - 1, &pixel, 4, nullptr), 1);
  EXPECT_EQ(pixel, Argb(palette[1]));
}

TEST(GifFrames, VersionAndExports) {
  // Compares the version compiled into the decoder with the one in the header this test was built
  // against.
  EXPECT_EQ(GIFFrameInterfaceVersion(), GIF_FRAME_INTERFACE_VERSION);
}

}  // namespace
