// Sizing the frame to the picture and the scroll ranges of the viewer window.
#include <QLayout>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <algorithm>

#include "viewer/view_window.h"

void TBmpViewWindow::FitFrameToImage(int width, int height, int zoom) {
  fit_pending_ = 1;
  const int shift = ZoomShift(zoom);
  const int w = (width & 0xFFFF) >> shift;
  const int h = (height & 0xFFFF) >> shift;
  QWidget* frame = Frame();
  if (!frame) return;
  const QScreen* screen = frame->screen();
  const QRect desktop = screen ? screen->geometry() : QRect(0, 0, 65535, 65535);
  const QSize decorations = frame->frameGeometry().size() - frame->size();
  // The frame keeps its decorations; only the viewer's visible area changes. Like the window
  // system, the frame never grows beyond the screen. The bars and menu may just have come back:
  // their room is measured once the frame's layout has placed them, and scroll bars shown now
  // are not decorations (they go when the picture fits).
  if (frame->layout()) frame->layout()->activate();
  auto resize_for = [&](int extra_w, int extra_h) {
    const QSize client = size();
    const QSize wanted(frame->width() - client.width() + w + extra_w,
                       frame->height() - client.height() + h + extra_h);
    frame->resize(wanted.boundedTo(desktop.size() - decorations));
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
