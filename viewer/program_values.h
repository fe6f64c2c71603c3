// Program-wide values of the viewer: the paths computed at start-up, the command-line file, the
// toolbar wish, the main frame, the screen depth and the cells the browsing and dialogs share.
#pragma once

#include <string>

class TavoraFrame;

extern std::string IniFilePath;   // the settings file
extern std::string HelpFilePath;  // "lumora.hlp" beside the program or in the data folder
extern std::string ProgramDir;    // the program's folder, ending with '/'
extern std::string CmdLineFile;   // the file named on the command line, or ""
extern int ShowToolbar;
extern TavoraFrame* MainFrame;
extern int ScreenBitsPerPixel;    // taken when the viewer window is made; tests may set it
extern int BrowseDialogOpen;      // 1 while a continuous-display dialog exists
extern std::string LastFileName;  // the file chosen last in the open or save dialog

inline constexpr char kHelpFileName[] = "lumora.hlp";
// The help of English users, beside the Japanese one; without it they get the Japanese help.
inline constexpr char kEnglishHelpFileName[] = "lumora_en.hlp";

// The running program's full path (the executable's real path), `fallback` when unknown.
std::string RunningProgramPath(const std::string& fallback);
// Sets IniFilePath, HelpFilePath and ProgramDir from the program's full path.
void InitProgramPaths(const std::string& program_path);
// argv[1] .. argv[argc-1] joined with single blanks; "" with fewer than two arguments.
std::string JoinCommandLine(int argc, char** argv);
