// The browse shared by movies, projectors and dropped files, a step at a time: shows item k of
// N, opens the continuous-display dialog once the events waiting were processed, and applies
// each navigation request the session hands it. Nothing here waits.
#pragma once

#include <cstdint>
#include <string>

// What the browse needs from the viewer and its dialog.
class BrowseLoopHost {
 public:
  virtual ~BrowseLoopHost() = default;
  // Shows item `index`; `dialog_shown` tells whether the dialog window exists yet. False ends
  // browsing with the error state.
  virtual bool ShowItem(int32_t index, bool dialog_shown) = 0;
  // Makes the dialog's window.
  virtual void CreateDialog() = 0;
  virtual void SetCaption(const std::string& text) = 0;
  // which 1: Previous, other: Next.
  virtual void SetNavButton(int which, bool enable) = 0;
};

// Movies show their first picture before the dialog appears; dropped files open the dialog first.
enum class DialogOrder { AfterFirstItem, BeforeFirstItem };

enum class BrowseStep {
  DialogDue,  // the dialog is to be made once the events waiting were processed
  Waiting,    // the dialog is up and waits for a request
  Ended,
  Failed,  // an item could not be shown
};

class BrowseLoop {
 public:
  // `start` is the 0-based item shown first.
  BrowseLoop(BrowseLoopHost& host, int32_t count, int32_t start, DialogOrder order);
  // What comes before the dialog: with AfterFirstItem the first item. Ended when there is
  // nothing to browse.
  BrowseStep Start();
  // With the dialog due, makes it (requests made before are dropped: `nav` is cleared);
  // otherwise applies the request in `nav` (the NavCommand cell; `goto_index` its GotoIndex).
  BrowseStep Continue(int32_t& nav, int32_t goto_index);
  bool DialogDue() const { return step_ == BrowseStep::DialogDue; }

 private:
  BrowseStep OpenDialog(int32_t& nav);
  BrowseStep Show(bool dialog_shown);
  void ApplyButtons();

  BrowseLoopHost& host_;
  int32_t count_;
  int32_t index_;
  DialogOrder order_;
  BrowseStep step_ = BrowseStep::Ended;
};
