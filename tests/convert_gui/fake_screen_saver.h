// A stand-in for the desktop's screen saver service on a test bus: counts the inhibitions.
#pragma once

#include <QObject>
#include <QString>

class FakeScreenSaver : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

 public:
  int inhibits = 0;
  int releases = 0;
  uint last_cookie = 0;
  uint released_cookie = 0;

 public slots:
  uint Inhibit(const QString&, const QString&) {
    ++inhibits;
    return last_cookie = 1000u + static_cast<uint>(inhibits);
  }
  void UnInhibit(uint cookie) {
    ++releases;
    released_cookie = cookie;
  }
};
