// lumoraconv: the batch converter's engine for scripts, with parallel jobs and a cancel by Ctrl+C.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "convert/engine.h"
#include "convert/thumbnail.h"
#include "image/file_kind.h"
#include "image/gif_library.h"
#include "movie/movie_listing.h"
#include "platform/message_box.h"
#include "platform/pixel_limit.h"
#include "settings/ini_path.h"
#include "settings/max_pixels.h"
#include "sheet/sheet_picture.h"
#include "tools/lumoraconv/gif_frames_out.h"
#include "tools/lumoraconv/json_listing.h"
#include "tools/lumoraconv/progress_line.h"
#include "tools/lumoraconv/run_report.h"
#include "tools/lumoraconv/tool_args.h"
#include "tools/lumoraconv/tool_plan.h"

namespace fs = std::filesystem;

namespace {

// Set in the signal handler, passed to the run through hooks.CancelRequested, and read once more
// by Convert for the summary and the exit status.
std::atomic<int> g_cancel{0};

// The first Ctrl+C (or SIGTERM) lets the current files finish; a second one ends at once.
void OnInterrupt(int sig) {
  g_cancel.store(1);
  // Only the signal that arrived goes back to its default action, so a first SIGTERM after a
  // Ctrl+C is still caught here.
  std::signal(sig, SIG_DFL);
}

// The link names the running executable whatever the working directory or argv[0] is. If it cannot
// be read, the current directory stands in.
std::string ProgramDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string(".") : exe.parent_path().string();
}

// ShowMessage gets this through an untyped pointer, so the object has to live as long as it is
// registered. The report is null unless Convert was given --report.
struct MessageContext {
  ProgressLine* progress;
  bool yes;
  RunReport* report = nullptr;
};

// Boxes become "caption: text" lines. Questions show their answers: --yes answers them, a
// terminal on standard input is asked, anything else gets the default No.
int ShowMessage(void* context, const char* text, const char* caption, unsigned flags) {
  auto* c = static_cast<MessageContext*>(context);
  const std::string line = *caption ? std::string(caption) + ": " + text : std::string(text);
  if (c->report) c->report->Message(line);
  // The low four bits carry the button set; the higher flag bits are masked off so they cannot
  // spoil the comparison.
  const unsigned buttons = flags & 0xF;
  if (buttons != LM_MB_YESNO && buttons != LM_MB_YESNOCANCEL) {
    c->progress->Line(line);
    return LM_IDOK;
  }
  const std::string question = line + " [y/N]";
  // --yes is tested first, so it also answers on a terminal. Without a terminal standard input is
  // not read at all, which leaves piped data alone.
  if (c->yes || !isatty(STDIN_FILENO)) {
    c->progress->Line(question + (c->yes ? " y" : " n"));
    return c->yes ? LM_IDYES : LM_IDNO;
  }
  const std::string answer = c->progress->Ask(question);
  // Only the first character counts: "yes" and "Y" agree, while an empty line, the end of input or
  // a leading space means No.
  return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y') ? LM_IDYES : LM_IDNO;
}

struct RunTotals {
  // Atomic because gauges on different threads may count files at the same time.
  std::atomic<int> written{0};
};

// Gauges are separate objects that share one progress line, one total and one report. No lock is
// needed here: the first and last lock themselves and the total is atomic.
class ToolGauge : public ConversionGauge {
 public:
  ToolGauge(ProgressLine& progress, RunTotals& totals, RunReport* report)
      : progress_(progress), totals_(totals), report_(report) {}
  // Progress inside a file is dropped, since the bar counts finished files.
  void SetGaugeValue(int) override {}
  void SetGaugeText(const std::string& text) override { progress_.SetText(text); }
  void FileFailed(const std::string& path) override {
    progress_.Line("lumoraconv: not converted: " + path);
    if (report_) report_->Failed();
  }
  void FileWritten(const std::string& path) override {
    ++totals_.written;
    if (report_) report_->Written(path);
  }
  void FilePartial(const std::string& path) override {
    const std::string line = "lumoraconv: not converted, data ends early: " + path;
    progress_.Line(line);
    // Failed() sets the same flag as for any other failure, so the message is what tells the
    // report's reader that the data ended early.
    if (report_) {
      report_->Message(line);
      report_->Failed();
    }
  }

 private:
  ProgressLine& progress_;
  RunTotals& totals_;
  RunReport* report_;
};

// The settings file: --settings, or the viewer's (beside lumora32 in this folder, or where the
// viewer keeps it instead). "" after the message when a named file does not exist.
std::string SettingsFile(const ToolArgs& args, const std::string& program_dir) {
  // Only a file named with --settings is checked for existence; the viewer's path is returned as
  // computed.
  if (args.settings_file.empty()) {
    return ComputeIniFilePath((fs::path(program_dir) / "lumora32").string(),
                              std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  }
  if (fs::is_regular_file(args.settings_file)) return args.settings_file;
  std::cerr << "lumoraconv: --settings " << args.settings_file << ": no such file\n";
  return "";
}

// A file manager's thumbnail, or the sheet of every member: no progress, messages as lines on
// stderr, status 1 and no file when the input has no picture.
int Thumbnail(const ToolArgs& args) {
  const std::string program_dir = ProgramDir();
  // Only a GIF or a folder's sheet needs the GIF library; a file manager starts this often.
  if (args.sheet || FileKindOf(args.inputs[0]) == FileKind::kGif) LoadGifLibrary(program_dir);
  const std::string ini = SettingsFile(args, program_dir);
  if (ini.empty()) return kExitUsage;
  // The pixel limit is set before the picture is read, so that it covers this input. A value from
  // the command line wins over the settings.
  lm_set_max_pixels(args.max_pixels.value_or(LoadMaxPixels(ini)));
  ThumbnailOptions options;
  options.Settings = ApplySettingOptions(args, LoadViewSettings(ini));
  options.ProgramDir = program_dir;
  // With the bar off this object only prints message lines, so the total of 1 has no effect.
  ProgressLine lines(1, false);
  MessageContext context{&lines, false};
  lm_set_message_handler(&ShowMessage, &context, nullptr);
  // ParseToolArgs lets this mode through only with exactly two inputs, so both indexes exist. The
  // two writers report success differently: the sheet with 0, the thumbnail with true.
  const bool ok = args.sheet
                      ? WriteSheetPicture(args.inputs[0], static_cast<uint32_t>(*args.sheet),
                                          args.inputs[1], options, GifLibraryLoaded) == 0
                      : WriteThumbnail(args.inputs[0], static_cast<uint32_t>(*args.thumbnail),
                                       args.inputs[1], options);
  lm_set_message_handler(nullptr, nullptr, nullptr);
  if (!ok)
    std::cerr << "lumoraconv: no " << (args.sheet ? "sheet" : "thumbnail") << " for "
              << args.inputs[0] << "\n";
  return ok ? kExitOk : kExitFailed;
}

// --list: the text listing of each input (a GIF's frames and delays), or one JSON document
// each with --json.
int List(const ToolArgs& args) {
  LoadGifLibrary(ProgramDir());
  ProgressLine lines(1, false);
  MessageContext context{&lines, false};
  lm_set_message_handler(&ShowMessage, &context, nullptr);
  ListingOptions options;
  // The settings are read only for JSON, because only that listing predicts output names and needs
  // the size filter and format.
  if (args.json) {
    const std::string ini = SettingsFile(args, ProgramDir());
    if (ini.empty()) return kExitUsage;
    const TViewSettings s = ApplySettingOptions(args, LoadViewSettings(ini));
    options.convert_filter = {static_cast<uint16_t>(s.DxrWidth),
                              static_cast<uint16_t>(s.DxrHeight)};
    options.format = args.format;
  }
  bool ok = true;
  // The call stands to the left of "&& ok" so that it runs for every input; the other way round,
  // the first failure would stop the listing of the rest.
  for (const std::string& input : args.inputs) {
    if (args.json)
      ok = WriteJsonListing(input, options, std::cout) && ok;
    else if (FileKindOf(input) == FileKind::kGif)
      ok = PrintGifSummary(input, std::cout, std::cerr) && ok;
    else
      ok = PrintMovieListing(input, std::cout) == 0 && ok;
  }
  lm_set_message_handler(nullptr, nullptr, nullptr);
  return ok ? kExitOk : kExitFailed;
}

int Convert(const ToolArgs& args) {
  const std::string program_dir = ProgramDir();
  LoadGifLibrary(program_dir);
  const std::string ini = SettingsFile(args, program_dir);
  if (ini.empty()) return kExitUsage;
  std::error_code ec;
  // The path is made absolute and normalised as text, which works before the folder exists.
  // RunReport later compares output paths with it as text too.
  const std::string out_dir = fs::absolute(args.output_dir, ec).lexically_normal().string();
  ToolPlan plan;
  std::string error;
  if (!PlanInputs(args, out_dir, GifLibraryLoaded, plan, error)) {
    std::cerr << "lumoraconv: " << error << "\n";
    return kExitUsage;
  }
  lm_set_max_pixels(args.max_pixels.value_or(LoadMaxPixels(ini)));
  ConversionOptions options;
  options.Settings = ApplySettingOptions(args, LoadViewSettings(ini));
  options.OutputFormat = args.format;
  // ResizeOn carries whether --resize was given: --resize 50 yields 1 and 50, and without the
  // option the pair is 0 and 100.
  options.CutImage = args.cut ? 1 : 0;
  options.ResizeOn = args.resize ? 1 : 0;
  options.ResizeRate = args.resize.value_or(100);
  options.ResizeFilter = args.filter;
  options.KeepOrientation = args.keep_orientation;
  options.KeepPartial = args.keep_partial;
  options.OutputDir = out_dir;
  options.ProgramDir = program_dir;

  ProgressLine progress(plan.total, !args.quiet && isatty(STDERR_FILENO));
  std::unique_ptr<RunReport> report;
  if (!args.report_file.empty()) report = std::make_unique<RunReport>(plan, out_dir);
  MessageContext context{&progress, args.yes, report.get()};
  lm_set_message_handler(&ShowMessage, &context, nullptr);
  // This comes before the folder is created and the signals are caught, so a No returns without
  // making the folder, and Ctrl+C at the question ends the program at once.
  if (PlanNeedsOverwriteQuestion(plan, args.format, out_dir) && !AskOverwrite()) {
    lm_set_message_handler(nullptr, nullptr, nullptr);
    return kExitFailed;
  }
  fs::create_directories(out_dir, ec);
  // The error code of the creation is not consulted; what counts is that a folder is there now,
  // whether new or old.
  if (!fs::is_directory(out_dir)) {
    std::cerr << "lumoraconv: cannot create " << out_dir << "\n";
    return kExitFailed;
  }
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
  RunTotals totals;
  ParallelHooks hooks;
  hooks.CancelRequested = &g_cancel;
  // The lambdas capture locals by reference, so progress, totals and report must stay alive until
  // RunInParallel returns.
  hooks.make_gauge = [&](size_t) {
    return std::make_unique<ToolGauge>(progress, totals, report.get());
  };
  // Done has to be called on the thread that converted the file, because RunReport finds the
  // collected messages and outputs by thread id.
  hooks.file_done = [&](const PlannedFile& f) {
    if (report) report->Done(f);
    progress.FileDone();
  };
  // With 8 cores and 3 workers each resize gets 8 / 3 = 2 threads. hardware_concurrency may return
  // 0 when it does not know, and the maximum turns that into 1. The division needs at least one
  // worker.
  const size_t workers = WorkerCount(args.jobs, plan.tasks.size());
  // Cores the workers leave free go to the resize of each picture.
  options.ResizeThreads = std::max(1u, std::thread::hardware_concurrency() / unsigned(workers));
  // The shift turns megabytes into bytes: 512 becomes 536870912.
  if (args.max_memory) hooks.memory_budget = static_cast<size_t>(*args.max_memory) << 20;
  const ParallelOutcome outcome = RunInParallel(options, plan.tasks, workers, hooks);
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  progress.Finish();
  lm_set_message_handler(nullptr, nullptr, nullptr);
  const bool cancelled = g_cancel.load() != 0;
  // The report is written after a cancelled run too, with the inputs that were never finished
  // marked as not reached.
  if (report && !report->Write(args.report_file)) {
    std::cerr << "lumoraconv: cannot write the report " << args.report_file << "\n";
    return kExitFailed;
  }
  if (!args.quiet) {
    std::cerr << "lumoraconv: " << totals.written.load() << " converted, " << outcome.partials
              << " skipped as partial, " << outcome.failures << " failed"
              << (cancelled ? ", cancelled" : "") << "\n";
  }
  // Partial files and a cancel also give the failure status, even when other files were converted.
  const bool all = outcome.failures == 0 && outcome.partials == 0 && !cancelled;
  return all ? kExitOk : kExitFailed;
}

// --frames: each input's frames, one after another.
int Frames(const ToolArgs& args) {
  const std::string program_dir = ProgramDir();
  LoadGifLibrary(program_dir);
  const std::string ini = SettingsFile(args, program_dir);
  if (ini.empty()) return kExitUsage;
  lm_set_max_pixels(args.max_pixels.value_or(LoadMaxPixels(ini)));
  const TViewSettings settings = ApplySettingOptions(args, LoadViewSettings(ini));
  std::error_code ec;
  fs::create_directories(args.output_dir, ec);
  if (!fs::is_directory(args.output_dir)) {
    std::cerr << "lumoraconv: cannot create " << args.output_dir << "\n";
    return kExitFailed;
  }
  ProgressLine lines(1, false);
  MessageContext context{&lines, args.yes};
  lm_set_message_handler(&ShowMessage, &context, nullptr);
  int failures = 0;
  // Each failure adds one and the loop goes on, so one bad GIF does not keep the next from being
  // written.
  for (const std::string& input : args.inputs)
    failures += !WriteGifFrames(input, args.output_dir, args.format, settings, std::cerr);
  lm_set_message_handler(nullptr, nullptr, nullptr);
  return failures ? kExitFailed : kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  ToolArgs args;
  if (auto code = ParseToolArgs(argc, argv, args, std::cout, std::cerr)) return *code;
  // The order settles combinations the parser lets through: --list together with --frames only
  // lists.
  if (args.thumbnail || args.sheet) return Thumbnail(args);
  if (args.list) return List(args);
  if (args.frames) return Frames(args);
  return Convert(args);
}
