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
#include "settings/view_settings.h"
#include "slideshow/img_cont1_dlg.h"
#include "viewer/browse_entry.h"
#include "viewer/browse_host.h"
#include "viewer/browse_state.h"

namespace {

class DropHost : public DialogBrowseHost {
 public:
  DropHost(BrowseSession& s, BrowseView& v, const std::vector<std::string>& files)
      : DialogBrowseHost(s, v), files_(files) {}

  bool ShowItem(int32_t index, bool) override {
    SetCaption(PositionCaption(index, static_cast<int32_t>(files_.size())));
    WaitCursor wait;
    v_.OpenImageFile(files_[static_cast<size_t>(index)]);
    return true;
  }

 private:
  const std::vector<std::string>& files_;
};

uint32_t SlideMilliseconds(int32_t seconds) {
  return static_cast<uint32_t>(std::clamp<int64_t>(int64_t{seconds} * 1000, 0, INT32_MAX));
}

// The timed display; the index of the file shown last when it was interrupted, else -1.
int32_t ShowOnTimer(BrowseSession& s, BrowseView& v, const std::vector<std::string>& files) {
  s.AutoShowRunning = 1;
  const uint32_t ms = SlideMilliseconds(v.ViewSettings().SlideSeconds);
  int32_t interrupted = -1;
  for (size_t i = 0; i < files.size() && v.Widget()->isVisible(); ++i) {
    {
      WaitCursor wait;
      v.OpenImageFile(files[i]);
    }
    if (i + 1 == files.size()) break;
    if (WaitForNavOrTimeout(s, v, GetTickCount(), ms)) {
      interrupted = static_cast<int32_t>(i);
      break;
    }
  }
  s.AutoShowRunning = 0;
  return interrupted;
}

void ShowUnderDialog(BrowseSession& s, BrowseView& v, const std::vector<std::string>& files,
                     int32_t start) {
  NewBrowseDialog(s, v, static_cast<int32_t>(files.size()));
  DropHost host(s, v, files);
  RunBrowseLoop(host, s.NavCommand, s.GotoIndex, static_cast<int32_t>(files.size()), start,
                DialogOrder::BeforeFirstItem);
  EndBrowseDialog(s);
}

}  // namespace

void ShowFiles(BrowseSession& s, BrowseView& v, const std::vector<std::string>& files) {
  if (files.empty()) return;
  if (BrowsingBusy(s, v)) {
    // One display at a time: the files wait for its end, after those that came before.
    s.PendingFiles.insert(s.PendingFiles.end(), files.begin(), files.end());
    return;
  }
  const size_t n = files.size();
  if (QWidget* frame = v.Widget()->window()) {
    frame->raise();
    frame->activateWindow();
  }
  FrameBars bars;
  if (n > 1) bars = TakeAwayFrameBars();
  s.NavCommand = navNone;
  s.DropActive = 1;
  int32_t start = 0;
  bool interactive = n > 1 && v.ViewSettings().AutoDisplay != 1;
  if (!interactive) {
    start = ShowOnTimer(s, v, files);
    interactive = start >= 0 && v.Widget()->isVisible();
  }
  if (interactive) ShowUnderDialog(s, v, files, start);
  s.DropActive = 0;
  if (n > 1) GiveBackFrameBars(v, bars);
  OpenPendingFile(s, v);
}

void DropFiles(BrowseSession& s, BrowseView& v, const QStringList& files) {
  std::vector<std::string> names;
  for (const QString& f : files) names.push_back(f.toStdString());
  // The display runs once the drop itself has been answered, so that the source is not kept
  // waiting while the pictures are shown.
  QMetaObject::invokeMethod(
      v.Widget(), [&s, &v, names] { ShowFiles(s, v, names); }, Qt::QueuedConnection);
}
