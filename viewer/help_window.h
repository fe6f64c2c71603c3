// The help viewer of the program: a window of its own showing the shipped help file (HTML),
// at its contents or at the part on using the help.
#pragma once

#include <QTextBrowser>
#include <string>

enum class HelpRequest { kContents, kHelpOnHelp };

class THelpWindow : public QTextBrowser {
  Q_OBJECT

 public:
  THelpWindow();
  // Loads `path` and shows it at the requested place; false (after a box) when it cannot be read.
  bool Show(const std::string& path, HelpRequest request);
  // Closes the window (the program's exit does this when help was opened).
  void Quit();
};
