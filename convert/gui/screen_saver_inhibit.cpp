/*
 * Asks the desktop over D-Bus to hold off its screen saver and takes the request back on release.
 * The constructor sends Inhibit without waiting; the reply brings a cookie, which Release returns
 * through UnInhibit. Since the reply may come after Release, released_ tells the reply handler to
 * return the cookie itself.
 */
#include "convert/gui/screen_saver_inhibit.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

constexpr char kService[] = "org.freedesktop.ScreenSaver";
constexpr char kPath[] = "/org/freedesktop/ScreenSaver";
constexpr char kInterface[] = "org.freedesktop.ScreenSaver";

QDBusConnection Bus(const QString& name) {
  // A name other than the empty one must be that of a connection already opened with Qt.
  return name.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(name);
}

void SendUnInhibit(const QString& bus_name, uint32_t cookie) {
  QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, kInterface, "UnInhibit");
  m << cookie;
  Bus(bus_name).asyncCall(m);
}

}  // namespace

ScreenSaverInhibit::ScreenSaverInhibit(const QString& reason, QObject* parent,
                                       const QString& bus_name)
    : QObject(parent), bus_name_(bus_name) {
  QDBusConnection bus = Bus(bus_name_);
  if (!bus.isConnected()) return;
  QDBusMessage m = QDBusMessage::createMethodCall(kService, kPath, kInterface, "Inhibit");
  const QString app = QCoreApplication::applicationName();
  m << (app.isEmpty() ? QStringLiteral("lumora32") : app) << reason;
  // Asynchronous: a missing service must not hold up the gauge.
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(m), this);
  // With `this` as context, Qt drops the handler together with the object, so it cannot touch
  // destroyed members.
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
    const QDBusPendingReply<uint32_t> reply = *w;
    w->deleteLater();
    if (reply.isError()) return;
    if (released_) {
      SendUnInhibit(bus_name_, reply.value());
      return;
    }
    cookie_ = reply.value();
    emit inhibited();
  });
}

ScreenSaverInhibit::~ScreenSaverInhibit() {
  Release();
}

void ScreenSaverInhibit::Release() {
  if (released_) return;
  released_ = true;
  // Cookie 0 stands for no reply yet or a failed call, so there is nothing to give back.
  if (cookie_ != 0) SendUnInhibit(bus_name_, cookie_);
}
