/*
 * Collects what happens to each input during a run and writes it as one JSON file. Events gather
 * in a pending Outcome for the calling thread, and Done moves that to the slot of the file's
 * index. The document therefore follows the order of the plan, not the order in which files
 * finish.
 */
#include "tools/lumoraconv/run_report.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/lumoraconv/json_text.h"

namespace fs = std::filesystem;

namespace {

std::string JsonList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    out += JsonString(items[i]);
  }
  return out + "]";
}

}  // namespace

RunReport::RunReport(const ToolPlan& plan, std::string output_dir)
    : output_dir_(std::move(output_dir)),
      inputs_(static_cast<size_t>(plan.total)),
      outcomes_(static_cast<size_t>(plan.total)) {
  for (const auto& task : plan.tasks)
    for (const ToolFile& f : task) inputs_[static_cast<size_t>(f.index)] = f.in;
}

// The caller must hold mutex_. The lookup creates an empty Outcome when there is none, so a file
// without events can still be closed by Done.
RunReport::Outcome& RunReport::Current() {
  return pending_[std::this_thread::get_id()];
}

void RunReport::Message(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  Current().messages.push_back(line);
}

void RunReport::Written(const std::string& path) {
  const std::string rel = fs::path(path).lexically_relative(output_dir_).string();
  std::lock_guard<std::mutex> lock(mutex_);
  // A path outside the output folder stays whole: under /out, /out/a/b.png becomes a/b.png, but
  // /tmp/x.png would start with ".." and is kept.
  Current().outputs.push_back(rel.empty() || rel.rfind("..", 0) == 0 ? path : rel);
}

void RunReport::Failed() {
  std::lock_guard<std::mutex> lock(mutex_);
  Current().failed = true;
}

void RunReport::Done(const ToolFile& file) {
  std::lock_guard<std::mutex> lock(mutex_);
  Outcome& outcome = outcomes_.at(static_cast<size_t>(file.index));
  outcome = std::move(Current());
  // Set after the move, which would otherwise overwrite it. The erase then gives the thread's next
  // file an empty start.
  outcome.done = true;
  pending_.erase(std::this_thread::get_id());
}

bool RunReport::Write(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // The temporary file lies beside the target, so the rename stays on one file system and readers
  // do not see a half-written report.
  const std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << "{\"output_dir\":" << JsonString(output_dir_) << ",\"inputs\":[";
    for (size_t i = 0; i < outcomes_.size(); ++i) {
      const Outcome& o = outcomes_[i];
      // The first match wins: an input that wrote some outputs and then failed is "failed".
      const char* status = !o.done             ? "not reached"
                           : o.failed          ? "failed"
                           : o.outputs.empty() ? "nothing to convert"
                                               : "converted";
      out << (i ? ",\n" : "\n") << "{\"file\":" << JsonString(inputs_[i]) << ",\"status\":\""
          << status << "\",\"outputs\":" << JsonList(o.outputs)
          << ",\"messages\":" << JsonList(o.messages) << "}";
    }
    out << "\n]}\n";
    // Flushing first brings out errors of buffered writes, such as a full disk, before the stream
    // is tested.
    out.flush();
    if (!out) {
      std::remove(temp.c_str());
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temp, path, ec);
  return !ec;
}
