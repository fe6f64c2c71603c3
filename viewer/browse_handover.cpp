// The viewer's side of the hand-over between two running copies.
#include <QTimer>

#include "settings/view_settings.h"
#include "viewer/browse_entry.h"
#include "viewer/frame.h"
#include "viewer/instance_link.h"
#include "viewer/program_values.h"
#include "viewer/user_message.h"

bool TryHandOver(BrowseSession& s, BrowseView& v) {
  QWidget* view = v.Widget();
  const QString class_name = QString::fromStdString(TavoraFrame::GetClassName());
  if (v.ViewSettings().FilerLink == 1 && !CmdLineFiles.empty()) {
    const QString other = FindOtherInstance(class_name);
    if (!other.isEmpty() && HandOverFiles(other, CmdLineFiles, IniFilePath)) {
      // This copy never shows: out of sight at once, closed as soon as its loop runs.
      QWidget* frame = view->window();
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
  auto* link = new TInstanceLink(class_name, view);
  if (!link->Listen()) {
    delete link;
    return false;
  }
  QObject::connect(link, &TInstanceLink::filesSent, view, [&s](const QStringList& files) {
    std::vector<std::string> names;
    for (const QString& f : files) names.push_back(f.toStdString());
    s.OpenSentFiles(names);
  });
  return false;
}

void OpenSentFile(BrowseSession& s) {
  // Read now: a later copy overwrites the entry.
  s.OpenSentFiles({ReadSentFileName(IniFilePath)});
}
