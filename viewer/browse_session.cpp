// Pieces shared by the browsing of movies and of dropped files.
#include "viewer/browse_session.h"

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
#include "viewer/view_window.h"

uint32_t ProjectorScanPos = 0;

namespace {
constexpr char kDialogResource[] = "IDD_IMGCONT1";
}

bool BrowsingBusy(const TBmpViewWindow& w) {
  return w.BrowseDlg || w.DropActive || w.Opening();
}

TImgCont1Dlg* NewBrowseDialog(TBmpViewWindow& w, int32_t count) {
  auto* dlg = new TImgCont1Dlg(&w, kDialogResource, &w.NavCommand, count);
  TBmpViewWindow* view = &w;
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
  w.BrowseDlg = dlg;
  return dlg;
}

void EndBrowseDialog(TBmpViewWindow& w) {
  delete w.BrowseDlg;
  w.BrowseDlg = nullptr;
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

void GiveBackFrameBars(TBmpViewWindow& w, FrameBars taken) {
  if (MainFrame) {
    if (taken.menu) MainFrame->AssignMenu();
    if (taken.toolbar && !MainFrame->IsToolBarDocked()) MainFrame->ToggleToolBar();
  }
  if (w.Dib) {
    w.FitFrameToImage(w.ImageWidth, w.ImageHeight, w.ZoomMode);
    w.viewport()->update();
  }
}

bool WaitForViewerEvents(TBmpViewWindow& w) {
  if (!w.isVisible() || QCoreApplication::closingDown()) return false;
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  return w.isVisible();
}

bool WaitForNavOrTimeout(TBmpViewWindow& w, uint32_t start, uint32_t ms) {
  // The timer only wakes the blocking wait when the time is up.
  QTimer wake;
  wake.setSingleShot(true);
  for (;;) {
    if (w.NavCommand != navNone) return true;
    const uint32_t elapsed = GetTickCount() - start;
    if (elapsed > ms) return false;
    wake.start(static_cast<int>(std::min<uint32_t>(ms - elapsed + 1, INT32_MAX)));
    if (!WaitForViewerEvents(w)) return false;
  }
}

void DialogBrowseHost::PumpOnce() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void DialogBrowseHost::CreateDialog() {
  w_.BrowseDlg->Create();
}

void DialogBrowseHost::SetCaption(const std::string& text) {
  w_.BrowseDlg->SetCaption(text.c_str());
}

void DialogBrowseHost::SetNavButton(int which, bool enable) {
  w_.BrowseDlg->SetNavButton(which, enable);
}
