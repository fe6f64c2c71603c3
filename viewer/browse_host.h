// What the movie browser and the display of dropped files share: the dialog wired to the
// session, the frame's menu and toolbar taken away and given back, the dialog as a loop's host.
#pragma once

#include <cstdint>
#include <string>

#include "viewer/browse_loop.h"
#include "viewer/browse_session.h"

// Constructs the dialog for `count` items, its requests wired to the viewer's user messages,
// and stores it in BrowseDlg (its window is made later, by the loop). BrowseDialogOpen is 1
// until EndBrowseDialog.
TImgCont1Dlg* NewBrowseDialog(BrowseSession& s, BrowseView& v, int32_t count);

// Hides BrowseDlg, deletes it once the events waiting were processed (the end may come from
// inside one of its own handlers) and sets it to null.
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

// The loop's host for BrowseDlg; the item shown is up to the subclass.
class DialogLoopHost : public BrowseLoopHost {
 public:
  DialogLoopHost(BrowseSession& s, BrowseView& v) : s_(s), v_(v) {}
  void CreateDialog() override;
  void SetCaption(const std::string& text) override;
  void SetNavButton(int which, bool enable) override;

 protected:
  BrowseLoopHost& Host() { return *this; }
  BrowseSession& s_;
  BrowseView& v_;
};
