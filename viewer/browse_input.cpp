// The viewer's keys and mouse while a browse or the timed display of dropped files runs.
#include <QKeyEvent>
#include <QMouseEvent>

#include "viewer/browse_entry.h"
#include "viewer/browse_state.h"
#include "viewer/program_values.h"

namespace {

// The session and program flags are integers; only the value 1 counts as on.
BrowseInput InputOf(BrowseSession& s) {
  return {s.NavCommand, s.GotoIndex, BrowseDialogOpen == 1, s.DropActive == 1,
          s.AutoShowRunning == 1};
}

}  // namespace

void BrowseKeyPressed(BrowseSession& s, const QKeyEvent& e) {
  // The session is poked only when BrowseKey reports that it took the key; other keys leave the
  // browse waiting.
  if (BrowseKey(InputOf(s), e.key(), e.modifiers() & Qt::ControlModifier)) s.Poke();
}

bool BrowseMousePressed(BrowseSession& s, const QMouseEvent& e) {
  BrowseClick click;
  // Qt sends an ordinary press before the double-click event, so a double click has already
  // arrived once as Left.
  if (e.type() == QEvent::MouseButtonDblClick && e.button() == Qt::LeftButton)
    click = BrowseClick::Double;
  else if (e.type() == QEvent::MouseButtonPress && e.button() == Qt::LeftButton)
    click = BrowseClick::Left;
  else if (e.type() == QEvent::MouseButtonPress && e.button() == Qt::RightButton)
    click = BrowseClick::Right;
  else
    return false;
  if (!BrowseMouse(InputOf(s), click)) return false;
  s.Poke();
  return true;
}
