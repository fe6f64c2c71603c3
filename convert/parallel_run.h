// A run over many files on several threads: files that write the same output are kept in one
// task, converted in order by one worker, so that the result is the one a single job gives.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "convert/engine.h"

struct PlannedFile {
  std::string in;     // full path
  std::string out;    // output folder + the input's name
  std::string shown;  // name in the progress text
  int index = 0;      // place among all files of the run, from 0
};
using PlannedTasks = std::vector<std::vector<PlannedFile>>;

// Groups the files by what they write (their picture file, or their movie folder), keeping the
// files' order inside each group and the groups in the order of their first file.
PlannedTasks GroupByOutput(const std::vector<PlannedFile>& files, int format);

// The job count rule: the requested number when above 0, else the machine's cores; at least 1
// and never more than there are tasks.
size_t WorkerCount(int requested_jobs, size_t tasks);

struct ParallelHooks {
  std::atomic<int>* CancelRequested = nullptr;
  // The gauge of one worker, made on that worker's thread; may return nullptr.
  std::function<std::unique_ptr<ConversionGauge>(size_t worker)> make_gauge;
  // Called on the worker's thread after each file.
  std::function<void(const PlannedFile&)> file_done;
};

// Converts the tasks on `workers` threads (the calling thread is one of them) until they are
// done or CancelRequested is set; the files in progress then finish. Returns the failures.
int RunInParallel(const ConversionOptions& options, const PlannedTasks& tasks, size_t workers,
                  const ParallelHooks& hooks);
