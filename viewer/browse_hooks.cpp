// Entry points of the features that come with the settings, conversion and slide-show modules.
// Until those modules fill them in, each does nothing.
#include "viewer/view_window.h"

void TBmpViewWindow::CmImageConvert() {}

void TBmpViewWindow::CmSettings() {}
