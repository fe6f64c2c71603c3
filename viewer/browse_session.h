// The browse session of the viewer window: the browsing of a movie or projector and the display
// of several files, driven by the dialog's messages, the keys, the mouse and a timer, never by
// a loop of its own; the files that arrive meanwhile wait in its queue. Also the little it may
// ask of the viewer (BrowseView).
#pragma once

#include <QObject>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/packed_dib.h"
#include "slideshow/browse_messages.h"

class QWidget;
class TImgCont1Dlg;
class ViewerDocument;
struct TViewSettings;
class MovieBrowse;
class DropShow;

// The viewer as the browsing, drop and hand-over code sees it.
class BrowseView {
 public:
  virtual ~BrowseView() = default;
  // The window: the dialog's parent and the receiver of its messages.
  virtual QWidget* Widget() = 0;
  virtual const ViewerDocument& Document() const = 0;
  virtual const TViewSettings& ViewSettings() const = 0;
  virtual void OpenImageFile(const std::string& path) = 0;
  // Shows a decoded picture under `name`.
  virtual void ShowPicture(DibSlot&& picture, const std::string& name) = 0;
  // The alpha plane of the picture just shown (a movie member's mask; empty: none).
  virtual void KeepAlpha(std::vector<uint8_t> /*plane*/) {}
  // Sizes the frame to the current picture again, if there is one.
  virtual void RefitFrame() = 0;
};

class BrowseSession : public QObject {
 public:
  explicit BrowseSession(BrowseView& view);
  ~BrowseSession() override;

  int32_t NavCommand = navNone;   // the request the dialog, keys or mouse made last
  int32_t GotoIndex = 0;          // the 1-based number of a navGoto
  int32_t ProjectorScan = 0;      // 1 while a projector is scanned; cleared to stop the scan
  uint32_t ProjectorScanPos = 0;  // where the current movie of a projector starts
  int32_t DropActive = 0;         // 1 while several files are displayed
  int32_t AutoShowRunning = 0;    // 1 while they are shown on the timer
  TImgCont1Dlg* BrowseDlg = nullptr;

  // Applies a navigation message of the dialog (UM_NEXTIMAGE .. UM_QUITBROWSE); false for any
  // other message.
  bool HandleNavMessage(int message, uintptr_t wparam);
  // A request was written into NavCommand: the browse applies it once the events waiting were
  // processed.
  void Poke();

  // Browses the movie or projector `path` (the first picture is shown on return); refused
  // while a dialog is up.
  void OpenMovie(const std::string& path, bool projector);
  // Shows `files` as a drop of them is shown; while anything runs they join the queue.
  void ShowFiles(const std::vector<std::string>& files);
  // Files handed over by a later copy: one opens as it is, several are shown as a drop.
  void OpenSentFiles(const std::vector<std::string>& files);

  // A movie or projector is browsed.
  bool MovieBrowsing() const { return movie_ != nullptr; }
  // Something runs: a browse, a display, an open or a modal command.
  bool Busy() const { return holds_ > 0 || movie_ || drop_; }
  // Nothing runs and no file waits.
  bool Idle() const { return !Busy() && queue_.empty(); }
  // The files that arrived while something ran, in order.
  const std::vector<std::string>& Queued() const { return queue_; }

  // An open or a modal command under way (its message boxes run events): files arriving
  // meanwhile join the queue, and the browse takes no step. When the last hold ends, what is
  // due runs, and the queue once nothing else runs.
  class Hold {
   public:
    explicit Hold(BrowseSession& s) : s_(s) { ++s_.holds_; }
    ~Hold() { s_.Released(); }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    BrowseSession& s_;
  };

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool Active() const { return movie_ || drop_; }
  bool Due() const;
  void Post();
  // The step the event loop asked for: the dialog, a request, the timer's end.
  void Continue();
  void Released();
  void EndMovie();
  void StopAll();
  void Flush();

  BrowseView& view_;
  std::unique_ptr<MovieBrowse> movie_;
  std::unique_ptr<DropShow> drop_;
  std::vector<std::string> queue_;
  int holds_ = 0;
  bool posted_ = false;  // a Continue is on its way
  bool poked_ = false;   // a request waits for the browse
};
