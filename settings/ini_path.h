// Where the settings file lives: beside the program, named after it with ".ini", or in the
// user's configuration folder when the program's folder cannot be written (an installed copy).
#pragma once

#include <string>
#include <string_view>

// The program path with its extension replaced by ".ini" (added when it has none).
std::string IniPathBeside(std::string_view program_path);

// IniPathBeside(program_path) when that file exists and is writable, or when the program is not
// installed (no share/lumora/ beside its bin/) and its folder is writable; otherwise
// <config>/lumora/<name>.ini, <config> being xdg_config_home when it is an absolute path, else
// home + "/.config". The folder is created when missing. Either environment value may be null.
std::string ComputeIniFilePath(const std::string& program_path, const char* xdg_config_home,
                               const char* home);

// The same for the running program (its real path, symbolic links resolved; `argv0` when
// that cannot be had) and this process's environment.
std::string ComputeIniFilePath(const char* argv0);
