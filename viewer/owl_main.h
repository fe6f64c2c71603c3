// Start-up of the viewer: OwlMain computes the program paths and runs the application object
// TBmpViewApp, which builds the frame, its toolbar and menu and the viewer window.
#pragma once

#include <QString>
#include <memory>
#include <string>

class TavoraFrame;
class TBmpViewWindow;
class ViewerServices;

class TBmpViewApp {
 public:
  TBmpViewApp(const QString& name, int argc, char** argv);
  ~TBmpViewApp();
  TBmpViewApp(const TBmpViewApp&) = delete;
  TBmpViewApp& operator=(const TBmpViewApp&) = delete;

  const QString& Name() const { return name_; }
  // Builds the frame, client and decorations and fills CmdLineFile.
  void InitMainWindow(ViewerServices* services = nullptr);
  // InitMainWindow, then shows the frame, sets up the viewer and accepts dropped files.
  void InitInstance(ViewerServices* services = nullptr);
  // InitInstance and the message loop; the exit code.
  int Run();
  TavoraFrame* MainWindow() const { return frame_.get(); }

 private:
  QString name_;
  int argc_;
  char** argv_;
  std::unique_ptr<TavoraFrame> frame_;
};

// The toolbar choice the settings dialog stored ("ﾂｰﾙﾊﾞｰ" of "環境設定"): 0 hidden, else 1.
int StoredToolbarChoice(const std::string& ini_path);

// The program's main function, given the arguments (argv[0] the program's path). Needs a
// QApplication.
int OwlMain(int argc, char* argv[]);
