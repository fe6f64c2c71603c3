// Where an installed copy keeps its data: share/lumora/ of the prefix whose bin/ holds the
// program. A build folder or a portable copy has no such folder and keeps its files beside it.
#pragma once

#include <string>

// The data folder relative to the programs' folder (set by the build from the install layout).
#ifndef LUMORA_DATA_FROM_BIN
#define LUMORA_DATA_FROM_BIN "../share/lumora"
#endif

// The data folder of a program in `program_dir` (with or without a trailing '/'), ending with
// '/', when that folder exists; "" otherwise.
std::string InstalledDataDir(const std::string& program_dir);

// The file `name` beside the program when it is there, else the installed data folder's copy
// when that is there, else the path beside the program (for a message that names it).
std::string FindProgramFile(const std::string& program_dir, const std::string& name);
