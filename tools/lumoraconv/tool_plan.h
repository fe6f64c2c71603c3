// The work of one lumoraconv run: its inputs expanded to files, grouped so that files that
// write the same output are converted one after another by the same worker.
#pragma once

#include <string>
#include <vector>

#include "convert/parallel_run.h"
#include "tools/lumoraconv/tool_args.h"

using ToolFile = PlannedFile;

struct ToolPlan {
  PlannedTasks tasks;  // each task's files run in order, on one worker
  int total = 0;
};

// Expands files and folders (a folder gives its files of the offered types, sorted by name, or
// only those of --type). False with `error` set for a missing input or an unsupported file.
bool PlanInputs(const ToolArgs& args, const std::string& output_dir, bool gif_available,
                ToolPlan& plan, std::string& error);

// True when some input would be overwritten by its own output (same folder, same type).
bool PlanNeedsOverwriteQuestion(const ToolPlan& plan, int format, const std::string& output_dir);
