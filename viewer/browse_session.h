// The state of the browsing loops, the display of dropped files and the hand-over, owned by the
// viewer window and handed to that code; and the little it may ask of the viewer (BrowseView).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/packed_dib.h"
#include "slideshow/browse_messages.h"

class QWidget;
class TImgCont1Dlg;
class ViewerDocument;
struct TViewSettings;

struct BrowseSession {
  int32_t NavCommand = navNone;   // the request the dialog, keys or mouse made last
  int32_t GotoIndex = 0;          // the 1-based number of a navGoto
  int32_t ProjectorScan = 0;      // 1 while a projector is scanned; cleared to stop the scan
  uint32_t ProjectorScanPos = 0;  // where the current movie of a projector starts
  int32_t DropActive = 0;         // 1 while several dropped files are displayed
  int32_t AutoShowRunning = 0;    // 1 while dropped files are shown on the timer
  TImgCont1Dlg* BrowseDlg = nullptr;
  // The files handed over or dropped while a loop ran, in order; shown when the loops have ended.
  std::vector<std::string> PendingFiles;

  // Applies a navigation message of the dialog (UM_NEXTIMAGE .. UM_QUITBROWSE); false for any
  // other message.
  bool HandleNavMessage(int message, uintptr_t wparam);
};

// The viewer as the browsing, drop and hand-over code sees it.
class BrowseView {
 public:
  virtual ~BrowseView() = default;
  // The window: the dialog's parent and the receiver of its messages.
  virtual QWidget* Widget() = 0;
  virtual const ViewerDocument& Document() const = 0;
  virtual const TViewSettings& ViewSettings() const = 0;
  // An open is under way (its message boxes and browse loops run events of their own).
  virtual bool Opening() const = 0;
  virtual void OpenImageFile(const std::string& path) = 0;
  // Shows a decoded picture under `name`.
  virtual void ShowPicture(DibSlot&& picture, const std::string& name) = 0;
  // The alpha plane of the picture just shown (a movie member's mask; empty: none).
  virtual void KeepAlpha(std::vector<uint8_t> /*plane*/) {}
  // Sizes the frame to the current picture again, if there is one.
  virtual void RefitFrame() = 0;
};

// A browse loop, an open waiting in a message box, or a conversion run owns the state: a second
// open or drop is refused.
bool BrowsingBusy(const BrowseSession& s, const BrowseView& v);
