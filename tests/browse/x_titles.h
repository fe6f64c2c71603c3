// The titles of the windows shown on an X display. Kept apart from the tests because the X
// headers' macros clash with Qt and GoogleTest.
#pragma once

#include <string>
#include <vector>

// Titles (_NET_WM_NAME) of the viewable windows at any depth under the root; empty when the
// display cannot be opened.
std::vector<std::string> ShownWindowTitles(const std::string& display);
