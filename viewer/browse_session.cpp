#include "viewer/browse_session.h"

#include "convert/gui/img_chage1_dlg.h"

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

bool BrowseSession::HandleNavMessage(int message, uintptr_t wparam) {
  for (const NavMessage& m : kNavMessages) {
    if (m.message != message) continue;
    if (message == UM_GOTOIMAGE) GotoIndex = static_cast<int32_t>(wparam);
    if (message == UM_QUITBROWSE) ProjectorScan = 0;
    NavCommand = m.nav;
    return true;
  }
  return false;
}

bool BrowsingBusy(const BrowseSession& s, const BrowseView& v) {
  // A conversion's worker may hold the message-box service while it waits for the GUI thread:
  // an open there, whose reader may show a box, would wait for the worker for ever.
  return s.BrowseDlg || s.DropActive || v.Opening() || TImgChage1Dlg::AnyRunning();
}
