// Opening files for reading without waiting on what is not a plain file (see open_file.h),
// as a descriptor or as a stdio stream.
#pragma once

#include <cstdio>
#include <string>

// A read-only descriptor of a regular file, or -1 (missing, a folder, a FIFO, a device).
int OpenRegularFile(const std::string& path);

// The same as a stdio stream for binary reading, or nullptr.
std::FILE* OpenRegularFileStream(const std::string& path);
