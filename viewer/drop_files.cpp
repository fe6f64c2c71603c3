// Files dropped on the viewer: one opens at once; several are shown one after another on the
// timer or stepped through under the continuous-display dialog.
#include <QApplication>
#include <QMetaObject>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/tick.h"
#include "slideshow/img_cont1_dlg.h"
#include "viewer/browse_session.h"
#include "viewer/browse_state.h"
#include "viewer/view_window.h"

namespace {

class DropHost : public DialogBrowseHost {
 public:
  DropHost(TBmpViewWindow& w, const std::vector<std::string>& files)
      : DialogBrowseHost(w), files_(files) {}

  bool ShowItem(int32_t index, bool) override {
    SetCaption(PositionCaption(index, static_cast<int32_t>(files_.size())));
    WaitCursor wait;
    w_.OpenImageFile(files_[static_cast<size_t>(index)]);
    return true;
  }

 private:
  const std::vector<std::string>& files_;
};

uint32_t SlideMilliseconds(int32_t seconds) {
  return static_cast<uint32_t>(std::clamp<int64_t>(int64_t{seconds} * 1000, 0, INT32_MAX));
}

// The timed display; the index of the file shown last when it was interrupted, else -1.
int32_t ShowOnTimer(TBmpViewWindow& w, const std::vector<std::string>& files) {
  w.AutoShowRunning = 1;
  const uint32_t ms = SlideMilliseconds(w.Settings.SlideSeconds);
  int32_t interrupted = -1;
  for (size_t i = 0; i < files.size() && w.isVisible(); ++i) {
    {
      WaitCursor wait;
      w.OpenImageFile(files[i]);
    }
    if (i + 1 == files.size()) break;
    if (WaitForNavOrTimeout(w, GetTickCount(), ms)) {
      interrupted = static_cast<int32_t>(i);
      break;
    }
  }
  w.AutoShowRunning = 0;
  return interrupted;
}

void ShowUnderDialog(TBmpViewWindow& w, const std::vector<std::string>& files, int32_t start) {
  NewBrowseDialog(w, static_cast<int32_t>(files.size()));
  DropHost host(w, files);
  RunBrowseLoop(host, w.NavCommand, w.GotoIndex, static_cast<int32_t>(files.size()), start,
                DialogOrder::BeforeFirstItem);
  EndBrowseDialog(w);
}

void ShowDroppedFiles(TBmpViewWindow& w, const std::vector<std::string>& files) {
  if (BrowsingBusy(w) || files.empty()) return;
  const size_t n = files.size();
  if (QWidget* frame = w.window()) {
    frame->raise();
    frame->activateWindow();
  }
  FrameBars bars;
  if (n > 1) bars = TakeAwayFrameBars();
  w.NavCommand = navNone;
  w.DropActive = 1;
  int32_t start = 0;
  bool interactive = n > 1 && w.Settings.AutoDisplay != 1;
  if (!interactive) {
    start = ShowOnTimer(w, files);
    interactive = start >= 0 && w.isVisible();
  }
  if (interactive) ShowUnderDialog(w, files, start);
  w.DropActive = 0;
  if (n > 1) GiveBackFrameBars(w, bars);
}

}  // namespace

void TBmpViewWindow::DropFiles(const QStringList& files) {
  if (BrowsingBusy(*this)) return;  // one display at a time: a drop meanwhile is refused
  std::vector<std::string> names;
  for (const QString& f : files) names.push_back(f.toStdString());
  // The display runs once the drop itself has been answered, so that the source is not kept
  // waiting while the pictures are shown.
  QMetaObject::invokeMethod(
      this, [this, names] { ShowDroppedFiles(*this, names); }, Qt::QueuedConnection);
}
