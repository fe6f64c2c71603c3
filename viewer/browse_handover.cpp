// The viewer's side of the hand-over between two running copies.
#include <QTimer>

#include "viewer/browse_session.h"
#include "viewer/frame.h"
#include "viewer/instance_link.h"
#include "viewer/program_values.h"
#include "viewer/user_message.h"
#include "viewer/view_window.h"

bool TBmpViewWindow::TryHandOver() {
  const QString class_name = QString::fromStdString(TavoraFrame::GetClassName());
  if (Settings.FilerLink == 1 && !CmdLineFile.empty()) {
    const QString other = FindOtherInstance(class_name);
    if (!other.isEmpty()) {
      HandOverFile(other, CmdLineFile, IniFilePath);
      // This copy never shows: out of sight at once, closed as soon as its loop runs.
      QWidget* frame = window();
      frame->setGeometry(-100, -100, 0, 0);
      frame->hide();
      QTimer::singleShot(0, frame, [frame] {
        frame->close();
        QCoreApplication::quit();
      });
      return true;
    }
  }
  // The running copy: reachable by the copies started after it.
  auto* link = new TInstanceLink(class_name, this);
  if (!link->Listen()) {
    delete link;
    return false;
  }
  connect(link, &TInstanceLink::openSentFile, this, [this] {
    QWidget* frame = window();
    PostUserMessage(frame != this ? static_cast<QObject*>(frame) : this, UM_OPENSENTFILE);
  });
  return false;
}

void TBmpViewWindow::OpenSentFile() {
  // A file handed over while a browse loop runs is not shown.
  if (BrowsingBusy(*this)) return;
  OpenImageFile(ReadSentFileName(IniFilePath));
}
