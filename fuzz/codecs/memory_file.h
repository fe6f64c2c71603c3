// A file in memory with a path, for fuzzing readers that take a path: the input is written to
// a memfd and handed over as /proc/self/fd/N.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Replaces the content of this process's memory file; returns its path.
std::string PutInMemoryFile(const uint8_t* data, size_t size);
// A path for output, in a private temporary folder (writers rename a finished file over it).
std::string OutputMemoryFile();
// Answers every message box with OK, silently.
void SilenceMessageBoxes();
