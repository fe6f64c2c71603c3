// What the movie browser and the display of dropped files share: the dialog wired to the
// session, the frame's menu and toolbar taken away and given back, and the blocking waits.
#pragma once

#include <cstdint>
#include <string>

#include "viewer/browse_loop.h"
#include "viewer/browse_session.h"

// Constructs the dialog for `count` items, its requests wired to the viewer's user messages,
// and stores it in BrowseDlg (its window is made later, by the loop). BrowseDialogOpen is 1
// until the dialog is deleted.
TImgCont1Dlg* NewBrowseDialog(BrowseSession& s, BrowseView& v, int32_t count);

// Deletes BrowseDlg and sets it to null.
void EndBrowseDialog(BrowseSession& s);

// Removes the menu and undocks the toolbar, telling which of them were there; gives back what
// was taken and refits the frame to the image. A movie browsed inside the display of several
// dropped files so leaves the bars to the drop.
struct FrameBars {
  bool menu = false;
  bool toolbar = false;
};
FrameBars TakeAwayFrameBars();
void GiveBackFrameBars(BrowseView& v, FrameBars taken);

// Blocks until events arrive and processes them. False when the viewer is no longer shown.
bool WaitForViewerEvents(BrowseView& v);
// Waits up to `ms` milliseconds from `start` (a tick count) for NavCommand to change; true when
// it did, false when the time ran out or the viewer went away.
bool WaitForNavOrTimeout(BrowseSession& s, BrowseView& v, uint32_t start, uint32_t ms);

// The loop's host for BrowseDlg; the item shown is up to the subclass.
class DialogBrowseHost : public BrowseLoopHost {
 public:
  DialogBrowseHost(BrowseSession& s, BrowseView& v) : s_(s), v_(v) {}
  void PumpOnce() override;
  void CreateDialog() override;
  void SetCaption(const std::string& text) override;
  void SetNavButton(int which, bool enable) override;
  bool WaitForEvents() override { return WaitForViewerEvents(v_); }

 protected:
  BrowseSession& s_;
  BrowseView& v_;
};
