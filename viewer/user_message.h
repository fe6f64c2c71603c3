// The user messages (UM_*) carried as Qt events: posted to a window, handled in its event().
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <cstdint>

class UserMessageEvent : public QEvent {
 public:
  UserMessageEvent(int message, uintptr_t wparam)
      : QEvent(Type()), message_(message), wparam_(wparam) {}
  static QEvent::Type Type() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }
  int message() const { return message_; }
  uintptr_t wparam() const { return wparam_; }

 private:
  int message_;
  uintptr_t wparam_;
};

// Queues `message` for `target`; it runs once the event loop gets to it.
inline void PostUserMessage(QObject* target, int message, uintptr_t wparam = 0) {
  QCoreApplication::postEvent(target, new UserMessageEvent(message, wparam));
}
// Delivers `message` to `target` at once (SendMessage).
inline void SendUserMessage(QObject* target, int message, uintptr_t wparam = 0) {
  UserMessageEvent e(message, wparam);
  QCoreApplication::sendEvent(target, &e);
}
