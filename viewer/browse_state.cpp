// The navigation protocol of the browses.
#include "viewer/browse_state.h"

#include <QtCore/qnamespace.h>

#include <algorithm>
#include <cstdio>

const char* const kShowingCaption = "表示中...";

NavOutcome ApplyNavCommand(int32_t& nav, int32_t goto_index, int32_t& index, int32_t count) {
  const int32_t last = std::max<int32_t>(count - 1, 0);
  const int32_t request = nav;
  if (request == navNone) return NavOutcome::Wait;
  nav = navNone;
  switch (request) {
    case navGoto:
      // 64-bit so that an absurd number cannot overflow on the way to the clamp.
      index = static_cast<int32_t>(std::clamp<int64_t>(int64_t{goto_index} - 1, 0, last));
      return NavOutcome::Move;
    case navQuit:
    case navClose:
      return NavOutcome::End;
    case navNext:
      if (index >= last) return NavOutcome::Wait;
      ++index;
      return NavOutcome::Move;
    case navPrev:
      if (index <= 0) return NavOutcome::Wait;
      --index;
      return NavOutcome::Move;
    case navLast:
      index = last;
      return NavOutcome::Move;
    default:
      // An unknown value would otherwise stay in the cell and re-show the item forever.
      return NavOutcome::Wait;
  }
}

NavButtons NavButtonRule(int32_t index, int32_t count) {
  return {index > 0, index < count - 1};
}

std::string PositionCaption(int32_t index, int32_t count) {
  char text[32];
  std::snprintf(text, sizeof text, "[ %d/%d ]", index + 1, count);
  return text;
}

namespace {

struct KeyNav {
  int key;
  int32_t nav;
};

// While the continuous-display dialog exists.
constexpr KeyNav kDialogKeys[] = {
    {Qt::Key_Escape, navQuit},    {Qt::Key_Q, navQuit},        {Qt::Key_Cancel, navQuit},
    {Qt::Key_Backspace, navPrev}, {Qt::Key_PageDown, navPrev}, {Qt::Key_Left, navPrev},
    {Qt::Key_Down, navPrev},      {Qt::Key_P, navPrev},        {Qt::Key_Space, navNext},
    {Qt::Key_PageUp, navNext},    {Qt::Key_Up, navNext},       {Qt::Key_Right, navNext},
    {Qt::Key_N, navNext},         {Qt::Key_End, navLast},      {Qt::Key_C, navLast},
    {Qt::Key_Home, navGoto},      {Qt::Key_I, navGoto},
};

bool IsBreak(int key, bool ctrl) {
  return key == Qt::Key_Cancel || (ctrl && key == Qt::Key_Pause);
}

}  // namespace

bool BrowseKey(BrowseInput in, int qt_key, bool ctrl) {
  if (in.drop_active && !in.dialog_open) {
    // The timed display of dropped files: its stop keys hand over to the dialog.
    if (qt_key != Qt::Key_Escape && qt_key != Qt::Key_Q && !IsBreak(qt_key, ctrl)) return false;
    in.nav = navNext;
    return true;
  }
  if (!in.dialog_open) return false;
  if (IsBreak(qt_key, ctrl)) qt_key = Qt::Key_Cancel;
  for (const KeyNav& k : kDialogKeys) {
    if (k.key != qt_key) continue;
    if (k.nav == navGoto) in.goto_index = 0;
    in.nav = k.nav;
    return true;
  }
  return false;
}

bool BrowseMouse(BrowseInput in, BrowseClick click) {
  // A double click interrupts the timed display of dropped files, which has no dialog.
  if (click == BrowseClick::Double) {
    if (!in.auto_show) return false;
    in.nav = navNext;
    return true;
  }
  if (!in.dialog_open) return false;
  switch (click) {
    case BrowseClick::Left:
      in.nav = navNext;
      return true;
    case BrowseClick::Right:
      in.nav = navPrev;
      return true;
    case BrowseClick::Double:
      break;
  }
  return false;
}
