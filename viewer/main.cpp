// lumora32: the platform's entry point. Everything else is in the viewer library.
#include <QApplication>

#include "resources/qt_translations.h"
#include "viewer/desktop_services.h"
#include "viewer/early_read.h"
#include "viewer/early_start.h"
#include "viewer/frame.h"
#include "viewer/owl_main.h"
#include "viewer/program_values.h"

int main(int argc, char** argv) {
  // A photo named on the command line is read while the window system starts, once the
  // settings say how large a picture may be and whether this copy hands the file over.
  InitProgramPaths(RunningProgramPath(argc > 0 ? argv[0] : ""));
  StartEarlyRead(CommandLineRead(), JoinCommandLine(argc, argv), IniFilePath,
                 TavoraFrame::GetClassName());
  QApplication app(argc, argv);
  // The desktop entry the windows belong to (the Wayland app id, the task bar's icon).
  QGuiApplication::setDesktopFileName(QStringLiteral("lumora32"));
  InstallQtTranslations();
  InstallDesktopServices();
  return OwlMain(argc, argv);
}
