// Looks at the windows of an X display: captures one by its title, lists the titles shown.
// Kept apart from the tests because the X headers' macros clash with Qt and GoogleTest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct WindowShot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // 0xffRRGGBB, rows top first
};

class XSession {
 public:
  explicit XSession(const std::string& display);
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;
  bool ok() const { return display_ != nullptr; }
  // Captures the window titled `title`; false when there is none (yet).
  bool Capture(const std::string& title, WindowShot& shot) const;
  // Sends a press and release of the key named `keysym` (X's names: "space", "period") to the
  // window titled `title`; false when there is none.
  bool PressKey(const std::string& title, const char* keysym = "space") const;
  // Asks the window titled `title` to close, as a window manager's close button does.
  bool RequestClose(const std::string& title) const;

 private:
  void* display_;
};

// Titles (_NET_WM_NAME) of the viewable windows at any depth under the root; empty when the
// display cannot be opened.
std::vector<std::string> ShownWindowTitles(const std::string& display);
