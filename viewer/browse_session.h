// What the movie browser and the display of dropped files share: the dialog wired to the viewer,
// the frame's menu and toolbar taken away and given back, and the blocking waits.
#pragma once

#include <cstdint>
#include <string>

#include "viewer/browse_loop.h"

class TBmpViewWindow;
class TImgCont1Dlg;

// While a projector is scanned: where the current movie starts, raised past its members.
extern uint32_t ProjectorScanPos;

// A browse loop, or an open waiting in a message box, already owns the viewer's state: a second
// open or drop is refused.
bool BrowsingBusy(const TBmpViewWindow& w);

// Constructs the dialog for `count` items, its requests wired to the viewer's user messages,
// and stores it in BrowseDlg (its window is made later, by the loop).
TImgCont1Dlg* NewBrowseDialog(TBmpViewWindow& w, int32_t count);

// Deletes BrowseDlg (which clears BrowseDialogOpen) and sets it to null.
void EndBrowseDialog(TBmpViewWindow& w);

// Removes the menu and undocks the toolbar, telling which of them were there; gives back what
// was taken and refits the frame to the image. A movie browsed inside the display of several
// dropped files so leaves the bars to the drop.
struct FrameBars {
  bool menu = false;
  bool toolbar = false;
};
FrameBars TakeAwayFrameBars();
void GiveBackFrameBars(TBmpViewWindow& w, FrameBars taken);

// Blocks until events arrive and processes them. False when the viewer is no longer shown.
bool WaitForViewerEvents(TBmpViewWindow& w);
// Waits up to `ms` milliseconds from `start` (a tick count) for NavCommand to change; true when
// it did, false when the time ran out or the viewer went away.
bool WaitForNavOrTimeout(TBmpViewWindow& w, uint32_t start, uint32_t ms);

// The loop's host for BrowseDlg; the item shown is up to the subclass.
class DialogBrowseHost : public BrowseLoopHost {
 public:
  explicit DialogBrowseHost(TBmpViewWindow& w) : w_(w) {}
  void PumpOnce() override;
  void CreateDialog() override;
  void SetCaption(const std::string& text) override;
  void SetNavButton(int which, bool enable) override;
  bool WaitForEvents() override { return WaitForViewerEvents(w_); }

 protected:
  TBmpViewWindow& w_;
};
