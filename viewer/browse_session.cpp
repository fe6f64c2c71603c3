#include "viewer/browse_session.h"

#include <QEvent>
#include <QMetaObject>
#include <QWidget>

#include "slideshow/img_cont1_dlg.h"
#include "viewer/browse_movie.h"
#include "viewer/drop_files.h"
#include "viewer/program_values.h"

namespace {

struct NavMessage {
  int message;
  int32_t nav;
};
constexpr NavMessage kNavMessages[] = {
    {UM_NEXTIMAGE, navNext}, {UM_PREVIMAGE, navPrev},   {UM_CLOSEBROWSE, navClose},
    {UM_GOTOIMAGE, navGoto}, {UM_QUITBROWSE, navClose},
};

}  // namespace

BrowseSession::BrowseSession(BrowseView& view) : view_(view) {
  // The viewer going away (hidden, or its frame closed) ends the browse.
  view_.Widget()->installEventFilter(this);
}

BrowseSession::~BrowseSession() {
  movie_.reset();
  drop_.reset();
  if (!BrowseDlg) return;
  delete BrowseDlg;
  BrowseDialogOpen = 0;
}

bool BrowseSession::HandleNavMessage(int message, uintptr_t wparam) {
  for (const NavMessage& m : kNavMessages) {
    if (m.message != message) continue;
    if (message == UM_GOTOIMAGE) GotoIndex = static_cast<int32_t>(wparam);
    if (message == UM_QUITBROWSE) ProjectorScan = 0;
    NavCommand = m.nav;
    Poke();
    return true;
  }
  return false;
}

void BrowseSession::Poke() {
  poked_ = true;
  Post();
}

void BrowseSession::OpenMovie(const std::string& path, bool projector) {
  if (BrowseDlg || movie_) return;  // one browse at a time
  const Hold step(*this);
  auto browse = std::make_unique<MovieBrowse>(*this, view_, path, projector);
  if (browse->Start()) movie_ = std::move(browse);
}

void BrowseSession::ShowFiles(const std::vector<std::string>& files) {
  if (files.empty()) return;
  if (Busy()) {
    // One display at a time: the files wait for its end, after those that came before.
    queue_.insert(queue_.end(), files.begin(), files.end());
    return;
  }
  const Hold step(*this);
  // Running while its first file opens: a movie it opens is browsed inside it.
  drop_ = std::make_unique<DropShow>(*this, view_, files);
  if (!drop_->Start()) drop_.reset();
}

void BrowseSession::OpenSentFiles(const std::vector<std::string>& files) {
  if (files.size() == 1 && !Busy()) {
    view_.OpenImageFile(files.front());  // the window is not brought to the front for it
    return;
  }
  ShowFiles(files);
}

bool BrowseSession::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Hide && Active()) Post();
  return QObject::eventFilter(watched, event);
}

bool BrowseSession::Due() const {
  if (!Active()) return false;
  if (poked_ || !view_.Widget()->isVisible()) return true;
  // Only the innermost part takes steps: a display waits while a movie it opened is browsed.
  return movie_ ? movie_->Due() : drop_->Due();
}

void BrowseSession::Post() {
  if (posted_) return;
  posted_ = true;
  QMetaObject::invokeMethod(this, &BrowseSession::Continue, Qt::QueuedConnection);
}

void BrowseSession::Continue() {
  posted_ = false;
  if (holds_ > 0) return;  // the end of the hold asks again
  const Hold step(*this);
  poked_ = false;
  if (!view_.Widget()->isVisible()) {
    StopAll();
  } else if (movie_) {
    if (!movie_->Continue()) EndMovie();
  } else if (drop_) {
    if (!drop_->Continue()) drop_.reset();
  }
}

void BrowseSession::Released() {
  if (--holds_ > 0) return;
  if (Due()) Post();
  Flush();
}

void BrowseSession::EndMovie() {
  movie_.reset();
  // A movie opened by the timed display: the display goes on.
  if (drop_ && !drop_->MovieEnded()) drop_.reset();
}

void BrowseSession::StopAll() {
  if (movie_) movie_->Stop();
  movie_.reset();
  if (drop_) drop_->Stop();
  drop_.reset();
}

void BrowseSession::Flush() {
  if (Busy() || queue_.empty()) return;
  std::vector<std::string> files;
  files.swap(queue_);
  OpenSentFiles(files);
}
