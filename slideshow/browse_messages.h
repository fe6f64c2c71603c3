// The protocol of the continuous-display dialog and whoever browses under it: the numbers of the
// user messages between the dialogs and the viewer, and the values of the navigation cell.
// The numbers are fixed; other programs see some.
#pragma once

constexpr int kWmUser = 0x400;
enum UserMessage : int {
  UM_GAUGECANCEL = kWmUser + 40,
  UM_NEXTIMAGE = kWmUser + 41,
  UM_PREVIMAGE = kWmUser + 42,
  UM_CLOSEBROWSE = kWmUser + 43,
  UM_OPENCMDFILE = kWmUser + 44,
  UM_RUNSLIDESHOW = kWmUser + 45,
  UM_GOTOIMAGE = kWmUser + 46,
  UM_QUITBROWSE = kWmUser + 47,
  UM_OPENSENTFILE = kWmUser + 48,
};

enum NavCommandValue : int {
  navNone = 0,
  navNext = 1,
  navPrev = 2,
  navClose = 3,
  navGoto = 4,
  navQuit = 5,
  navLast = 6,
};
