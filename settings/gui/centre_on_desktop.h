// Places a dialog or window in the middle of the screen that holds the viewer, keeping its
// size and stacking order.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// The top-left corner that centres a window of `window` size on `desktop`: the halves are
// truncated toward zero, so a window larger than the desktop starts left of or above it.
QPoint CentredPosition(const QRect& desktop, const QSize& window);

// Moves `window` (a top-level widget) to the centre of the screen of the window it belongs
// to (its parent's top-level window, else its own screen, else the primary screen).
void CentreOnDesktop(QWidget* window);
