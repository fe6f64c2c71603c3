/*
 * Saves each frame of a GIF as a picture of its own, or prints one line with its size, frame
 * count, delays and looping. Both ways open the animation and pass the same check, which writes
 * the reason for a refusal to `err`. Frames are then decoded, named and saved one by one, and the
 * first failure ends the run, leaving the files already written.
 */
#include "tools/lumoraconv/gif_frames_out.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "image/gif_animation.h"
#include "image/jpeg_file.h"
#include "image/png_file.h"

namespace fs = std::filesystem;

namespace {

// Indexed by `format`, which must be 0 to 2. WriteFrame tests for the same numbers, so a change of
// order here must be made there too.
constexpr const char* kExtensions[] = {".bmp", ".jpg", ".png"};

// The animation, or a line on `err` saying why there is none.
bool Opened(const GifAnimation& gif, const std::string& input, std::ostream& err) {
  // A file that opens but holds no frame is refused as well.
  if (gif.IsOpen() && gif.FrameCount() > 0) return true;
  if (!GifFrameInterface())
    err << "lumoraconv: " << input << ": the frames of GIF files need libpicdecode.so\n";
  else
    err << "lumoraconv: " << input << ": not a GIF file that can be played (code "
        << gif.OpenResult() << ")\n";
  return false;
}

// Numbers count from 1 and are padded to four digits, so names sort in playing order: anim.gif at
// index 0 in format 2 gives anim_0001.png. From 10000 on they simply grow longer.
std::string FrameName(const std::string& input, const std::string& out_dir, uint32_t index,
                      int format) {
  char number[16];
  std::snprintf(number, sizeof number, "_%04u", index + 1);
  return (fs::path(out_dir) / (fs::path(input).stem().string() + number + kExtensions[format]))
      .string();
}

bool WriteFrame(const GifAnimation& gif, const std::string& path, int format,
                const TViewSettings& settings) {
  std::vector<uint8_t> alpha;
  // Transparency is collected for PNG alone. `block` is declared before `dib`, which is built on
  // its pointer, and so outlives it.
  DibSlot block(GifScreenToDib(gif.Screen(), gif.Info().width, gif.Info().height,
                               format == 2 ? &alpha : nullptr));
  if (!block) return false;
  const TDib dib(block.get(), false);
  if (format == 2) return WritePngFile(dib, path, alpha.data());
  if (format == 0) return dib.WriteFile(path);
  return WriteJpegFile(dib, path, {settings.JpegQuality, settings.ProgressiveJpeg}) == 1;
}

// Negative means no repeat, zero no end: -1 gives "plays once", 1 gives "repeats 1 time".
std::string LoopText(int32_t loops) {
  if (loops < 0) return "plays once";
  if (loops == 0) return "loops forever";
  return "repeats " + std::to_string(loops) + (loops == 1 ? " time" : " times");
}

}  // namespace

bool WriteGifFrames(const std::string& input, const std::string& out_dir, int format,
                    const TViewSettings& settings, std::ostream& err) {
  GifAnimation gif(input);
  if (!Opened(gif, input, err)) return false;
  for (uint32_t i = 0; i < gif.FrameCount(); i++) {
    // WriteFrame reads the screen of `gif`, so each frame must be saved before the next is
    // decoded.
    const int decoded = gif.Decode(i);
    if (decoded == 0 || decoded == 101) {
      err << "lumoraconv: " << input << ": frame " << i + 1 << " cannot be decoded\n";
      return false;
    }
    const std::string path = FrameName(input, out_dir, i, format);
    if (!WriteFrame(gif, path, format, settings)) {
      err << "lumoraconv: cannot write " << path << "\n";
      return false;
    }
  }
  // Only a warning: the frames were written, so the result is still true.
  if (gif.Info().ends_early) err << "lumoraconv: " << input << ": the file ends early\n";
  return true;
}

bool PrintGifSummary(const std::string& input, std::ostream& out, std::ostream& err) {
  GifAnimation gif(input);
  if (!Opened(gif, input, err)) return false;
  const GIFAnimationInfo& info = gif.Info();
  out << fs::path(input).filename().string() << ": " << info.width << "x" << info.height << ", "
      << info.frame_count << (info.frame_count == 1 ? " frame" : " frames") << ", delays ";
  // Runs of equal delays as "N ms x COUNT".
  for (uint32_t i = 0; i < info.frame_count;) {
    // Delays are in hundredths of a second: 10, 10, 20 print as "100 ms x 2, 200 ms". A run is at
    // least 1, so the loop always advances.
    const uint32_t delay = gif.Frame(i).delay_cs;
    uint32_t run = 1;
    while (i + run < info.frame_count && gif.Frame(i + run).delay_cs == delay) run++;
    out << (i ? ", " : "") << delay * 10 << " ms";
    if (run > 1) out << " x " << run;
    i += run;
  }
  out << ", " << LoopText(info.loops) << (info.ends_early ? ", ends early" : "") << "\n";
  return true;
}
