// Pieces shared by the browsing of movies and of dropped files.
#include "viewer/browse_host.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>
#include <cstdint>

#include "platform/tick.h"
#include "slideshow/img_cont1_dlg.h"
#include "viewer/frame.h"
#include "viewer/program_values.h"
#include "viewer/user_message.h"

namespace {
constexpr char kDialogResource[] = "IDD_IMGCONT1";
}

TImgCont1Dlg* NewBrowseDialog(BrowseSession& s, BrowseView& v, int32_t count) {
  QWidget* view = v.Widget();
  auto* dlg = new TImgCont1Dlg(view, kDialogResource, &s.NavCommand, count);
  BrowseDialogOpen = 1;
  QObject::connect(dlg, &TImgCont1Dlg::closed, [] { BrowseDialogOpen = 0; });
  QObject::connect(dlg, &TImgCont1Dlg::nextImage, view,
                   [view] { SendUserMessage(view, UM_NEXTIMAGE); });
  QObject::connect(dlg, &TImgCont1Dlg::prevImage, view,
                   [view] { SendUserMessage(view, UM_PREVIMAGE); });
  QObject::connect(dlg, &TImgCont1Dlg::closeBrowse, view,
                   [view] { SendUserMessage(view, UM_CLOSEBROWSE); });
  QObject::connect(dlg, &TImgCont1Dlg::quitBrowse, view,
                   [view] { SendUserMessage(view, UM_QUITBROWSE); });
  QObject::connect(dlg, &TImgCont1Dlg::gotoImage, view, [view](long number) {
    SendUserMessage(view, UM_GOTOIMAGE, static_cast<uintptr_t>(number));
  });
  s.BrowseDlg = dlg;
  return dlg;
}

void EndBrowseDialog(BrowseSession& s) {
  delete s.BrowseDlg;
  s.BrowseDlg = nullptr;
}

FrameBars TakeAwayFrameBars() {
  FrameBars taken;
  if (!MainFrame) return taken;
  taken.menu = !MainFrame->menuBar()->actions().isEmpty();
  MainFrame->RemoveMenu();
  taken.toolbar = ShowToolbar == 1 && MainFrame->IsToolBarDocked();
  if (taken.toolbar) MainFrame->ToggleToolBar();
  return taken;
}

void GiveBackFrameBars(BrowseView& v, FrameBars taken) {
  if (MainFrame) {
    if (taken.menu) MainFrame->AssignMenu();
    if (taken.toolbar && !MainFrame->IsToolBarDocked()) MainFrame->ToggleToolBar();
  }
  v.RefitFrame();
}

bool WaitForViewerEvents(BrowseView& v) {
  QWidget* w = v.Widget();
  if (!w->isVisible() || QCoreApplication::closingDown()) return false;
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  return w->isVisible();
}

bool WaitForNavOrTimeout(BrowseSession& s, BrowseView& v, uint32_t start, uint32_t ms) {
  // The timer only wakes the blocking wait when the time is up.
  QTimer wake;
  wake.setSingleShot(true);
  for (;;) {
    if (s.NavCommand != navNone) return true;
    const uint32_t elapsed = GetTickCount() - start;
    if (elapsed > ms) return false;
    wake.start(static_cast<int>(std::min<uint32_t>(ms - elapsed + 1, INT32_MAX)));
    if (!WaitForViewerEvents(v)) return false;
  }
}

void DialogBrowseHost::PumpOnce() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void DialogBrowseHost::CreateDialog() {
  s_.BrowseDlg->Create();
}

void DialogBrowseHost::SetCaption(const std::string& text) {
  s_.BrowseDlg->SetCaption(text.c_str());
}

void DialogBrowseHost::SetNavButton(int which, bool enable) {
  s_.BrowseDlg->SetNavButton(which, enable);
}
