// A running viewer for the browsing tests, and a script of steps that runs while the viewer's
// browse session waits for the user.
#pragma once

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/message_recorder.h"
#include "tests/support/test_files.h"
#include "viewer/frame.h"
#include "viewer/owl_main.h"
#include "viewer/view_window.h"
#include "viewer/viewer_services.h"

class QPushButton;

// Steps run one after another, each once its condition holds; polled every few milliseconds
// from a timer, so they also run inside the event loop of a message box. After the time limit
// the script fails the test and ends every browse, so that a broken one cannot hang the suite.
class Script {
 public:
  using Check = std::function<bool()>;
  using Act = std::function<void()>;
  explicit Script(TBmpViewWindow* view, int limit_ms = 20000);
  Script& Then(Check ready, Act act);
  Script& Do(Act act) {
    return Then([] { return true; }, std::move(act));
  }
  void Start();
  bool done() const { return next_ >= steps_.size(); }
  // Processes events until the script is done (or given up) and the browse session is idle.
  void RunToEnd();

 private:
  void Tick();
  struct Step {
    Check ready;
    Act act;
  };
  TBmpViewWindow* view_;
  int limit_ms_;
  std::vector<Step> steps_;
  size_t next_ = 0;
  bool gave_up_ = false;
  QTimer timer_;
  QElapsedTimer clock_;
};

// The file dialog answers from `files`, in order; every blocking dialog that a browsing test
// did not script is refused at once and fails the test, so that none can wait for a person.
class RefusingServices : public ViewerServices {
 public:
  std::deque<std::string> files;
  bool ChooseFile(QWidget*, const FileDialogRequest&, std::string& chosen) override;
  bool PrinterSetup(QWidget*, QPrinter&) override;
  int RunModal(QDialog&) override;
};

class BrowseViewerTest : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 public:  // for the steps of case tables
  TavoraFrame* frame() const { return app_->MainWindow(); }
  TBmpViewWindow* view() const { return frame()->Client(); }
  TImgCont1Dlg* dialog() const { return view()->Session().BrowseDlg; }
  QPushButton* Button(int id) const;
  // The dialog is up and the browse waits for a request.
  bool Waiting() const;
  std::string Caption() const;
  bool MenuEmpty() const;

  // A movie of bitmaps `first_width`, `first_width` + 1, ... (height 9), written as `name`.
  std::string WriteMovie(const std::string& name, int count, int first_width,
                         bool big_endian = true);
  // A projector holding movies of `counts` bitmaps; movie m has widths 10 * (m + 2) + k.
  std::string WriteProjector(const std::string& name, const std::vector<int>& counts);
  // A BMP file `width` x 7.
  std::string WriteBmp(const std::string& name, int width);
  void Drop(const std::vector<std::string>& files);

  TempDir dir_;
  MessageRecorder boxes_;
  RefusingServices services_;
  std::unique_ptr<TBmpViewApp> app_;
  int argc_ = 1;
  char arg0_[16] = "lumora32";
  char* argv_[2] = {arg0_, nullptr};
};
