// The viewer's keys and mouse while a browse loop or the timed display of dropped files runs.
#include <QKeyEvent>
#include <QMouseEvent>

#include "viewer/browse_state.h"
#include "viewer/program_values.h"
#include "viewer/view_window.h"

namespace {

BrowseInput InputOf(TBmpViewWindow& w) {
  return {w.NavCommand, w.GotoIndex, BrowseDialogOpen == 1, w.DropActive == 1,
          w.AutoShowRunning == 1};
}

}  // namespace

bool TBmpViewWindow::HandleBrowseKey(QKeyEvent* e) {
  BrowseKey(InputOf(*this), e->key(), e->modifiers() & Qt::ControlModifier);
  // Every key then gets the default processing.
  return false;
}

bool TBmpViewWindow::HandleBrowseMouse(QMouseEvent* e) {
  BrowseClick click;
  if (e->type() == QEvent::MouseButtonDblClick && e->button() == Qt::LeftButton)
    click = BrowseClick::Double;
  else if (e->type() == QEvent::MouseButtonPress && e->button() == Qt::LeftButton)
    click = BrowseClick::Left;
  else if (e->type() == QEvent::MouseButtonPress && e->button() == Qt::RightButton)
    click = BrowseClick::Right;
  else
    return false;
  if (!BrowseMouse(InputOf(*this), click)) return false;
  if (click == BrowseClick::Right && CropArmed) {
    CropArmed = 0;
    viewport()->unsetCursor();
  }
  return true;
}
