// Program-wide values of the viewer: the paths computed at start-up, the command-line file, the
// toolbar wish, the main frame, the screen depth and the cells the browsing and dialogs share.
#pragma once

#include <string>
#include <vector>

class TavoraFrame;

extern std::string IniFilePath;   // the settings file
extern std::string HelpFilePath;  // "lumora.hlp" beside the program or in the data folder
extern std::string ProgramDir;    // the program's folder, ending with '/'
extern std::string CmdLineFile;   // the file named on the command line, or ""
extern std::vector<std::string> CmdLineFiles;  // all of them; CmdLineFile is the first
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
// The files named on the command line: the arguments joined as above when there is one or when
// the joined name is a file (a name with blanks typed without quotes); otherwise each argument
// is a file of its own, as a file manager gives several.
std::vector<std::string> CommandLineFiles(int argc, char** argv);
