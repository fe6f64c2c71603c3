// Command ids of the menu and toolbar and the zoom modes; the user messages and navigation
// values come with the continuous-display dialog. The numbers are fixed; other programs see some.
#pragma once

#include "slideshow/browse_messages.h"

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
  CM_SHEET = 308,
  CM_ROTATERIGHT = 402,
  CM_ROTATELEFT = 403,
  CM_ROTATE180 = 404,
  CM_EXIT = 24310,
  CM_COPY = 24323,
  CM_PASTE = 24324,
  CM_IMAGEOPEN = 24332,
};

enum ZoomModeValue : int { zoomFull = 0, zoomHalf = 1, zoomQuarter = 2 };

// How far the picture's size is shifted right at a zoom mode.
constexpr int ZoomShift(int zoom) {
  return zoom == zoomHalf ? 1 : zoom == zoomQuarter ? 2 : 0;
}
