// GoogleTest main for the Qt tests: one QApplication, the offscreen platform unless another is
// asked for.
#include <gtest/gtest.h>

#include <QApplication>

#include "tests/support/qt_threads_ended.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int status = 0;
  {
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    status = RUN_ALL_TESTS();
  }
  return QtThreadsEnded(status);
}
