// The hand-over between two running copies: a running copy listens on a local socket named after
// its frame's class name and the user; a copy started with files sends their absolute paths,
// one line each, and the running copy opens them, standing in for UM_OPENSENTFILE. The sockets
// lie in a folder only the user can enter, and each end checks that the other is the user's.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <unistd.h>

#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;

// The folder the copies meet in: the user's runtime folder, or else a folder of our own in the
// temporary folder, made with mode 0700 and taken only while it is a folder (not a link) of the
// user's that nobody else may enter. "" when there is none: the copy then runs unreachable.
QString InstanceFolder();

// Where the copy `copy_id` (the process id) whose frame has the class name `class_name` listens
// (the name compared without regard to case); "" without a folder.
QString InstanceAddress(const QString& class_name, qint64 copy_id = getpid());

// The address of another running copy of the class (not `own_id`), or "" when none of the
// user's answers. The window system compared class names in a 24-character buffer, so a class
// name longer than 23 characters never matches and every start gives a new copy.
QString FindOtherInstance(const QString& class_name, qint64 own_id = getpid());

// Makes `files` absolute against the current folder, writes the last of them to section
// "SendFNameSec", key "SendFNameKey" of `ini_path`, then sends them to the copy at `address`, in
// order. False when the copy could not be reached,
// is not the user's, or a name cannot travel (empty, too long, a line break in it): this copy
// then shows the files itself.
bool HandOverFiles(const QString& address, const std::vector<std::string>& files,
                   const std::string& ini_path);

// The file handed over last, "" when none.
std::string ReadSentFileName(const std::string& ini_path);

// The running copy's end: listens while it lives and emits filesSent for every request.
class TInstanceLink : public QObject {
  Q_OBJECT

 public:
  // `copy_id` names this copy among the running ones.
  explicit TInstanceLink(const QString& class_name, QObject* parent = nullptr,
                         qint64 copy_id = getpid());
  ~TInstanceLink() override;

  // Starts listening; false when the socket cannot be made (this copy then runs unreachable).
  bool Listen();
  const QString& Address() const { return address_; }

 signals:
  // UM_OPENSENTFILE with the files of one request, in the order sent.
  void filesSent(const QStringList& files);

 private:
  void Accept();
  void Read(QLocalSocket* socket);

  QString address_;
  QLocalServer* server_;
};
