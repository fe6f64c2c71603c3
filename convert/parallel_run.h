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
  // Bytes of picture blocks the workers may hold at once (see MemoryBudget); 0: half the
  // physical memory.
  size_t memory_budget = 0;
};

struct ParallelOutcome {
  int failures = 0;
  int partials = 0;       // still images skipped because their data ends early
  size_t peak_bytes = 0;  // the most the workers' blocks held at once
};

// Converts the tasks on `workers` threads (the calling thread is one of them) until they are
// done or CancelRequested is set; the files in progress then finish.
ParallelOutcome RunInParallel(const ConversionOptions& options, const PlannedTasks& tasks,
                              size_t workers, const ParallelHooks& hooks);
