// The navigation cell: clamping, the button rule, captions and the viewer's browse keys.
#include "viewer/browse_state.h"

#include <gtest/gtest.h>

#include <QtCore/qnamespace.h>

#include <climits>

namespace {

// One command applied once: nav, goto_index, index and count go in, outcome and index_after are
// what must come back. index counts from 0 but goto_index from 1, so goto 3 of 5 lands on index 2.
struct NavCase {
  const char* name;
  int32_t nav, goto_index, index, count;
  NavOutcome outcome;
  int32_t index_after;
};

// Steps stop at the ends: next at index 4 of 5 and prev at index 0 wait and leave the index alone.
// A goto is clamped instead of refused, so 99 of 5 shows index 4 and -7 shows index 0. It counts
// as a move even when the index stays, as with goto 5 of one item. The INT32_MIN row guards the
// change to a 0-based index: taking 1 off in 32 bits before clamping would overflow.
const NavCase kNavCases[] = {
    {"none waits", navNone, 0, 2, 5, NavOutcome::Wait, 2},
    {"next moves", navNext, 0, 2, 5, NavOutcome::Move, 3},
    {"next at last waits", navNext, 0, 4, 5, NavOutcome::Wait, 4},
    {"prev moves", navPrev, 0, 2, 5, NavOutcome::Move, 1},
    {"prev at first waits", navPrev, 0, 0, 5, NavOutcome::Wait, 0},
    {"one item next waits", navNext, 0, 0, 1, NavOutcome::Wait, 0},
    {"one item prev waits", navPrev, 0, 0, 1, NavOutcome::Wait, 0},
    {"goto 5 of one shows first", navGoto, 5, 0, 1, NavOutcome::Move, 0},
    {"goto 0 shows first", navGoto, 0, 3, 5, NavOutcome::Move, 0},
    {"goto negative shows first", navGoto, -7, 3, 5, NavOutcome::Move, 0},
    {"goto beyond shows last", navGoto, 99, 0, 5, NavOutcome::Move, 4},
    {"goto int max shows last", navGoto, INT32_MAX, 0, 5, NavOutcome::Move, 4},
    {"goto int min shows first", navGoto, INT32_MIN, 3, 5, NavOutcome::Move, 0},
    {"goto 3 shows third", navGoto, 3, 0, 5, NavOutcome::Move, 2},
    {"last", navLast, 0, 1, 5, NavOutcome::Move, 4},
    {"close ends", navClose, 0, 1, 5, NavOutcome::End, 1},
    {"quit ends", navQuit, 0, 1, 5, NavOutcome::End, 1},
    {"unknown value is dropped", 77, 0, 1, 5, NavOutcome::Wait, 1},
};

TEST(ApplyNavCommand, Table) {
  for (const NavCase& c : kNavCases) {
    SCOPED_TRACE(c.name);
    int32_t nav = c.nav;
    int32_t index = c.index;
    EXPECT_EQ(ApplyNavCommand(nav, c.goto_index, index, c.count), c.outcome);
    EXPECT_EQ(index, c.index_after);
    // The command is used up in every row, also where it waits, ends the browse or is unknown.
    // Left in the cell, it would be applied again by the next call.
    EXPECT_EQ(nav, navNone);
  }
}

// prev needs an index above 0 and next an index below count - 1, so a single item enables neither
// button and index 1 of 3 enables both.
TEST(NavButtonRule, EnablesByPosition) {
  struct Case {
    int32_t index, count;
    bool prev, next;
  } const cases[] = {
      {0, 1, false, false}, {0, 3, false, true}, {1, 3, true, true}, {2, 3, true, false}};
  for (const Case& c : cases) {
    const NavButtons b = NavButtonRule(c.index, c.count);
    EXPECT_EQ(b.prev, c.prev) << c.index << "/" << c.count;
    EXPECT_EQ(b.next, c.next) << c.index << "/" << c.count;
  }
}

TEST(PositionCaption, OneBased) {
  EXPECT_EQ(PositionCaption(0, 1), "[ 1/1 ]");
  EXPECT_EQ(PositionCaption(1, 3), "[ 2/3 ]");
  EXPECT_STREQ(kShowingCaption, "表示中...");
}

struct KeyCase {
  int key;
  bool ctrl;
  int32_t nav;
};

TEST(BrowseKey, WhileDialogOpen) {
  const KeyCase cases[] = {
      {Qt::Key_Escape, false, navQuit},    {Qt::Key_Q, false, navQuit},
      {Qt::Key_Pause, true, navQuit},      {Qt::Key_Cancel, false, navQuit},
      {Qt::Key_Backspace, false, navPrev}, {Qt::Key_PageDown, false, navPrev},
      {Qt::Key_Left, false, navPrev},      {Qt::Key_Down, false, navPrev},
      {Qt::Key_P, false, navPrev},         {Qt::Key_Space, false, navNext},
      {Qt::Key_PageUp, false, navNext},    {Qt::Key_Up, false, navNext},
      {Qt::Key_Right, false, navNext},     {Qt::Key_N, false, navNext},
      {Qt::Key_End, false, navLast},       {Qt::Key_C, false, navLast},
      {Qt::Key_Home, false, navGoto},      {Qt::Key_I, false, navGoto},
  };
  for (const KeyCase& c : cases) {
    int32_t nav = navNone, goto_index = 9;
    EXPECT_TRUE(BrowseKey({nav, goto_index, true, false, false}, c.key, c.ctrl)) << c.key;
    EXPECT_EQ(nav, c.nav) << c.key;
    if (c.nav == navGoto) {
      EXPECT_EQ(goto_index, 0);
    }
  }
}

// Pause counts only together with Ctrl, and even Escape is refused when all three flags are off.
// The cell is shared by the three calls, so one look at nav afterwards proves that none of them
// wrote to it.
TEST(BrowseKey, OtherKeysAndIdleViewerLeaveTheCell) {
  int32_t nav = navNone, goto_index = 0;
  EXPECT_FALSE(BrowseKey({nav, goto_index, true, false, false}, Qt::Key_X, false));
  EXPECT_FALSE(BrowseKey({nav, goto_index, true, false, false}, Qt::Key_Pause, false));
  EXPECT_FALSE(BrowseKey({nav, goto_index, false, false, false}, Qt::Key_Escape, false));
  EXPECT_EQ(nav, navNone);
}

// With the dialog flag off and the other two on, the stop keys put navNext in the cell, where an
// open dialog would get navQuit from the same keys.
TEST(BrowseKey, TimedDropDisplayStopsOnEscQAndBreak) {
  for (const KeyCase& c :
       {KeyCase{Qt::Key_Escape, false, navNext}, KeyCase{Qt::Key_Q, false, navNext},
        KeyCase{Qt::Key_Pause, true, navNext}}) {
    int32_t nav = navNone, goto_index = 0;
    EXPECT_TRUE(BrowseKey({nav, goto_index, false, true, true}, c.key, c.ctrl));
    EXPECT_EQ(nav, navNext);
  }
  int32_t nav = navNone, goto_index = 0;
  EXPECT_FALSE(BrowseKey({nav, goto_index, false, true, true}, Qt::Key_N, false));
  EXPECT_EQ(nav, navNone);
}

TEST(BrowseMouse, ClicksWhileBrowsing) {
  int32_t nav = navNone, goto_index = 0;
  EXPECT_TRUE(BrowseMouse({nav, goto_index, true, false, false}, BrowseClick::Left));
  EXPECT_EQ(nav, navNext);
  // The cell still holds navNext from the left click, so this also shows that a later click
  // replaces a command not yet taken.
  EXPECT_TRUE(BrowseMouse({nav, goto_index, true, false, false}, BrowseClick::Right));
  EXPECT_EQ(nav, navPrev);
  // Cleared because the right click left navPrev behind; the check of nav below must show that
  // neither refused click wrote to it.
  nav = navNone;
  EXPECT_FALSE(BrowseMouse({nav, goto_index, true, false, false}, BrowseClick::Double));
  EXPECT_FALSE(BrowseMouse({nav, goto_index, false, false, false}, BrowseClick::Left));
  EXPECT_EQ(nav, navNone);
  // The double click interrupts the timed display, which has no dialog.
  EXPECT_TRUE(BrowseMouse({nav, goto_index, false, true, true}, BrowseClick::Double));
  EXPECT_EQ(nav, navNext);
}

}  // namespace
