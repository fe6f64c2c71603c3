#include "viewer/owl_main.h"

#include <QApplication>

#include "resources/resources.h"
#include "settings/profile.h"
#include "settings/settings_keys.h"
#include "viewer/early_read.h"
#include "viewer/frame.h"
#include "viewer/program_values.h"
#include "viewer/view_window.h"
#include "viewer/viewer_texts.h"

TBmpViewApp::TBmpViewApp(const QString& name, int argc, char** argv)
    : name_(name), argc_(argc), argv_(argv) {
  InitLumoraResources();
}

TBmpViewApp::~TBmpViewApp() {
  if (MainFrame == frame_.get()) MainFrame = nullptr;
}

void TBmpViewApp::InitMainWindow(ViewerServices* services) {
  auto* client = new TBmpViewWindow(services);
  frame_ = std::make_unique<TavoraFrame>(name_, client);
  frame_->BuildToolBar();
  MainFrame = frame_.get();
  frame_->AssignMenu();
  CmdLineFiles = CommandLineFiles(argc_, argv_);
  CmdLineFile = CmdLineFiles.empty() ? std::string() : CmdLineFiles.front();
}

void TBmpViewApp::InitInstance(ViewerServices* services) {
  InitMainWindow(services);
  frame_->show();
  // A photo being read gives the frame its size now, in the same requests as the showing: the
  // first paint is at that size, and the picture when it comes does not resize the frame.
  if (const auto size = CommandLineRead().ShownSize(CmdLineFile))
    frame_->Client()->FitFrameAhead(size->width, size->height);
  frame_->Client()->SetupWindow();
  frame_->Client()->setAcceptDrops(true);
}

int TBmpViewApp::Run() {
  InitInstance();
  return QApplication::exec();
}

int StoredToolbarChoice(const std::string& ini_path) {
  // Only a stored 0 hides it: a missing key or a stray value keeps the toolbar.
  return TProfile(ini::kSectionEnvironment, ini_path).GetInt(ini::kKeyToolbar, 1) == 0 ? 0 : 1;
}

int OwlMain(int argc, char* argv[]) {
  InitProgramPaths(RunningProgramPath(argc > 0 ? argv[0] : ""));
  ShowToolbar = StoredToolbarChoice(IniFilePath);
  TBmpViewApp app(QString::fromUtf8(kAppName), argc, argv);
  return app.Run();
}
