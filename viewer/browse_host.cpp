// Pieces shared by the browsing of movies and of dropped files.
#include "viewer/browse_host.h"

#include <QMenuBar>

#include <cstdint>

#include "slideshow/img_cont1_dlg.h"
#include "viewer/frame.h"
#include "viewer/program_values.h"
#include "viewer/user_message.h"

namespace {
constexpr char kDialogResource[] = "IDD_IMGCONT1";
}

TImgCont1Dlg* NewBrowseDialog(BrowseSession& s, BrowseView& v, int32_t count) {
  QWidget* view = v.Widget();
  // The dialog receives the address of the session's NavCommand, so the session must outlive it.
  auto* dlg = new TImgCont1Dlg(view, kDialogResource, &s.NavCommand, count);
  BrowseDialogOpen = 1;
  // The view is the context object of these connections, so they also end when the view is
  // destroyed.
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
  TImgCont1Dlg* dlg = s.BrowseDlg;
  if (!dlg) return;
  // Cleared before the dialog is touched, so a nested call returns at once instead of ending it
  // twice.
  s.BrowseDlg = nullptr;
  BrowseDialogOpen = 0;
  // Gone for the user now; whatever it still says is no longer heard.
  QObject::disconnect(dlg, nullptr, dlg->parent(), nullptr);
  dlg->hide();
  dlg->deleteLater();
}

// Without a main frame both flags stay false, and GiveBackFrameBars then only refits.
FrameBars TakeAwayFrameBars() {
  FrameBars taken;
  if (!MainFrame) return taken;
  taken.menu = !MainFrame->menuBar()->actions().isEmpty();
  MainFrame->RemoveMenu();
  // ToggleToolBar switches either way, so it is called only for a docked toolbar; otherwise it
  // would bring one back.
  taken.toolbar = ShowToolbar == 1 && MainFrame->IsToolBarDocked();
  if (taken.toolbar) MainFrame->ToggleToolBar();
  return taken;
}

void GiveBackFrameBars(BrowseView& v, FrameBars taken) {
  if (MainFrame) {
    if (taken.menu) MainFrame->AssignMenu();
    // Checked again because the toolbar may have been docked in the meantime, and a toggle would
    // then remove it.
    if (taken.toolbar && !MainFrame->IsToolBarDocked()) MainFrame->ToggleToolBar();
  }
  v.RefitFrame();
}

// This and the two methods below use BrowseDlg unchecked: NewBrowseDialog must have run, and
// EndBrowseDialog must not have.
void DialogLoopHost::CreateDialog() {
  s_.BrowseDlg->Create();
}

void DialogLoopHost::SetCaption(const std::string& text) {
  s_.BrowseDlg->SetCaption(text.c_str());
}

void DialogLoopHost::SetNavButton(int which, bool enable) {
  s_.BrowseDlg->SetNavButton(which, enable);
}
