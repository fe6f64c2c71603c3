/*
 * Runs a batch on a background thread while the calling GUI thread stays in a nested event loop.
 * The job's names become tasks grouped by output, and workers hand texts and percentages back as
 * calls queued to an object of the GUI thread. The last queued call ends the loop, after which the
 * thread is joined and the locals it borrowed may go.
 */
#include "convert/gui/conversion_run.h"

#include <QEventLoop>
#include <QObject>
#include <memory>
#include <thread>

#include "convert/gui/box_relay.h"
#include "convert/gui/queued_call.h"
#include "convert/output_names.h"
#include "convert/parallel_run.h"

namespace {

// A worker's view of the report: texts always, the engine's own values only when one worker
// runs (with several, the run counts finished files).
class WorkerGauge : public ConversionGauge {
 public:
  WorkerGauge(QObject* gui, ConversionReport& report, bool forward_values)
      : gui_(gui), report_(report), forward_values_(forward_values) {}
  void SetGaugeValue(int percent) override {
    if (!forward_values_) return;
    // The report's address is copied because the queued call may run after this gauge is gone.
    ConversionReport* r = &report_;
    QueueCall(gui_, [r, percent] { r->Percent(percent); });
  }
  void SetGaugeText(const std::string& text) override {
    ConversionReport* r = &report_;
    QueueCall(gui_, [r, t = QString::fromStdString(text)] { r->Text(t); });
  }

 private:
  QObject* gui_;
  ConversionReport& report_;
  bool forward_values_;
};

PlannedTasks PlanJob(const ConversionJob& job) {
  std::vector<PlannedFile> planned;
  const int n = static_cast<int>(job.names.size());
  for (int k = 0; k < n; ++k) {
    const std::string& name = job.names[static_cast<size_t>(k)];
    planned.push_back(
        {JoinPath(job.options.InputDir, name), JoinPath(job.options.OutputDir, name), name, k});
  }
  return GroupByOutput(planned, job.options.OutputFormat);
}

}  // namespace

void RunConversionOnWorkers(const ConversionJob& job, ConversionReport& report,
                            std::atomic<int>& cancel) {
  const PlannedTasks tasks = PlanJob(job);
  const size_t workers = WorkerCount(job.jobs, tasks.size());
  const int n = static_cast<int>(job.names.size());
  // Calls for the GUI thread go to this object: those still queued when the run is over die
  // with it.
  QObject gui;
  std::atomic<int> done{0};
  ParallelHooks hooks;
  hooks.CancelRequested = &cancel;
  hooks.make_gauge = [&gui, &report, workers](size_t) {
    return std::make_unique<WorkerGauge>(&gui, report, workers == 1);
  };
  if (workers > 1) {
    hooks.file_done = [&gui, &report, &done, n](const PlannedFile&) {
      // The count is raised atomically since workers finish side by side; with 3 names the values
      // are 33, 66 and 100.
      const int percent = (++done) * 100 / n;
      ConversionReport* r = &report;
      QueueCall(&gui, [r, percent] { r->Percent(percent); });
    };
  }
  const BoxRelay relay;
  QEventLoop loop;
  std::thread run([&] {
    if (!tasks.empty()) RunInParallel(job.options, tasks, workers, hooks);
    // Queued, not called directly: a quit() before exec() has started would be lost and the loop
    // would wait forever. With no tasks this is the thread's whole work.
    QueueCall(&loop, [&loop] { loop.quit(); });
  });
  loop.exec();
  run.join();
}
