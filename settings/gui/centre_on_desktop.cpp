#include "settings/gui/centre_on_desktop.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

QScreen* ScreenOfViewer(const QWidget* window) {
  if (const QWidget* parent = window->parentWidget()) {
    if (QScreen* s = parent->window()->screen()) return s;
  }
  if (QScreen* s = window->screen()) return s;
  return QGuiApplication::primaryScreen();
}

}  // namespace

QPoint CentredPosition(const QRect& desktop, const QSize& window) {
  // Integer division truncates toward zero, as the halving must.
  return {desktop.left() + (desktop.width() - window.width()) / 2,
          desktop.top() + (desktop.height() - window.height()) / 2};
}

void CentreOnDesktop(QWidget* window) {
  if (!window) return;
  const QScreen* screen = ScreenOfViewer(window);
  if (!screen) return;
  // move() places the frame's corner; the frame's size is the window's outer size.
  window->move(CentredPosition(screen->geometry(), window->frameGeometry().size()));
}
