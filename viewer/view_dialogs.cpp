// The settings and conversion commands: each runs its module's dialog on the viewer's settings.
#include "convert/gui/img_chage1_dlg.h"
#include "settings/gui/sys_conf_set_dlg.h"
#include "viewer/frame.h"
#include "viewer/program_values.h"
#include "viewer/view_window.h"
#include "viewer/viewer_services.h"

void TBmpViewWindow::CmImageConvert() {
  ConvertDialogContext context;
  context.ini_path = IniFilePath;
  context.program_dir = ProgramDir;
  context.show_toolbar = ShowToolbar;
  // A file handed over or dropped meanwhile waits for the dialog: it opens after the run.
  const BrowseSession::Hold hold(session_);
  {
    TImgChage1Dlg dialog(this, "IDD_EXCHANGE1", settings_, context);
    services_->RunModal(dialog);
  }
  // The gauge and the dialog were the last active windows: the viewer takes the keys back
  // (its menu keys work at once), whichever window the desktop would pick.
  window()->raise();
  window()->activateWindow();
  setFocus();
}

void TBmpViewWindow::CmSettings() {
  const int before = ShowToolbar;
  {
    TSysConfSetDlg dialog(this, "IDD_SYS_CONFIGURE", &settings_, &ShowToolbar, IniFilePath);
    services_->RunModal(dialog);
  }
  if (ShowToolbar == before) return;
  if (MainFrame && (ShowToolbar == 1) != MainFrame->IsToolBarDocked()) MainFrame->ToggleToolBar();
  if (doc_.Empty()) return;
  FitFrameToImage(doc_.ImageWidth(), doc_.ImageHeight(), zoom_mode_);
  viewport()->update();
}
