// The hand-over between running copies, both ends in one process: finding, the settings entry,
// the request, stale sockets, names that can never match, and the folder and owners the ends
// accept.
#include "viewer/instance_link.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "settings/profile.h"
#include "tests/support/test_files.h"

namespace {

// Unique per test process, so that parallel test runs never see each other.
QString ClassName(const char* tag) {
  return QStringLiteral("lt%1%2Window").arg(QCoreApplication::applicationPid()).arg(tag);
}

TEST(InstanceLink, NoRunningCopyIsFoundAsNone) {
  EXPECT_TRUE(FindOtherInstance(ClassName("a")).isEmpty());
}

TEST(InstanceLink, RunningCopyGetsTheFileTheNewCopyWasGiven) {
  TempDir dir;
  const std::string ini = dir.file("lumora32.ini");
  TInstanceLink running(ClassName("b"), nullptr, 1);
  ASSERT_TRUE(running.Listen());
  QSignalSpy opened(&running, &TInstanceLink::filesSent);

  const QString found = FindOtherInstance(ClassName("b"));
  ASSERT_EQ(found, running.Address());
  const std::string file = "/tmp/写真 の フォルダ/a b.jpg";
  EXPECT_TRUE(HandOverFiles(found, {file}, ini));
  ASSERT_TRUE(opened.wait(5000));
  ASSERT_EQ(opened.count(), 1);
  EXPECT_EQ(opened.at(0).at(0).toStringList(), QStringList{QString::fromStdString(file)});
  EXPECT_EQ(ReadSentFileName(ini), file);
  std::string raw;
  TProfile("SendFNameSec", ini).GetString("SendFNameKey", raw);
  EXPECT_EQ(raw, file);
}

TEST(InstanceLink, ClassNamesMatchWithoutRegardToCase) {
  TInstanceLink running(ClassName("c"), nullptr, 1);
  ASSERT_TRUE(running.Listen());
  EXPECT_FALSE(FindOtherInstance(ClassName("c").toUpper()).isEmpty());
  EXPECT_TRUE(FindOtherInstance(ClassName("d")).isEmpty());
}

TEST(InstanceLink, LongClassNamesAreNeverFound) {
  const QString name = QStringLiteral("%1Window").arg(QString(20, 'x'));
  ASSERT_GT(name.size(), 23);
  TInstanceLink running(name, nullptr, 1);
  ASSERT_TRUE(running.Listen());
  EXPECT_TRUE(FindOtherInstance(name).isEmpty());
  const QString fits = QStringLiteral("%1Window").arg(QString(15, 'y'));
  ASSERT_EQ(fits.size(), 21);
  TInstanceLink running2(fits, nullptr, 1);
  ASSERT_TRUE(running2.Listen());
  EXPECT_FALSE(FindOtherInstance(fits).isEmpty());
}

TEST(InstanceLink, EveryCopyListensAndTheFirstNameIsFound) {
  TInstanceLink first(ClassName("e"), nullptr, 1);
  TInstanceLink second(ClassName("e"), nullptr, 2);
  ASSERT_TRUE(first.Listen());
  ASSERT_TRUE(second.Listen());
  EXPECT_EQ(FindOtherInstance(ClassName("e")), first.Address());
  // A copy never finds itself.
  EXPECT_EQ(FindOtherInstance(ClassName("e"), 1), second.Address());
  QSignalSpy opened(&first, &TInstanceLink::filesSent);
  TempDir dir;
  EXPECT_TRUE(HandOverFiles(FindOtherInstance(ClassName("e")), {"/x.bmp"}, dir.file("p.ini")));
  EXPECT_TRUE(opened.wait(5000));
}

TEST(InstanceLink, OwnSocketIsNotAnotherCopy) {
  TInstanceLink own(ClassName("i"));
  ASSERT_TRUE(own.Listen());
  EXPECT_TRUE(FindOtherInstance(ClassName("i")).isEmpty());
}

TEST(InstanceLink, SocketLeftByADeadCopyIsPassedOverAndReused) {
  // A socket file nobody listens on, as a killed copy leaves it.
  const QString address = InstanceAddress(ClassName("f"), 3);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const QByteArray path = address.toLocal8Bit();
  ASSERT_LT(static_cast<size_t>(path.size()), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(fd);
  ASSERT_TRUE(QFile::exists(address));
  EXPECT_TRUE(FindOtherInstance(ClassName("f")).isEmpty());
  TInstanceLink next(ClassName("f"), nullptr, 3);
  EXPECT_TRUE(next.Listen());
  EXPECT_EQ(FindOtherInstance(ClassName("f")), address);
}

TEST(InstanceLink, GoneCopyMeansTheFileIsSimplyNotShown) {
  TempDir dir;
  EXPECT_FALSE(HandOverFiles(InstanceAddress(ClassName("g"), 5), {"/a.jpg"}, dir.file("p.ini")));
  EXPECT_EQ(ReadSentFileName(dir.file("p.ini")), "/a.jpg");
}

TEST(InstanceLink, OtherDataOnTheSocketIsIgnored) {
  TInstanceLink running(ClassName("h"), nullptr, 1);
  ASSERT_TRUE(running.Listen());
  QSignalSpy opened(&running, &TInstanceLink::filesSent);
  QLocalSocket junk;
  junk.connectToServer(running.Address());
  ASSERT_TRUE(junk.waitForConnected(2000));
  junk.write(QByteArray(500, 'z'));
  junk.write("\n");
  // The request without a file, and a name longer than any path.
  junk.write("UM_OPENSENTFILE \n");
  junk.write("UM_OPENSENTFILE /" + QByteArray(5000, 'p') + "\n");
  junk.waitForBytesWritten(2000);
  EXPECT_FALSE(opened.wait(300));
}

// The copies started at once by a file manager for eight files: every file arrives once.
TEST(InstanceLink, EightCopiesAtOnceDeliverEveryFileOnce) {
  TempDir dir;
  TInstanceLink running(ClassName("j"), nullptr, 1);
  ASSERT_TRUE(running.Listen());
  QSignalSpy sent(&running, &TInstanceLink::filesSent);
  std::vector<std::thread> copies;
  std::atomic<int> delivered{0};
  for (int i = 0; i < 8; ++i)
    copies.emplace_back([&, i] {
      const std::string file = "/pictures/f" + std::to_string(i) + ".jpg";
      if (HandOverFiles(running.Address(), {file}, dir.file("p.ini"))) ++delivered;
    });
  std::multiset<QString> files;
  for (int rounds = 0; files.size() < 8 && rounds < 100; ++rounds) {
    sent.wait(100);
    files.clear();
    for (const QList<QVariant>& call : sent)
      for (const QString& f : call.at(0).toStringList()) files.insert(f);
  }
  for (std::thread& t : copies) t.join();
  EXPECT_EQ(delivered.load(), 8);
  std::multiset<QString> want;
  for (int i = 0; i < 8; ++i) want.insert(QStringLiteral("/pictures/f%1.jpg").arg(i));
  EXPECT_EQ(files, want);
}

// Several files of one copy come in their order; a relative name is the sender's.
TEST(InstanceLink, SeveralFilesKeepTheirOrderAndRelativeNamesAreTheSenders) {
  TempDir dir, elsewhere;
  TInstanceLink running(ClassName("k"), nullptr, 1);
  ASSERT_TRUE(running.Listen());
  QSignalSpy sent(&running, &TInstanceLink::filesSent);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere.path());
  const bool ok =
      HandOverFiles(running.Address(), {"p7.jpg", "/b.jpg", "sub/c d.jpg"}, dir.file("p.ini"));
  std::filesystem::current_path(before);
  ASSERT_TRUE(ok);
  QStringList files;
  for (int rounds = 0; files.size() < 3 && rounds < 50; ++rounds) {
    sent.wait(100);
    files.clear();
    for (const QList<QVariant>& call : sent) files += call.at(0).toStringList();
  }
  const QString base = QString::fromStdString(elsewhere.path().string());
  EXPECT_EQ(files, (QStringList{base + "/p7.jpg", "/b.jpg", base + "/sub/c d.jpg"}));
  EXPECT_EQ(ReadSentFileName(dir.file("p.ini")), (elsewhere.path() / "sub/c d.jpg").string());
  // A name that cannot travel on a line is not handed over: the copy shows it itself.
  EXPECT_FALSE(HandOverFiles(running.Address(), {"/a\nb.jpg"}, dir.file("p.ini")));
}

// Sets an environment variable (or unsets it for null) for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_, old_->c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Without a runtime folder the copies meet in a folder of their own, used only while it is the
// user's, no link, and closed to others.
TEST(InstanceLink, WithoutARuntimeFolderOnlyAPrivateFolderOfOurOwnIsUsed) {
  TempDir tmp;
  const ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
  const ScopedEnv temp("TMPDIR", tmp.path().c_str());
  const std::filesystem::path own = tmp.path() / ("lumora-" + std::to_string(getuid()));
  EXPECT_EQ(InstanceFolder().toStdString(), own.string());
  struct stat st {};
  ASSERT_EQ(lstat(own.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  TInstanceLink running(ClassName("l"), nullptr, 1);
  ASSERT_TRUE(running.Listen());
  EXPECT_EQ(FindOtherInstance(ClassName("l")), running.Address());

  // Opened to others (as one planted by another user would be): not used.
  ASSERT_EQ(chmod(own.c_str(), 0777), 0);
  EXPECT_TRUE(InstanceFolder().isEmpty());
  EXPECT_TRUE(FindOtherInstance(ClassName("l")).isEmpty());
  TInstanceLink unreachable(ClassName("l"), nullptr, 2);
  EXPECT_FALSE(unreachable.Listen());
  ASSERT_EQ(chmod(own.c_str(), 0700), 0);
  // A link to a private folder: not used either.
  const std::filesystem::path target = tmp.path() / "target";
  std::filesystem::create_directory(target);
  ASSERT_EQ(chmod(target.c_str(), 0700), 0);
  std::filesystem::rename(own, tmp.path() / "moved");
  std::filesystem::create_directory_symlink(target, own);
  EXPECT_TRUE(InstanceFolder().isEmpty());
}

// A socket of another owner at a copy's name is never used.
TEST(InstanceLink, ASocketOfAnotherOwnerIsNotUsed) {
  if (geteuid() != 0) GTEST_SKIP() << "giving a socket to another user needs root";
  TempDir dir;
  TInstanceLink planted(ClassName("m"), nullptr, 1);
  ASSERT_TRUE(planted.Listen());
  QSignalSpy sent(&planted, &TInstanceLink::filesSent);
  ASSERT_EQ(chown(QFile::encodeName(planted.Address()).constData(), 4321, 4321), 0);
  EXPECT_TRUE(FindOtherInstance(ClassName("m")).isEmpty());
  EXPECT_FALSE(HandOverFiles(planted.Address(), {"/a.jpg"}, dir.file("p.ini")));
  EXPECT_FALSE(sent.wait(200));
}

// A connection from another user is closed unread: only the user's own copies hand over.
TEST(InstanceLink, ARequestFromAnotherUserIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "connecting as another user needs root";
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) GTEST_SKIP() << "there is no user nobody to connect as";
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  TempDir runtime;
  const ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().c_str());
  TInstanceLink running(ClassName("n"), nullptr, 1);
  ASSERT_TRUE(running.Listen());
  QSignalSpy sent(&running, &TInstanceLink::filesSent);
  // Folder and socket opened to others, so that nothing but the link's own check stands in the
  // other user's way.
  ASSERT_EQ(chmod(runtime.path().c_str(), 0711), 0);
  const QByteArray path = QFile::encodeName(running.Address());
  ASSERT_EQ(chmod(path.constData(), 0777), 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  ASSERT_LT(static_cast<size_t>(path.size()), sizeof addr.sun_path);
  std::memcpy(addr.sun_path, path.constData(), static_cast<size_t>(path.size()));
  static constexpr char kRequest[] = "UM_OPENSENTFILE /stranger.jpg\n";

  // Exits 0 when the link closed the connection, 1 when it kept it open for 10 s; only calls
  // that are safe between fork and exit.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (setgid(gid) != 0 || setuid(uid) != 0) _exit(2);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) _exit(3);
    const timeval wait{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    if (write(fd, kRequest, sizeof kRequest - 1) != static_cast<ssize_t>(sizeof kRequest - 1))
      _exit(4);
    char byte = 0;
    const ssize_t got = read(fd, &byte, 1);
    _exit(got == 0 || (got < 0 && errno == ECONNRESET) ? 0 : 1);
  }
  int status = 0;
  pid_t ended = 0;
  for (int rounds = 0; ended == 0 && rounds < 1500; ++rounds) {
    QTest::qWait(20);  // the link answers on this thread's event loop
    ended = waitpid(child, &status, WNOHANG);
  }
  if (ended == 0) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  ASSERT_EQ(ended, child) << "the other user's copy did not end";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the connection stayed open; 2-4: the child failed";
  EXPECT_EQ(sent.count(), 0);

  // The user's own copies still get through.
  TempDir dir;
  EXPECT_TRUE(HandOverFiles(running.Address(), {"/own.jpg"}, dir.file("p.ini")));
  ASSERT_TRUE(sent.wait(5000));
  EXPECT_EQ(sent.last().at(0).toStringList(), QStringList{"/own.jpg"});
}

}  // namespace
