// GoogleTest main for the viewer's tests on a real X server: a private Xvfb of its own, the
// xcb platform on it, then one QApplication. Without Xvfb the tests skip (ScreenAvailable).
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/qt_threads_ended.h"
#include "tests/support/test_files.h"
#include "tests/viewer/screen_test.h"
#include "tests/viewer/xvfb_process.h"

namespace {
bool g_screen = false;
}

bool ScreenAvailable() {
  return g_screen;
}

int main(int argc, char** argv) {
  bool listing = false;
  for (int i = 1; i < argc; ++i) listing = listing || std::strstr(argv[i], "list_tests");
  XvfbServer server;
  std::string why = "listing only";
  TempDir runtime;  // a private XDG_RUNTIME_DIR: no viewer of this user takes our files
  if (!listing && server.Start(why)) {
    qputenv("DISPLAY", QByteArray::fromStdString(server.display()));
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.path().string()));
    g_screen = true;
  } else {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!listing) std::fprintf(stderr, "no X server for the screen tests: %s\n", why.c_str());
  }
  int status = 0;
  {
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    status = RUN_ALL_TESTS();
  }
  return QtThreadsEnded(status);
}
