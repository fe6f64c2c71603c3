// A running viewer for tests: the application object with its frame and window shown on the
// offscreen platform, scripted file dialogs, recorded message boxes, pictures written to disk.
#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QDialog>
#include <QImage>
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

// Answers file dialogs from a script (an empty script cancels) and records what was asked.
class ScriptedServices : public ViewerServices {
 public:
  struct Asked {
    std::vector<std::pair<std::string, std::string>> filters;
    std::string folder;
    std::string name;
    std::string default_ext;
    bool save;
    std::string title;
  };
  std::deque<std::string> answers;
  std::vector<Asked> asked;
  int printer_setups = 0;
  std::vector<std::string> modal_titles;
  // When set, plays the user's part in a modal dialog instead of the plain accept.
  std::function<void(QDialog&)> on_modal;

  bool ChooseFile(QWidget*, const FileDialogRequest& r, std::string& chosen) override;
  bool PrinterSetup(QWidget*, QPrinter&) override {
    ++printer_setups;
    return true;
  }
  int RunModal(QDialog& dialog) override;
};

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes `image` as `name` in the temp folder in Qt's `format` ("BMP", "JPEG").
  std::string Write(const std::string& name, const QImage& image, const char* format);
  // A picture whose pixel (x, y) is (x, y, 100) in red, green, blue.
  static QImage Gradient(int w, int h);
  // An 8-bit picture of `colors` entries, pixel (x, y) = (x + y) % colors.
  static QImage Indexed(int w, int h, int colors);
  std::string Title() const { return frame()->windowTitle().toStdString(); }
  TavoraFrame* frame() const { return app_->MainWindow(); }
  TBmpViewWindow* view() const { return frame()->Client(); }
  // The visible area a fitted picture of `picture` gets: never narrower than the menu bar.
  QSize Fitted(QSize picture) const;
  // What the viewer shows now.
  QImage Shown() const;
  static void Settle();

  TempDir dir_;
  MessageRecorder boxes_;
  ScriptedServices services_;
  std::unique_ptr<TBmpViewApp> app_;
  int argc_ = 1;
  char arg0_[16] = "lumora32";
  char* argv_[2] = {arg0_, nullptr};
};
