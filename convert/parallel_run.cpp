/*
 * Spreads a run's files over several threads without letting two of them write the same output.
 * Files are first grouped by output key, then each worker repeatedly claims a whole group from a
 * shared counter and converts it with its own engine. The workers share one memory budget through
 * per-thread gates, and their counts are summed once all have joined.
 */
#include "convert/parallel_run.h"

#include <map>
#include <thread>

#include "convert/memory_budget.h"
#include "convert/output_file.h"
#include "convert/output_names.h"

namespace {

// Names what a file will write. With BMP output, "o/a.gif" and "o/a.png" both give "o/a.bmp" and
// so share a task.
std::string OutputKey(const PlannedFile& f, int format) {
  const InputKind kind = KindOfName(f.in);
  if (kind == InputKind::kMovie || kind == InputKind::kProjector) return StripExtension(f.out);
  return ReplaceExtension(f.out, OutputExtension(format));
}

bool IsCancelled(const ParallelHooks& hooks) {
  return hooks.CancelRequested && hooks.CancelRequested->load() != 0;
}

}  // namespace

PlannedTasks GroupByOutput(const std::vector<PlannedFile>& files, int format) {
  PlannedTasks tasks;
  std::map<std::string, size_t> task_of;
  for (const PlannedFile& f : files) {
    // A new key takes the index of the task appended next; a known key returns its earlier index.
    const auto [it, fresh] = task_of.emplace(OutputKey(f, format), tasks.size());
    if (fresh) tasks.emplace_back();
    tasks[it->second].push_back(f);
  }
  return tasks;
}

size_t WorkerCount(int requested_jobs, size_t tasks) {
  const int jobs =
      requested_jobs > 0 ? requested_jobs : static_cast<int>(std::thread::hardware_concurrency());
  // hardware_concurrency may return 0, hence the lower bound of 1. Eight jobs for three tasks give
  // 3.
  return std::min<size_t>(static_cast<size_t>(std::max(jobs, 1)), std::max<size_t>(tasks, 1));
}

ParallelOutcome RunInParallel(const ConversionOptions& options, const PlannedTasks& tasks,
                              size_t workers, const ParallelHooks& hooks) {
  std::atomic<size_t> next{0};
  std::atomic<int> failures{0}, finished{0}, partials{0};
  int total = 0;
  for (const auto& task : tasks) total += static_cast<int>(task.size());
  // Kept past the run when a block outlives it, so that its release still finds the budget.
  auto* budget =
      new MemoryBudget(hooks.memory_budget ? hooks.memory_budget : DefaultMemoryBudget(), workers);
  auto work = [&](size_t worker) {
    const LmBlockGate* previous = lm_block_set_thread_gate(budget->Gate(worker));
    std::unique_ptr<ConversionGauge> gauge = hooks.make_gauge ? hooks.make_gauge(worker) : nullptr;
    ConversionHooks engine_hooks;
    engine_hooks.gauge = gauge.get();
    engine_hooks.CancelRequested = hooks.CancelRequested;
    ConversionEngine engine(options, engine_hooks);
    // The atomic increment hands each index to one worker only.
    for (size_t t = next++; t < tasks.size() && !IsCancelled(hooks); t = next++) {
      for (const PlannedFile& f : tasks[t]) {
        if (IsCancelled(hooks)) break;
        // With one worker this is the file's place; with several the text counts finished
        // files, as the gauge does, rather than running ahead of it.
        const int place = workers == 1 ? f.index : finished.load();
        engine.ConvertFile(f.in, f.out, f.shown, place, total);
        ++finished;
        if (hooks.file_done) hooks.file_done(f);
      }
    }
    failures += engine.Failures();
    partials += engine.Partials();
    // Worker 0 runs on the caller's thread, which must get its own gate back.
    lm_block_set_thread_gate(previous);
  };
  std::vector<std::thread> threads;
  for (size_t i = 1; i < workers; ++i) threads.emplace_back(work, i);
  work(0);
  // The workers use this function's locals by reference, so they must end before it returns.
  for (auto& t : threads) t.join();
  const ParallelOutcome outcome{failures.load(), partials.load(), budget->Peak()};
  if (budget->Held() == 0) delete budget;
  return outcome;
}
