/*
 * Checks the centring of a window in a desktop rectangle, first as plain arithmetic over a table
 * and then on a real dialog. Each axis adds half the leftover space to the desktop's own origin,
 * so 1024 + (800 - 200) / 2 gives 1324.
 */
#include "settings/gui/centre_on_desktop.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>

namespace {

struct CentreCase {
  QRect desktop;
  QSize window;
  QPoint expected;
};

TEST(CentreOnDesktop, HalvesTruncateTowardZero) {
  const CentreCase cases[] = {
      {{0, 0, 1024, 768}, {300, 200}, {362, 284}},
      {{0, 0, 1024, 768}, {301, 201}, {361, 283}},  // odd remainders are dropped
      {{0, 0, 1024, 768}, {1024, 768}, {0, 0}},
      {{0, 0, 1024, 768}, {1101, 900}, {-38, -66}},    // -77 / 2 is -38, not -39
      {{1024, 0, 800, 600}, {200, 100}, {1324, 250}},  // a second screen right of the first
  };
  for (const CentreCase& c : cases) {
    EXPECT_EQ(CentredPosition(c.desktop, c.window), c.expected)
        << c.window.width() << "x" << c.window.height();
  }
}

TEST(CentreOnDesktop, MovesADialogKeepingItsSize) {
  QWidget viewer;
  viewer.setGeometry(10, 10, 200, 150);
  QDialog dialog(&viewer);
  dialog.resize(321, 123);
  dialog.move(3, 4);
  CentreOnDesktop(&dialog);
  const QRect screen = viewer.screen()->geometry();
  EXPECT_EQ(dialog.size(), QSize(321, 123));
  // The frame's size is used here, not the client size checked above, because the frame is what
  // gets centred.
  EXPECT_EQ(dialog.frameGeometry().topLeft(),
            CentredPosition(screen, dialog.frameGeometry().size()));
  CentreOnDesktop(nullptr);  // nothing to move, nothing fails
}

}  // namespace
