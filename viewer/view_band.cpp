// The selection rubber band of the viewer: armed by the right button, drawn with the left.
#include <QMouseEvent>
#include <QScrollBar>

#include "viewer/view_window.h"

void TBmpViewWindow::mousePressEvent(QMouseEvent* e) {
  if (HandleBrowseMouse(e)) return;
  if (e->button() == Qt::RightButton) {
    if (!Dib || CropArmed || Dragging) {
      CropArmed = 0;
      viewport()->unsetCursor();
    } else {
      CropArmed = 1;
      viewport()->setCursor(Qt::CrossCursor);
      BandStart = BandEnd = BandCorner = QPoint();
      viewport()->update();
    }
    emit CommandStateChanged();
  } else if (e->button() == Qt::LeftButton && CropArmed) {
    Dragging = 1;
    BandStart = BandCorner = DisplayPoint(e->position().toPoint());
    BandEnd = QPoint();
    viewport()->update();
    emit CommandStateChanged();
  }
  QAbstractScrollArea::mousePressEvent(e);
}

void TBmpViewWindow::mouseMoveEvent(QMouseEvent* e) {
  if (Dragging) DragBandTo(e->position().toPoint());
  QAbstractScrollArea::mouseMoveEvent(e);
}

void TBmpViewWindow::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && Dragging) {
    CropArmed = 0;
    Dragging = 0;
    viewport()->unsetCursor();
    BandEnd = BandCorner = DisplayPoint(e->position().toPoint());
    viewport()->update();
    emit CommandStateChanged();
  }
  QAbstractScrollArea::mouseReleaseEvent(e);
}

void TBmpViewWindow::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!HandleBrowseMouse(e)) QAbstractScrollArea::mouseDoubleClickEvent(e);
}

void TBmpViewWindow::DragBandTo(const QPoint& client) {
  // Outside the visible area the view follows the mouse, as long as there is room to scroll.
  const QSize size = viewport()->size();
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  if (client.x() < 0 || client.x() >= size.width())
    h->setValue(h->value() + (client.x() < 0 ? client.x() : client.x() - size.width() + 1));
  if (client.y() < 0 || client.y() >= size.height())
    v->setValue(v->value() + (client.y() < 0 ? client.y() : client.y() - size.height() + 1));
  BandCorner = DisplayPoint(client);
  viewport()->update();
}

void TBmpViewWindow::EraseBand() {
  if (!BandCorner.isNull()) viewport()->update();
  BandStart = BandEnd = BandCorner = QPoint();
  emit CommandStateChanged();
}
