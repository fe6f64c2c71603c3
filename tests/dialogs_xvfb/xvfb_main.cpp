// GoogleTest main for the dialogs on X: a private Xvfb and a private runtime folder, then one
// QApplication on the xcb platform. Without Xvfb every test skips.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <filesystem>
#include <optional>

#include "tests/support/qt_threads_ended.h"
#include "tests/viewer/xvfb_process.h"

std::string g_no_x_reason;

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  XvfbServer server;
  std::string why = "listing only";
  // Listing the tests needs no server: ctest lists them at build time, on a busy machine too.
  const bool listing = GTEST_FLAG_GET(list_tests);
  char runtime[] = "/tmp/lumora-xdg-XXXXXX";
  if (!mkdtemp(runtime)) return 1;
  setenv("XDG_RUNTIME_DIR", runtime, 1);
  int status = 0;
  if (!listing && server.Start(why)) {
    setenv("DISPLAY", server.display().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    status = RUN_ALL_TESTS();
  } else {
    g_no_x_reason = why;
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    status = RUN_ALL_TESTS();
  }
  std::error_code ec;
  std::filesystem::remove_all(runtime, ec);
  return QtThreadsEnded(status);
}
