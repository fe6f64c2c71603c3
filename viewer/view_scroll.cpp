// Sizing the frame to the picture and the scroll ranges of the viewer window.
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>

#include "viewer/view_window.h"

namespace {

// The frame's width at which its menu bar shows every title in one row (0 without a menu):
// menu bars here cannot wrap into a second row, they fold titles away.
int MenuBarWidth(QWidget* frame) {
  auto* main = qobject_cast<QMainWindow*>(frame);
  if (!main || !main->menuWidget() || main->menuBar()->actions().isEmpty()) return 0;
  return main->menuBar()->sizeHint().width();
}

// Moves the frame so that all of it, decorations included, lies within `area` where it can.
void KeepFrameWithin(QWidget* frame, const QRect& area) {
  const QRect g = frame->frameGeometry();
  const int x = std::clamp(g.x(), area.left(), std::max(area.left(), area.right() + 1 - g.width()));
  const int y = std::clamp(g.y(), area.top(), std::max(area.top(), area.bottom() + 1 - g.height()));
  if (x != g.x() || y != g.y()) frame->move(x, y);
}

}  // namespace

void TBmpViewWindow::FitFrameToImage(int width, int height, int zoom) {
  fit_pending_ = 1;
  const int shift = ZoomShift(zoom);
  const int w = (width & 0xFFFF) >> shift;
  const int h = (height & 0xFFFF) >> shift;
  QWidget* frame = Frame();
  if (!frame) return;
  const QScreen* screen = frame->screen();
  // The area windows may use: panels and docks are left alone.
  const QRect desktop = screen ? screen->availableGeometry() : QRect(0, 0, 65535, 65535);
  const QSize decorations = frame->frameGeometry().size() - frame->size();
  // The frame keeps its decorations; only the viewer's visible area changes. The frame never
  // grows beyond the usable screen, and never gets narrower than its menu bar (the extra room
  // is background beside the picture). The bars and menu may just have come back: their room
  // is measured once the frame's layout has placed them, and scroll bars shown now are not
  // decorations (they go when the picture fits).
  if (frame->layout()) frame->layout()->activate();
  const int menu_width = MenuBarWidth(frame);
  auto resize_for = [&](int extra_w, int extra_h) {
    const QSize client = size();
    const QSize wanted(frame->width() - client.width() + w + extra_w,
                       frame->height() - client.height() + h + extra_h);
    frame->resize(wanted.expandedTo(QSize(menu_width, 0)).boundedTo(desktop.size() - decorations));
    return wanted + decorations;
  };
  const QSize wanted = resize_for(0, 0);
  int allow_w = 0, allow_h = 0;
  if (wanted.width() > desktop.width()) {
    fit_pending_ = 0;
    allow_h = horizontalScrollBar()->sizeHint().height();
  }
  if (wanted.height() > desktop.height()) {
    fit_pending_ = 0;
    allow_w = verticalScrollBar()->sizeHint().width();
  }
  if (viewport()->size() != QSize(w, h) || allow_w || allow_h) resize_for(allow_w, allow_h);
  KeepFrameWithin(frame, desktop);
  // A frame held at its minimum or at the screen's size gets no resize event; the scroller
  // must still follow, or a small picture would be stretched over the larger client area.
  UpdateScroller();
}

void TBmpViewWindow::RefitFrame() {
  if (doc_.Empty()) return;
  FitFrameToImage(doc_.ImageWidth(), doc_.ImageHeight(), zoom_mode_);
  viewport()->update();
}

void TBmpViewWindow::UpdateScroller() {
  QScrollBar* hbar = horizontalScrollBar();
  QScrollBar* vbar = verticalScrollBar();
  int hrange = 0, vrange = 0;
  if (fit_pending_) {
    fit_pending_ = 0;
  } else {
    const int shift = ZoomShift(zoom_mode_);
    const int w = (doc_.ImageWidth() & 0xFFFF) >> shift;
    const int h = (doc_.ImageHeight() & 0xFFFF) >> shift;
    // Measured against the visible area the bars leave, so that the far edges can be scrolled
    // into view; a bar shown for an earlier size must not keep itself needed.
    const QSize client = ClientFor(w, h);
    hrange = std::max(0, w - client.width());
    vrange = std::max(0, h - client.height());
    if (hrange <= 2 && vrange <= 2) hrange = vrange = 0;
  }
  hbar->setRange(0, hrange);
  vbar->setRange(0, vrange);
  hbar->setPageStep(hrange / 10 ? hrange / 10 : std::max(1, hrange));
  vbar->setPageStep(vrange / 10 ? vrange / 10 : std::max(1, vrange));
  hbar->setValue(0);
  vbar->setValue(0);
  viewport()->update();
}

QSize TBmpViewWindow::ClientFor(int w, int h) const {
  const QSize room = maximumViewportSize();
  const int bar_w = verticalScrollBar()->sizeHint().width();
  const int bar_h = horizontalScrollBar()->sizeHint().height();
  bool need_h = w > room.width(), need_v = h > room.height();
  if (need_h && !need_v) need_v = h > room.height() - bar_h;
  if (need_v && !need_h) need_h = w > room.width() - bar_w;
  return {room.width() - (need_v ? bar_w : 0), room.height() - (need_h ? bar_h : 0)};
}

void TBmpViewWindow::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  QWidget* frame = Frame();
  if (frame && frame->isMinimized()) return;
  UpdateScroller();
}
