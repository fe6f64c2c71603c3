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

// The user's folder for what an installed copy cannot keep beside itself, ending with '/':
// $XDG_CONFIG_HOME/lumora/ (when that is an absolute path), else $HOME/.config/lumora/; "" when
// neither is set.
std::string UserDataDir();

// The file `name` beside the program when it is there; for an installed program then the
// user's copy (UserDataDir) and the installed data folder's copy, the first that is there;
// else the path beside the program (for a message that names it).
std::string FindProgramFile(const std::string& program_dir, const std::string& name);

// Where the program writes its file `name`: beside the program, unless the program is installed
// and no writable file of that name lies beside it; then in UserDataDir(), made when missing.
std::string ProgramFileForWriting(const std::string& program_dir, const std::string& name);
