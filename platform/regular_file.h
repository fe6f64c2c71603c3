// Opening files for reading without waiting on what is not a plain file: a FIFO with no writer
// blocks an ordinary open, and a device never ends.
#pragma once

#include <cstdio>
#include <string>

// A read-only descriptor of a regular file, or -1 (missing, a folder, a FIFO, a device).
int OpenRegularFile(const std::string& path);

// The same as a stdio stream for binary reading, or nullptr.
std::FILE* OpenRegularFileStream(const std::string& path);

// A stdio stream for binary writing of a regular file, created or emptied; nullptr when the
// path names anything else (a FIFO would block the open, and removing a failed output must
// never remove a device).
std::FILE* CreateRegularFileStream(const std::string& path);
