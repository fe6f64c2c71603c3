// lumoraconv --report: what a conversion made of every input, written as one JSON document once
// the run ends: the input's outputs (relative to the output folder), the messages shown while it
// was converted, and its status. Fed from the workers' threads: what happens on a thread belongs
// to the input that thread converts until it reports that input done.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/lumoraconv/tool_plan.h"

class RunReport {
 public:
  RunReport(const ToolPlan& plan, std::string output_dir);

  void Message(const std::string& line);
  void Written(const std::string& path);
  void Failed();
  // What this thread collected belongs to `file`.
  void Done(const ToolFile& file);

  // Writes the document to `path` (replacing it once complete); false when it cannot.
  bool Write(const std::string& path) const;

 private:
  struct Outcome {
    std::vector<std::string> outputs, messages;
    bool failed = false;
    bool done = false;
  };
  Outcome& Current();

  const std::string output_dir_;
  std::vector<std::string> inputs_;  // by the file's index in the run
  mutable std::mutex mutex_;
  std::map<std::thread::id, Outcome> pending_;
  std::vector<Outcome> outcomes_;
};
