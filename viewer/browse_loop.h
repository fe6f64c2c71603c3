// The browsing loop shared by movies, projectors and dropped files: shows item k of N, opens
// the continuous-display dialog, waits for a navigation request and applies it.
#pragma once

#include <cstdint>
#include <string>

// What the loop needs from the viewer and its dialog.
class BrowseLoopHost {
 public:
  virtual ~BrowseLoopHost() = default;
  // Shows item `index`; `dialog_shown` tells whether the dialog window exists yet. False ends
  // browsing with the error state.
  virtual bool ShowItem(int32_t index, bool dialog_shown) = 0;
  // Processes the events already waiting, once.
  virtual void PumpOnce() = 0;
  // Makes the dialog's window.
  virtual void CreateDialog() = 0;
  virtual void SetCaption(const std::string& text) = 0;
  // which 1: Previous, other: Next.
  virtual void SetNavButton(int which, bool enable) = 0;
  // Blocks until events arrived and processes them. False when browsing must stop at once (the
  // program is going away).
  virtual bool WaitForEvents() = 0;
};

// Movies show their first picture before the dialog appears; dropped files open the dialog first.
enum class DialogOrder { AfterFirstItem, BeforeFirstItem };

enum class BrowseResult { Ended, Failed };

// `nav` and `goto_index` are the viewer's NavCommand and GotoIndex cells; `start` is the
// 0-based item shown first.
BrowseResult RunBrowseLoop(BrowseLoopHost& host, int32_t& nav, const int32_t& goto_index,
                           int32_t count, int32_t start, DialogOrder order);
