/*
 * Turns the inputs of the command line into numbered files with their output paths, and tells
 * whether a run would write over its own inputs. PlanInputs checks each input in turn, lists
 * folders through FolderFiles and Offered, numbers the files and hands them to GroupByOutput.
 * PlanNeedsOverwriteQuestion works on that finished plan, so it has to come second.
 */
#include "tools/lumoraconv/tool_plan.h"

#include <strings.h>

#include <algorithm>
#include <filesystem>

#include "convert/output_file.h"
#include "convert/output_names.h"

namespace fs = std::filesystem;

namespace {

bool Offered(const std::string& name, int type, bool gif_available) {
  if (type >= 0) return NameMatchesFileType(name, type);
  for (int t = 0; t < kFileTypeCount; ++t) {
    // Without the GIF decoder, GIFs found in a folder are passed over quietly, while one named
    // directly is an error in PlanInputs.
    if (t == kGifFileType && !gif_available) continue;
    if (NameMatchesFileType(name, t)) return true;
  }
  return false;
}

std::vector<std::string> FolderFiles(const fs::path& folder, int type, bool gif_available) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(ec) && Offered(name, type, gif_available)) names.push_back(name);
  }
  // Directory order is unspecified, so names are sorted without regard to case; the second
  // comparison settles ties, putting A.bmp before a.bmp.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const int c = strcasecmp(a.c_str(), b.c_str());
    return c != 0 ? c < 0 : a < b;
  });
  return names;
}

}  // namespace

bool PlanInputs(const ToolArgs& args, const std::string& output_dir, bool gif_available,
                ToolPlan& plan, std::string& error) {
  const int type = args.type.empty() ? -1 : FileTypeOfExtension(args.type);
  std::vector<ToolFile> files;
  auto add = [&](const fs::path& path) {
    const std::string name = path.filename().string();
    files.push_back({path.string(), JoinPath(output_dir, name), name, 0});
  };
  for (const std::string& input : args.inputs) {
    std::error_code ec;
    const fs::path path = fs::absolute(input, ec).lexically_normal();
    if (fs::is_directory(path, ec)) {
      for (const std::string& name : FolderFiles(path, type, gif_available)) add(path / name);
    } else if (!fs::exists(path, ec)) {
      error = input + ": no such file or folder";
      return false;
    } else if (KindOfName(input) == InputKind::kNone) {
      error = input + ": not a file type lumoraconv converts";
      return false;
    } else if (KindOfName(input) == InputKind::kGif && !gif_available) {
      error = input + ": GIF files need libpicdecode.so, which was not found";
      return false;
    } else {
      add(path);
    }
  }
  plan = {};
  // Numbered in input order before grouping: a folder giving two files followed by a single file
  // yields 0, 1, 2 and a total of 3.
  for (ToolFile& f : files) f.index = plan.total++;
  plan.tasks = GroupByOutput(files, args.format);
  return true;
}

bool PlanNeedsOverwriteQuestion(const ToolPlan& plan, int format, const std::string& output_dir) {
  for (const auto& task : plan.tasks) {
    for (const ToolFile& f : task) {
      ConversionOptions o;
      o.OutputFormat = format;
      // Stays -1 for a name that matches none of the types tried below.
      o.FileType = -1;
      for (const int type : {4, 3, 8})  // the types an output format can overwrite
        if (NameMatchesFileType(f.shown, type)) o.FileType = type;
      o.InputDir = fs::path(f.in).parent_path().string();
      o.OutputDir = output_dir;
      if (OverwriteQuestionNeeded(o)) return true;
    }
  }
  return false;
}
