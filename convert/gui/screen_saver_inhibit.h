// Keeps the desktop's screen saver off while it lives, through the session bus's ScreenSaver
// service. Without a session bus or that service nothing happens and nothing fails.
#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

class ScreenSaverInhibit : public QObject {
  Q_OBJECT

 public:
  // `bus_name`: the connection to use, the session bus by default.
  explicit ScreenSaverInhibit(const QString& reason, QObject* parent = nullptr,
                              const QString& bus_name = QString());
  ~ScreenSaverInhibit() override;
  // Ends the inhibition now (also done on destruction); a later reply is released at once.
  void Release();
  bool Active() const { return cookie_ != 0 && !released_; }

 signals:
  void inhibited();

 private:
  QString bus_name_;
  uint32_t cookie_ = 0;
  bool released_ = false;
};
