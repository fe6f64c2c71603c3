// What the slide-show settings dialog asks of the open-file dialog, and its answer. The viewer
// provides the dialog (with its select-all button); tests script the answers.
#pragma once

#include <string>
#include <utility>
#include <vector>

class QWidget;

struct SlideBrowseRequest {
  std::string title;
  std::string default_ext;
  std::vector<std::pair<std::string, std::string>> filters;  // caption, "*.JP*;*.BMP"; 1st chosen
  bool select_all = false;  // with the "全て選択" button below the standard controls
};

struct SlideBrowseResult {
  bool ok = false;
  unsigned error = 0;  // when not ok: the dialog's extended error, 0 for a plain cancel
  std::string path;    // the file chosen
  bool all = false;    // ended by the select-all button
  std::string folder;  // the folder the user ended in
};

class SlideBrowser {
 public:
  virtual ~SlideBrowser() = default;
  virtual SlideBrowseResult Browse(QWidget* owner, const SlideBrowseRequest& request) = 0;
  // Reports a failed dialog's extended error (nothing for 0).
  virtual void ReportError(unsigned code, QWidget* owner) = 0;
};
