// The selection rubber band of the viewer: armed by the right button, drawn with the left.
#include <QMouseEvent>
#include <QScrollBar>

#include "viewer/browse_entry.h"
#include "viewer/view_window.h"

// Browsing gets the press first, and a press it takes reaches neither the band nor the base class.
// Otherwise the right button arms or disarms the selection, and the left starts a band only while
// it is armed.
void TBmpViewWindow::mousePressEvent(QMouseEvent* e) {
  if (BrowseMousePressed(session_, *e)) {
    // A right click taken by browsing also disarms the selection.
    if (e->button() == Qt::RightButton && band_.CropArmed) {
      band_.CropArmed = 0;
      viewport()->unsetCursor();
    }
    return;
  }
  if (e->button() == Qt::RightButton) {
    if (doc_.Empty() || band_.CropArmed || band_.Dragging) {
      band_.CropArmed = 0;
      viewport()->unsetCursor();
    } else {
      band_.CropArmed = 1;
      viewport()->setCursor(Qt::CrossCursor);
      // Arming forgets the former band. With BandEnd null again, CM_CROP stays disabled until a
      // new drag is finished.
      band_.BandStart = band_.BandEnd = band_.BandCorner = QPoint();
      viewport()->update();
    }
    emit CommandStateChanged();
  } else if (e->button() == Qt::LeftButton && band_.CropArmed) {
    band_.Dragging = 1;
    // The band starts as a single point. BandCorner then follows the mouse in DragBandTo, while
    // BandEnd stays null until the release.
    band_.BandStart = band_.BandCorner = DisplayPoint(e->position().toPoint());
    band_.BandEnd = QPoint();
    viewport()->update();
    emit CommandStateChanged();
  }
  QAbstractScrollArea::mousePressEvent(e);
}

void TBmpViewWindow::mouseMoveEvent(QMouseEvent* e) {
  if (band_.Dragging) DragBandTo(e->position().toPoint());
  QAbstractScrollArea::mouseMoveEvent(e);
}

void TBmpViewWindow::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton && band_.Dragging) {
    band_.CropArmed = 0;
    band_.Dragging = 0;
    viewport()->unsetCursor();
    // Only the release sets BandEnd, the point that CommandEnabled tests and CmCrop reads.
    band_.BandEnd = band_.BandCorner = DisplayPoint(e->position().toPoint());
    viewport()->update();
    emit CommandStateChanged();
  }
  QAbstractScrollArea::mouseReleaseEvent(e);
}

// Qt sends the second press of a quick pair as a double click, so browsing is offered it here as a
// press.
void TBmpViewWindow::mouseDoubleClickEvent(QMouseEvent* e) {
  if (!BrowseMousePressed(session_, *e)) QAbstractScrollArea::mouseDoubleClickEvent(e);
}

void TBmpViewWindow::DragBandTo(const QPoint& client) {
  // Outside the visible area the view follows the mouse, as long as there is room to scroll.
  const QSize size = viewport()->size();
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  // The step is the distance past the edge: in a view 400 wide, x = 405 scrolls by 6 and x = -3 by
  // -3. The scroll bar itself keeps the value within its range.
  if (client.x() < 0 || client.x() >= size.width())
    h->setValue(h->value() + (client.x() < 0 ? client.x() : client.x() - size.width() + 1));
  if (client.y() < 0 || client.y() >= size.height())
    v->setValue(v->value() + (client.y() < 0 ? client.y() : client.y() - size.height() + 1));
  band_.BandCorner = DisplayPoint(client);
  viewport()->update();
}

// The update only queues a repaint, so the points are already null when it is painted.
void TBmpViewWindow::EraseBand() {
  if (!band_.BandCorner.isNull()) viewport()->update();
  band_.BandStart = band_.BandEnd = band_.BandCorner = QPoint();
  emit CommandStateChanged();
}
