// The hand-over between two running copies.
#include "viewer/instance_link.h"

#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include "settings/profile.h"
#include "settings/settings_keys.h"

namespace {

// The request a new copy sends; anything else on the socket is ignored.
constexpr char kOpenSentFile[] = "UM_OPENSENTFILE\n";
constexpr qsizetype kMaxRequest = 64;
constexpr int kTimeoutMs = 2000;
// Room for 24 characters with the terminator.
constexpr qsizetype kClassNameChars = 23;

bool Answers(const QString& address) {
  QLocalSocket probe;
  probe.connectToServer(address);
  const bool up = probe.waitForConnected(kTimeoutMs);
  probe.abort();
  return up;
}

}  // namespace

QString InstanceAddress(const QString& class_name) {
  const QString name =
      QStringLiteral("%1.%2").arg(class_name.toLower()).arg(static_cast<qulonglong>(getuid()));
  // The per-user runtime folder keeps other users from taking the name first; without one the
  // socket lies in the shared temporary folder, open to this user only.
  if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) return name;
  const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return dir.isEmpty() ? name : QDir(dir).filePath(name);
}

QString FindOtherInstance(const QString& class_name) {
  if (class_name.isEmpty() || class_name.size() > kClassNameChars) return {};
  const QString address = InstanceAddress(class_name);
  return Answers(address) ? address : QString();
}

bool HandOverFile(const QString& address, const std::string& file, const std::string& ini_path) {
  TProfile(ini::kSectionSendFName, ini_path).WriteString(ini::kKeySendFName, file);
  QLocalSocket socket;
  socket.connectToServer(address);
  if (!socket.waitForConnected(kTimeoutMs)) return false;
  socket.write(kOpenSentFile);
  const bool sent = socket.waitForBytesWritten(kTimeoutMs);
  socket.disconnectFromServer();
  if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kTimeoutMs);
  return sent;
}

std::string ReadSentFileName(const std::string& ini_path) {
  std::string name;
  TProfile(ini::kSectionSendFName, ini_path).GetString(ini::kKeySendFName, name, "");
  return name;
}

TInstanceLink::TInstanceLink(const QString& class_name, QObject* parent)
    : QObject(parent), address_(InstanceAddress(class_name)), server_(new QLocalServer(this)) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &TInstanceLink::Accept);
}

TInstanceLink::~TInstanceLink() = default;

bool TInstanceLink::Listen() {
  if (server_->isListening()) return true;
  // With access options the server is bound beside the name and renamed over it, which would
  // silently take the name from a live copy: ask first.
  if (Answers(address_)) return false;
  if (server_->listen(address_)) return true;
  if (server_->serverError() != QAbstractSocket::AddressInUseError || Answers(address_))
    return false;
  QLocalServer::removeServer(address_);
  return server_->listen(address_);
}

bool TInstanceLink::IsListening() const {
  return server_->isListening();
}

void TInstanceLink::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (socket->bytesAvailable() > 0) Read(socket);
  }
}

void TInstanceLink::Read(QLocalSocket* socket) {
  while (socket->canReadLine()) {
    const QByteArray line = socket->readLine(kMaxRequest);
    if (line == kOpenSentFile) emit openSentFile();
  }
  // A peer that never ends its line is not allowed to pile up data.
  if (socket->bytesAvailable() > kMaxRequest) socket->abort();
}
