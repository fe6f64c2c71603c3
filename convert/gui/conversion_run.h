// A conversion run of the dialog on worker threads: what the dialog asks for and what the run
// reports back, on the GUI thread, while that thread goes on with its events.
#pragma once

#include <QString>
#include <atomic>
#include <string>
#include <vector>

#include "convert/engine.h"

// What the dialog asks of a run.
struct ConversionJob {
  ConversionOptions options;
  std::vector<std::string> names;  // the chosen files of the input folder, in list order
  int jobs = 0;                    // worker threads; 0: the machine's cores
};

// What a run reports; called on the GUI thread.
class ConversionReport {
 public:
  virtual ~ConversionReport() = default;
  virtual void Percent(int percent) = 0;
  virtual void Text(const QString& text) = 0;
};

// Converts `job` on worker threads and returns when they are done; meanwhile the GUI thread's
// events are processed, and the workers' message boxes are shown there one at a time. Setting
// `cancel` stops the run once the files in progress are done.
void RunConversionOnWorkers(const ConversionJob& job, ConversionReport& report,
                            std::atomic<int>& cancel);
