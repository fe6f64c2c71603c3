// Entry points of the features that come with the browsing, drop, hand-over, settings,
// conversion and slide-show modules. Until those modules fill them in, each does nothing and
// reports that it handled nothing, so the viewer behaves as one without those features.
#include "viewer/view_window.h"

void TBmpViewWindow::LoadMovie(const std::string&) {}

void TBmpViewWindow::LoadProjector(const std::string&) {}

bool TBmpViewWindow::TryHandOver() {
  return false;
}

bool TBmpViewWindow::HandleBrowseKey(QKeyEvent*) {
  return false;
}

bool TBmpViewWindow::HandleBrowseMouse(QMouseEvent*) {
  return false;
}

void TBmpViewWindow::DropFiles(const QStringList&) {}

void TBmpViewWindow::OpenSentFile() {}

void TBmpViewWindow::CmImageConvert() {}

void TBmpViewWindow::CmSlideShow() {}

void TBmpViewWindow::CmSlideSettings() {}

void TBmpViewWindow::CmSettings() {}

void TBmpViewWindow::DeleteBrowseDialog() {}
