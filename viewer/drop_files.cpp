// Files dropped on the viewer: one opens at once; several are shown one after another on the
// timer or stepped through under the continuous-display dialog.
#include "viewer/drop_files.h"

#include <QMetaObject>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <cstdint>

#include "platform/tick.h"
#include "settings/view_settings.h"
#include "viewer/browse_entry.h"
#include "viewer/browse_state.h"

namespace {

int SlideMilliseconds(int32_t seconds) {
  return static_cast<int>(std::clamp<int64_t>(int64_t{seconds} * 1000, 0, INT32_MAX));
}

}  // namespace

DropShow::DropShow(BrowseSession& s, BrowseView& v, std::vector<std::string> files)
    : DialogLoopHost(s, v), files_(std::move(files)) {
  timer_.setSingleShot(true);
  QObject::connect(&timer_, &QTimer::timeout, &s, [this, &s] {
    time_up_ = true;
    s.Poke();
  });
}

DropShow::~DropShow() = default;

bool DropShow::Start() {
  if (QWidget* frame = v_.Widget()->window()) {
    frame->raise();
    frame->activateWindow();
  }
  if (files_.size() > 1) bars_ = TakeAwayFrameBars();
  s_.NavCommand = navNone;
  s_.DropActive = 1;
  if (files_.size() > 1 && v_.ViewSettings().AutoDisplay != 1) return StartStepped(0);
  s_.AutoShowRunning = 1;
  return OpenTimed(0);
}

bool DropShow::Continue() {
  if (loop_) {
    const BrowseStep step = loop_->Continue(s_.NavCommand, s_.GotoIndex);
    return step == BrowseStep::Waiting || step == BrowseStep::DialogDue || Finish();
  }
  if (s_.NavCommand != navNone) {
    // Interrupted: the dialog takes over at the file shown.
    timer_.stop();
    time_up_ = false;
    s_.AutoShowRunning = 0;
    return StartStepped(static_cast<int32_t>(index_));
  }
  if (!time_up_) return true;
  time_up_ = false;
  return OpenTimed(index_ + 1);
}

void DropShow::Stop() {
  timer_.stop();
  time_up_ = false;
  s_.AutoShowRunning = 0;
  Finish();
}

bool DropShow::OpenTimed(size_t index) {
  index_ = index;
  if (!v_.Widget()->isVisible()) {
    s_.AutoShowRunning = 0;
    return Finish();
  }
  {
    WaitCursor wait;
    v_.OpenImageFile(files_[index]);
  }
  return s_.MovieBrowsing() || AfterTimedOpen();
}

bool DropShow::AfterTimedOpen() {
  if (index_ + 1 >= files_.size()) {
    s_.AutoShowRunning = 0;
    return Finish();
  }
  // A request made while the file opened interrupts at once.
  if (s_.NavCommand != navNone) return Continue();
  // Measured from the moment the picture is in.
  timer_.start(SlideMilliseconds(v_.ViewSettings().SlideSeconds));
  return true;
}

bool DropShow::StartStepped(int32_t start) {
  if (!v_.Widget()->isVisible()) return Finish();
  const auto count = static_cast<int32_t>(files_.size());
  NewBrowseDialog(s_, v_, count);
  loop_ = std::make_unique<BrowseLoop>(Host(), count, start, DialogOrder::BeforeFirstItem);
  return loop_->Start() == BrowseStep::DialogDue || Finish();
}

bool DropShow::Finish() {
  if (loop_) {
    loop_.reset();
    EndBrowseDialog(s_);
  }
  s_.DropActive = 0;
  if (files_.size() > 1) GiveBackFrameBars(v_, bars_);
  return false;
}

bool DropShow::ShowItem(int32_t index, bool) {
  SetCaption(PositionCaption(index, static_cast<int32_t>(files_.size())));
  WaitCursor wait;
  v_.OpenImageFile(files_[static_cast<size_t>(index)]);
  return true;
}

void DropFiles(BrowseSession& s, BrowseView& v, const QStringList& files) {
  std::vector<std::string> names;
  for (const QString& f : files) names.push_back(f.toStdString());
  // The display runs once the drop itself has been answered, so that the source is not kept
  // waiting while the pictures are shown.
  QMetaObject::invokeMethod(
      v.Widget(), [&s, names] { s.ShowFiles(names); }, Qt::QueuedConnection);
}
