// The display of several files (dropped, handed over, or named on the command line): the part
// of the browse session that shows them on the timer or steps through them under the dialog.
#pragma once

#include <QTimer>

#include <memory>
#include <string>
#include <vector>

#include "viewer/browse_host.h"
#include "viewer/browse_session.h"

class DropShow final : private DialogLoopHost {
 public:
  DropShow(BrowseSession& s, BrowseView& v, std::vector<std::string> files);
  ~DropShow() override;
  // Takes the bars (for several files) and shows the first file, on the timer or under the
  // dialog. False when the display is over already (the bars are back).
  bool Start();
  // The dialog when it is due, a request, or the timer's end. False when the display is over.
  bool Continue();
  // The movie that a file of the timed display opened has been browsed.
  bool MovieEnded() { return AfterTimedOpen(); }
  // The dialog is to be made or the timer ran out.
  bool Due() const { return time_up_ || (loop_ && loop_->DialogDue()); }
  // Ends at once.
  void Stop();

 private:
  bool OpenTimed(size_t index);
  bool AfterTimedOpen();
  bool StartStepped(int32_t start);
  // The end: the bars back; returns false.
  bool Finish();
  bool ShowItem(int32_t index, bool dialog_shown) override;

  std::vector<std::string> files_;
  size_t index_ = 0;  // the file the timed display shows
  QTimer timer_;
  bool time_up_ = false;
  std::unique_ptr<BrowseLoop> loop_;
  FrameBars bars_;
};
