/*
 * Connects the platform layer's message boxes and wait cursor to Qt. Once the hooks are installed,
 * a box request arrives as flag bits, is turned into a Qt icon and button set, runs modally, and
 * its pressed button is turned back into the platform's answer code. Nothing is kept between
 * calls.
 */
#include "viewer/desktop_services.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/message_box.h"
#include "platform/tick.h"

namespace {

struct ButtonAnswer {
  QMessageBox::StandardButton button;
  int answer;
};

QMessageBox::Icon IconOf(unsigned flags) {
  switch (flags & 0xF0) {
    case LM_MB_ICONHAND:
      return QMessageBox::Critical;
    case LM_MB_ICONQUESTION:
      return QMessageBox::Question;
    case LM_MB_ICONEXCLAMATION:
      return QMessageBox::Warning;
    case LM_MB_ICONASTERISK:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// The low hex digit of the flags selects the buttons, apart from the icon digit above it. A set
// not listed here shows OK alone.
QMessageBox::StandardButtons ButtonsOf(unsigned flags) {
  switch (flags & 0xF) {
    case LM_MB_OKCANCEL:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case LM_MB_YESNOCANCEL:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case LM_MB_YESNO:
      return QMessageBox::Yes | QMessageBox::No;
    default:
      return QMessageBox::Ok;
  }
}

int AnswerOf(int pressed) {
  static constexpr ButtonAnswer kAnswers[] = {{QMessageBox::Ok, LM_IDOK},
                                              {QMessageBox::Cancel, LM_IDCANCEL},
                                              {QMessageBox::Yes, LM_IDYES},
                                              {QMessageBox::No, LM_IDNO}};
  for (const auto& a : kAnswers)
    if (a.button == pressed) return a.answer;
  // A result that matches no table entry counts as a cancel.
  return LM_IDCANCEL;
}

int ShowBox(void*, const char* text, const char* caption, unsigned flags) {
  QMessageBox box(IconOf(flags), QString::fromUtf8(caption), QString::fromUtf8(text),
                  ButtonsOf(flags), QApplication::activeWindow());
  return AnswerOf(box.exec());
}

void BeginWait() {
  // Qt stacks override cursors, so each call needs one matching `EndWait`; nested waits then
  // unwind correctly.
  QApplication::setOverrideCursor(Qt::WaitCursor);
}
void EndWait() {
  QApplication::restoreOverrideCursor();
}

}  // namespace

void InstallDesktopServices() {
  lm_set_message_handler(&ShowBox, nullptr, nullptr);
  WaitCursor::SetHooks(&BeginWait, &EndWait);
}
