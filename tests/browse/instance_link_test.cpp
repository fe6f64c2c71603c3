// The hand-over between running copies, both ends in one process: finding, the settings entry,
// the request, stale sockets and names that can never match.
#include "viewer/instance_link.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>

#include <cstring>
#include <memory>
#include <string>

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
  QSignalSpy opened(&running, &TInstanceLink::openSentFile);

  const QString found = FindOtherInstance(ClassName("b"));
  ASSERT_EQ(found, running.Address());
  const std::string file = "/tmp/写真 の フォルダ/a b.jpg";
  EXPECT_TRUE(HandOverFile(found, file, ini));
  ASSERT_TRUE(opened.wait(5000));
  EXPECT_EQ(opened.count(), 1);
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
  QSignalSpy opened(&first, &TInstanceLink::openSentFile);
  TempDir dir;
  EXPECT_TRUE(HandOverFile(FindOtherInstance(ClassName("e")), "x.bmp", dir.file("p.ini")));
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
  EXPECT_FALSE(HandOverFile(InstanceAddress(ClassName("g"), 5), "a.jpg", dir.file("p.ini")));
  EXPECT_EQ(ReadSentFileName(dir.file("p.ini")), "a.jpg");
}

TEST(InstanceLink, OtherDataOnTheSocketIsIgnored) {
  TInstanceLink running(ClassName("h"), nullptr, 1);
  ASSERT_TRUE(running.Listen());
  QSignalSpy opened(&running, &TInstanceLink::openSentFile);
  QLocalSocket junk;
  junk.connectToServer(running.Address());
  ASSERT_TRUE(junk.waitForConnected(2000));
  junk.write(QByteArray(500, 'z'));
  junk.write("\n");
  junk.waitForBytesWritten(2000);
  EXPECT_FALSE(opened.wait(300));
}

}  // namespace
