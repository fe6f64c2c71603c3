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

// The per-user runtime folder keeps other users from taking a name first; without one the
// sockets lie in the shared temporary folder, each open to this user only.
QString InstanceFolder() {
  QString dir;
  if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR"))
    dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return dir.isEmpty() ? QDir::tempPath() : dir;
}

// Every copy listens on a name of its own, as every copy has a window of its own.
QString NamePrefix(const QString& class_name) {
  return QStringLiteral("%1.%2.").arg(class_name.toLower()).arg(static_cast<qulonglong>(getuid()));
}

}  // namespace

QString InstanceAddress(const QString& class_name, qint64 copy_id) {
  return QDir(InstanceFolder()).filePath(NamePrefix(class_name) + QString::number(copy_id));
}

QString FindOtherInstance(const QString& class_name, qint64 own_id) {
  if (class_name.isEmpty() || class_name.size() > kClassNameChars) return {};
  const QDir dir(InstanceFolder());
  const QString prefix = NamePrefix(class_name);
  const QString own = prefix + QString::number(own_id);
  const QStringList names =
      dir.entryList({prefix + "*"}, QDir::System | QDir::Files | QDir::Hidden, QDir::Name);
  for (const QString& name : names) {
    // Names left by copies that died no longer answer.
    if (name == own || !name.startsWith(prefix)) continue;
    if (Answers(dir.filePath(name))) return dir.filePath(name);
  }
  return {};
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

TInstanceLink::TInstanceLink(const QString& class_name, QObject* parent, qint64 copy_id)
    : QObject(parent),
      address_(InstanceAddress(class_name, copy_id)),
      server_(new QLocalServer(this)) {
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  connect(server_, &QLocalServer::newConnection, this, &TInstanceLink::Accept);
}

TInstanceLink::~TInstanceLink() = default;

bool TInstanceLink::Listen() {
  if (server_->isListening()) return true;
  // The name carries this copy's id, so a socket already there was left by a copy that died.
  QLocalServer::removeServer(address_);
  return server_->listen(address_);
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
