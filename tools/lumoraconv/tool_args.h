// Command-line options of lumoraconv and how they turn into the engine's options: the settings
// file is read first and every option given overrides its value.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "convert/engine.h"

struct ToolArgs {
  std::vector<std::string> inputs;
  std::string output_dir;
  bool list = false;             // --list: print the movies of the inputs (a GIF's frames)
  bool json = false;             // --list --json: as one JSON document per input
  std::string report_file;       // --report: what the conversion made of every input, as JSON
  bool frames = false;           // --frames: every frame of GIF inputs
  std::optional<int> thumbnail;  // --thumbnail SIZE: inputs are then INPUT and OUTPUT.png
  std::optional<int> sheet;      // --sheet SIZE: the same inputs, every member in a grid
  std::string settings_file;     // "" means the viewer's settings file
  std::string type;              // --type: narrows folder inputs to one extension
  int format = 1;                // 0 BMP, 1 JPEG (the dialog's default), 2 PNG
  bool cut = false;
  std::optional<int> resize;  // percent
  int filter = 0;             // --filter: kResizeByRate, kResizeArea or kResizeLanczos
  std::optional<int> quality;
  bool progressive = false;
  std::optional<int> pcd_size;
  std::optional<int> palette;
  std::optional<int> min_width, min_height;
  std::optional<int> border[6];        // RLO RHI GLO GHI BLO BHI
  int jobs = 0;                        // 0: one per core
  std::optional<uint64_t> max_pixels;  // --max-pixels: over the settings' "MaxPixels"
  std::optional<uint64_t> max_memory;  // --max-memory MB: what the jobs' pictures may hold
  bool keep_partial = false;           // --keep-partial: write pictures whose data ends early
  bool quiet = false;
  bool keep_orientation = false;
  bool yes = false;
};

// Exit statuses.
enum ToolExit { kExitOk = 0, kExitFailed = 1, kExitUsage = 2 };

// Parses argv. Returns std::nullopt to go on, or the exit status (help and version printed to
// `out` give 0, errors printed to `err` give 2).
std::optional<int> ParseToolArgs(int argc, const char* const* argv, ToolArgs& args,
                                 std::ostream& out, std::ostream& err);

// The settings read from the file with the options applied over them.
TViewSettings ApplySettingOptions(const ToolArgs& args, TViewSettings settings);

// The file type index (see kFileTypeCount) of a --type extension ("jpg", ".BMP", ...), -1 when
// unknown.
int FileTypeOfExtension(const std::string& ext);
