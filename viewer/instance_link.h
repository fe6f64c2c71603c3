// The hand-over between two running copies: a running copy listens on a local socket named after
// its frame's class name and the user; a copy started with a file passes the name through the
// settings file and tells the running copy to open it, standing in for UM_OPENSENTFILE.
#pragma once

#include <QObject>
#include <QString>

#include <unistd.h>

#include <string>

class QLocalServer;
class QLocalSocket;

// Where the copy `copy_id` (the process id) whose frame has the class name `class_name` listens
// (the name compared without regard to case), reachable only by the running user.
QString InstanceAddress(const QString& class_name, qint64 copy_id = getpid());

// The address of another running copy of the class (not `own_id`), or "" when none answers.
// The window system compared class names in a 24-character buffer, so a class name longer than
// 23 characters never matches and every start gives a new copy.
QString FindOtherInstance(const QString& class_name, qint64 own_id = getpid());

// Writes `file` to section "SendFNameSec", key "SendFNameKey" of `ini_path`, then tells the copy
// at `address` to open it. Needs no answer; false when the copy could not be reached.
bool HandOverFile(const QString& address, const std::string& file, const std::string& ini_path);

// The file handed over last, "" when none.
std::string ReadSentFileName(const std::string& ini_path);

// The running copy's end: listens while it lives and emits openSentFile for every request.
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
  // UM_OPENSENTFILE: read the settings file and open the file named there.
  void openSentFile();

 private:
  void Accept();
  void Read(QLocalSocket* socket);

  QString address_;
  QLocalServer* server_;
};
