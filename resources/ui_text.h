// A program text in the user's language as a QString, for the widgets.
#pragma once

#include <QString>

#include "platform/translate.h"

inline QString QTr(const char* text) {
  return QString::fromUtf8(Tr(text));
}
