// Command ids of the menu and toolbar, the user messages between the dialogs and the viewer,
// and the navigation values of the browsing loops. The numbers are fixed; other programs see some.
#pragma once

enum CommandId : int {
  CM_IMAGESAVEAS = 116,
  CM_IMAGECONVERT = 117,
  CM_IMAGECLOSE = 118,
  CM_CROP = 119,
  CM_TOOLBARID = 120,
  CM_ZOOMFULL = 123,
  CM_ZOOMHALF = 124,
  CM_ZOOMQUARTER = 125,
  CM_HELPCONTENTS = 201,
  CM_HELPONHELP = 202,
  CM_ABOUT = 203,
  CM_PALETTEOUT = 204,
  CM_FITWINDOW = 301,
  CM_CLEARSCREEN = 302,
  CM_SLIDESHOW = 303,
  CM_SLIDESETTINGS = 304,
  CM_SETTINGS = 305,
  CM_PRINT = 306,
  CM_PRINTERSETUP = 307,
  CM_ROTATERIGHT = 402,
  CM_ROTATELEFT = 403,
  CM_ROTATE180 = 404,
  CM_EXIT = 24310,
  CM_COPY = 24323,
  CM_PASTE = 24324,
  CM_IMAGEOPEN = 24332,
};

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

enum ZoomModeValue : int { zoomFull = 0, zoomHalf = 1, zoomQuarter = 2 };
