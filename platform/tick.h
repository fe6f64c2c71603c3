// Millisecond tick count and the wait-cursor guard that the GUI fills in.
#pragma once

#include <cstdint>

// Milliseconds since an arbitrary start, wrapping like the window system's counter.
uint32_t GetTickCount();

// Shows the wait cursor for its lifetime through hooks the GUI installs; nests.
class WaitCursor {
 public:
  using Hook = void (*)();
  WaitCursor();
  ~WaitCursor();
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
  // Installed once by the GUI at start-up; the default hooks do nothing.
  static void SetHooks(Hook begin, Hook end);
};
