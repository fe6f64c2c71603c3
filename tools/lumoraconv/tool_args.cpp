/*
 * Turns the command line into a ToolArgs and lays its options over the loaded settings.
 * ParseToolArgs lets CLI11 check single values and exclusions, then makes the checks that span
 * several options and converts texts into numbers. It returns an exit code when the program should
 * stop and nothing when it should go on. ApplySettingOptions runs later, once the settings are
 * loaded, and changes only the fields whose option was given.
 */
#include "tools/lumoraconv/tool_args.h"

#include <strings.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <sstream>

#ifndef LUMORA_VERSION
#define LUMORA_VERSION "0"
#endif

namespace {

// "250x300" into two numbers of 0..65535.
std::string CheckSize(const std::string& text) {
  unsigned w = 0, h = 0;
  char tail = 0;
  // The extra %c detects trailing text: "250x300" converts two items, "250x300a" three and "250"
  // one, and only two is accepted.
  if (std::sscanf(text.c_str(), "%ux%u%c", &w, &h, &tail) != 2 || w > 65535 || h > 65535)
    return "expected WIDTHxHEIGHT, each 0 to 65535";
  return "";
}

// "0-16,0-16,0-16" into six bounds of 0..255, each range ordered.
bool ParseBorder(const std::string& text, int out[6]) {
  int n = 0;
  char tail = 0;
  const int got = std::sscanf(text.c_str(), "%d-%d,%d-%d,%d-%d%n%c", &out[0], &out[1], &out[2],
                              &out[3], &out[4], &out[5], &n, &tail);
  // %n is not counted, so a clean text gives 6 and one with a trailing character 7.
  if (got != 6) return false;
  for (int i = 0; i < 6; i += 2) {
    // Checking low >= 0, high <= 255 and low <= high is enough to bound both numbers.
    if (out[i] < 0 || out[i + 1] > 255 || out[i] > out[i + 1]) return false;
  }
  return true;
}

// The position in this table is the type number FileTypeOfExtension returns, so reordering the
// rows changes the numbers. The second name is an alias: "jpg" and "jpeg" both give 3.
constexpr const char* kTypeNames[kFileTypeCount][2] = {
    {"pcd", nullptr}, {"dir", nullptr}, {"dxr", nullptr}, {"jpg", "jpeg"},  {"bmp", nullptr},
    {"dib", nullptr}, {"exe", nullptr}, {"gif", nullptr}, {"png", nullptr}, {"cst", nullptr},
    {"cxt", nullptr}, {"dcr", nullptr}, {"cct", nullptr}};

}  // namespace

int FileTypeOfExtension(const std::string& ext) {
  const char* e = ext.c_str();
  // The leading dot is optional and case is ignored, so ".JPEG", "jpeg" and "JPG" are the same
  // type. An empty extension matches no row and gives -1.
  if (*e == '.') ++e;
  for (int i = 0; i < kFileTypeCount; ++i) {
    for (const char* name : kTypeNames[i]) {
      if (name && strcasecmp(e, name) == 0) return i;
    }
  }
  return -1;
}

std::optional<int> ParseToolArgs(int argc, const char* const* argv, ToolArgs& args,
                                 std::ostream& out, std::ostream& err) {
  CLI::App app{
      "lumoraconv [options] -o OUTDIR INPUT...\n"
      "lumoraconv --list [--json] FILE...\n"
      "lumoraconv --frames [-f FORMAT] -o OUTDIR GIF...\n"
      "lumoraconv --thumbnail SIZE INPUT OUTPUT.png\n"
      "lumoraconv --sheet SIZE INPUT OUTPUT.png\n\n"
      "Converts still images (pcd, jpg, bmp, dib, gif, png), Director movies (dir, dxr, dcr),\n"
      "casts (cst, cxt, cct) and projectors (exe) to BMP, JPEG or PNG files in OUTDIR. A folder "
      "INPUT\n"
      "converts its files.",
      "lumoraconv"};
  app.set_version_flag("--version", std::string("lumoraconv ") + LUMORA_VERSION);
  // Format, filter, size and border are read as text first and converted after parsing, when it is
  // known that the command line is valid.
  std::string format = "jpeg";
  std::string min_size, border;
  app.add_option("INPUT", args.inputs, "files and folders to convert");
  auto* out_opt = app.add_option("-o,--output", args.output_dir, "output folder (OUTDIR)");
  app.add_option("-f,--format", format, "output format: bmp, jpeg or png (default jpeg)")
      ->check(CLI::IsMember({"bmp", "jpeg", "jpg", "png"}, CLI::ignore_case));
  app.add_flag("--cut", args.cut, "write only the image part of true-colour images");
  app.add_option("--resize", args.resize, "resize still images by PERCENT")
      ->check(CLI::Range(0, 999));
  std::string filter = "part";
  app.add_option("--filter", filter,
                 "how --resize computes pixels: part (the dialog's rule, default), area or\n"
                 "lanczos; with a filter, JPEG pictures are decoded smaller first")
      ->check(CLI::IsMember({"part", "area", "lanczos"}, CLI::ignore_case));
  app.add_option("--quality", args.quality, "JPEG quality 0 to 100")->check(CLI::Range(0, 100));
  app.add_flag("--progressive", args.progressive, "write progressive JPEG");
  app.add_option("--pcd-size", args.pcd_size, "Photo CD size: 0 768x512, 1 384x256, 2 192x128")
      ->check(CLI::Range(0, 2));
  app.add_option("--palette", args.palette,
                 "8-bit movie bitmaps that name no palette: 0 System - Mac, 1 System - Win;\n"
                 "2: paldata1.dat beside lumoraconv for every one without its own colours")
      ->check(CLI::Range(0, 2));
  // In a CLI11 validator an empty string means accepted and other text is the error message, which
  // is why CheckSize returns "" on success.
  app.add_option("--min-size", min_size,
                 "movie bitmaps must exceed WxH (default: the settings, 250x250)")
      ->check(CLI::Validator(CheckSize, "WxH"));
  // This option has no validator here; its text is checked by ParseBorder after the parse.
  app.add_option("--border", border, "background colour ranges RLO-RHI,GLO-GHI,BLO-BHI");
  app.add_option("--settings", args.settings_file, "settings file (default: the viewer's)");
  app.add_option("--type", args.type, "in folders, convert only files of this extension")
      ->check([](const std::string& t) {
        return FileTypeOfExtension(t) < 0
                   ? "unknown type (pcd dir dxr jpg bmp dib exe gif png cst cxt dcr cct)"
                   : "";
      });
  app.add_option("-j,--jobs", args.jobs, "files converted at once (default: cores)")
      ->check(CLI::Range(1, 1024));
  app.add_option("--max-pixels", args.max_pixels,
                 "refuse pictures of more pixels than N (default: the settings, 268435456)")
      ->check(CLI::PositiveNumber);
  app.add_option("--max-memory", args.max_memory,
                 "jobs wait while their pictures would hold more than MB megabytes at once\n"
                 "(default: half the physical memory; a picture alone always converts)")
      ->check(CLI::PositiveNumber);
  app.add_flag("--keep-partial", args.keep_partial,
               "write pictures whose data ends early as decoded (default: not converted)");
  app.add_flag("--keep-orientation", args.keep_orientation,
               "keep JPEG pixels as stored instead of turning them by their EXIF orientation");
  app.add_flag("-q,--quiet", args.quiet, "no progress and no summary");
  app.add_flag("--yes", args.yes, "answer yes to the overwrite question");
  auto* list_opt = app.add_flag(
      "--list", args.list, "list the movies of each INPUT (a GIF: its frames and delays) and exit");
  app.add_flag("--frames", args.frames,
               "write every frame of the GIF inputs as OUTDIR/NAME_0001.png ... (or -f's format)");
  // An exclusion works in both directions, so stating it on one of the two options is enough.
  list_opt->excludes(out_opt);
  app.add_flag("--json", args.json, "with --list: one JSON document per INPUT, one a line")
      ->needs(list_opt);
  app.add_option("--report", args.report_file,
                 "after converting, write every input with its outputs (or why it has none)\n"
                 "to this JSON file")
      ->excludes(list_opt);
  auto* thumb_opt =
      app.add_option("--thumbnail", args.thumbnail,
                     "write INPUT's picture (a movie's largest bitmap) to OUTPUT.png, at most\n"
                     "SIZE pixels on its longer side")
          ->check(CLI::Range(1, 4096));
  thumb_opt->excludes(out_opt);
  thumb_opt->excludes(list_opt);
  auto* sheet_opt =
      app.add_option("--sheet", args.sheet,
                     "write every bitmap member of INPUT (or the pictures of its folder) as a\n"
                     "grid of thumbnails of at most SIZE pixels, labelled, to OUTPUT.png")
          ->check(CLI::Range(16, 1024));
  sheet_opt->excludes(out_opt);
  sheet_opt->excludes(list_opt);
  sheet_opt->excludes(thumb_opt);
  try {
    app.parse(argc, argv);
    // The option takes SIZE itself, which leaves INPUT and OUTPUT.png as the two positional
    // arguments, in that order.
    if (args.thumbnail || args.sheet) {
      if (args.inputs.size() != 2)
        throw CLI::ValidationError(args.sheet ? "--sheet" : "--thumbnail",
                                   "takes SIZE INPUT OUTPUT.png");
    } else {
      // Only listing does without an output folder in this branch. The errors are thrown inside
      // the try so that they are printed the same way as the parser's own.
      if (!args.list && args.output_dir.empty()) throw CLI::RequiredError("-o");
      if (args.inputs.empty()) throw CLI::RequiredError("INPUT");
    }
  } catch (const CLI::ParseError& e) {
    // CLI11 also reports --help and --version by exception, with code 0. These end the program
    // successfully, and all other codes become kExitUsage.
    const int code = app.exit(e, out, err);
    return code == 0 ? kExitOk : kExitUsage;
  }
  // Counting the option tells an explicit "-f jpeg" from the default: the first stays JPEG for
  // frames, the second becomes PNG.
  if (args.frames && app.count("--format") == 0) format = "png";
  // The validator ignores case, so the comparison must too. After bmp and png only the two JPEG
  // spellings remain, and they fall through to 1.
  args.format = strcasecmp(format.c_str(), "bmp") == 0   ? 0
                : strcasecmp(format.c_str(), "png") == 0 ? 2
                                                         : 1;
  args.filter = strcasecmp(filter.c_str(), "area") == 0      ? kResizeArea
                : strcasecmp(filter.c_str(), "lanczos") == 0 ? kResizeLanczos
                                                             : kResizeByRate;
  if (!min_size.empty()) {
    int w = 0, h = 0;
    // CheckSize has already accepted the text, so both numbers are present and fit an int.
    std::sscanf(min_size.c_str(), "%dx%d", &w, &h);
    args.min_width = w;
    args.min_height = h;
  }
  if (!border.empty()) {
    int b[6];
    if (!ParseBorder(border, b)) {
      err << "--border: expected RLO-RHI,GLO-GHI,BLO-BHI with 0 <= LO <= HI <= 255\n";
      return kExitUsage;
    }
    // The order low, high for red, green and blue has to match the `bounds` array in
    // ApplySettingOptions, which pairs the values by index.
    for (int i = 0; i < 6; ++i) args.border[i] = b[i];
  }
  return std::nullopt;
}

TViewSettings ApplySettingOptions(const ToolArgs& args, TViewSettings s) {
  // The test asks whether the option was given, not whether it is non-zero, so --quality 0 takes
  // effect.
  if (args.quality) s.JpegQuality = *args.quality;
  // The flag can only switch progressive on; without it the value from the settings stays.
  if (args.progressive) s.ProgressiveJpeg = 1;
  if (args.pcd_size) s.PcdSize = *args.pcd_size;
  if (args.palette) s.UseDirPalette = *args.palette;
  if (args.min_width) s.DxrWidth = *args.min_width;
  if (args.min_height) s.DxrHeight = *args.min_height;
  int32_t* bounds[6] = {&s.PcdRLow, &s.PcdRHigh, &s.PcdGLow, &s.PcdGHigh, &s.PcdBLow, &s.PcdBHigh};
  for (int i = 0; i < 6; ++i) {
    // The optionals are checked one by one, and without --border all six ranges keep the values
    // from the settings.
    if (args.border[i]) *bounds[i] = *args.border[i];
  }
  return s;
}
