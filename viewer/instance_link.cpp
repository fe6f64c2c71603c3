// The hand-over between two running copies.
#include "viewer/instance_link.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <filesystem>

#include "settings/profile.h"
#include "settings/settings_keys.h"

namespace {

// A request: the message's name, a blank and an absolute path in UTF-8, ending with a line
// break. Anything else on the socket is ignored.
constexpr char kOpenSentFile[] = "UM_OPENSENTFILE ";
constexpr qsizetype kMaxPath = 4096;
constexpr qsizetype kMaxLine = sizeof kOpenSentFile - 1 + kMaxPath + 1;
constexpr int kTimeoutMs = 2000;
// Room for 24 characters with the terminator.
constexpr qsizetype kClassNameChars = 23;

// The user at the other end of a connected local socket.
bool PeerIsUser(const QLocalSocket& socket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  const auto fd = static_cast<int>(socket.socketDescriptor());
  return fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
         peer.uid == getuid();
}

// A socket file of the user's, not a link to one.
bool SocketIsUsers(const QString& address) {
  struct stat st {};
  return lstat(QFile::encodeName(address).constData(), &st) == 0 && S_ISSOCK(st.st_mode) &&
         st.st_uid == getuid();
}

// Connects to a copy of the user's; false for any other listener.
bool ConnectToUsers(QLocalSocket& socket, const QString& address) {
  if (address.isEmpty() || !SocketIsUsers(address)) return false;
  socket.connectToServer(address);
  if (socket.waitForConnected(kTimeoutMs) && PeerIsUser(socket)) return true;
  socket.abort();
  return false;
}

bool Answers(const QString& address) {
  QLocalSocket probe;
  const bool up = ConnectToUsers(probe, address);
  probe.abort();
  return up;
}

QString OwnTemporaryFolder() {
  const QByteArray dir =
      QFile::encodeName(QDir::tempPath() + QStringLiteral("/lumora-%1").arg(getuid()));
  mkdir(dir.constData(), 0700);  // there already when another copy made it
  struct stat st {};
  if (lstat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & 077) != 0)
    return {};
  return QFile::decodeName(dir);
}

// Every copy listens on a name of its own, as every copy has a window of its own.
QString NamePrefix(const QString& class_name) {
  return QStringLiteral("%1.%2.").arg(class_name.toLower()).arg(static_cast<qulonglong>(getuid()));
}

// The name as the receiver must see it: relative names are the sender's, not the receiver's.
std::string Absolute(const std::string& file) {
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(file, ec);
  return ec ? file : p.string();
}

QByteArray RequestLine(const std::string& file) {
  if (file.empty() || static_cast<qsizetype>(file.size()) > kMaxPath ||
      file.find_first_of("\r\n") != std::string::npos)
    return {};
  return QByteArray(kOpenSentFile) + QByteArray::fromStdString(file) + '\n';
}

}  // namespace

QString InstanceFolder() {
  if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!dir.isEmpty()) return dir;
  }
  return OwnTemporaryFolder();
}

QString InstanceAddress(const QString& class_name, qint64 copy_id) {
  const QString folder = InstanceFolder();
  if (folder.isEmpty()) return {};
  return QDir(folder).filePath(NamePrefix(class_name) + QString::number(copy_id));
}

QString FindOtherInstance(const QString& class_name, qint64 own_id) {
  if (class_name.isEmpty() || class_name.size() > kClassNameChars) return {};
  const QString folder = InstanceFolder();
  if (folder.isEmpty()) return {};
  const QDir dir(folder);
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

bool HandOverFiles(const QString& address, const std::vector<std::string>& files,
                   const std::string& ini_path) {
  QByteArray request;
  std::string last;
  for (const std::string& file : files) {
    last = file.empty() ? file : Absolute(file);
    const QByteArray line = RequestLine(last);
    if (line.isEmpty()) return false;
    request += line;
  }
  if (request.isEmpty()) return false;
  TProfile(ini::kSectionSendFName, ini_path).WriteString(ini::kKeySendFName, last);
  QLocalSocket socket;
  if (!ConnectToUsers(socket, address)) return false;
  socket.write(request);
  bool sent = true;
  while (sent && socket.bytesToWrite() > 0) sent = socket.waitForBytesWritten(kTimeoutMs);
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
  if (address_.isEmpty()) return false;
  // The name carries this copy's id, so a socket already there was left by a copy that died.
  QLocalServer::removeServer(address_);
  return server_->listen(address_);
}

void TInstanceLink::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!PeerIsUser(*socket)) {
      socket->abort();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
    if (socket->bytesAvailable() > 0) Read(socket);
  }
}

void TInstanceLink::Read(QLocalSocket* socket) {
  QStringList files;
  while (socket->canReadLine()) {
    const QByteArray line = socket->readLine(kMaxLine + 1);
    if (!line.endsWith('\n') || !line.startsWith(kOpenSentFile)) continue;
    const QByteArray path = line.mid(sizeof kOpenSentFile - 1).chopped(1);
    if (!path.isEmpty()) files << QString::fromUtf8(path);
  }
  if (!files.isEmpty()) emit filesSent(files);
  // A peer that never ends its line is not allowed to pile up data.
  if (socket->bytesAvailable() > kMaxLine) socket->abort();
}
