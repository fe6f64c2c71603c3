// The hand-over between running copies, both ends in one process: finding, the settings entry,
// the request, stale sockets and names that can never match.
#include "viewer/instance_link.h"

#include <gtest/gtest.h>

#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>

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
  TInstanceLink running(ClassName("b"));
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
  TInstanceLink running(ClassName("c"));
  ASSERT_TRUE(running.Listen());
  EXPECT_FALSE(FindOtherInstance(ClassName("c").toUpper()).isEmpty());
  EXPECT_TRUE(FindOtherInstance(ClassName("d")).isEmpty());
}

TEST(InstanceLink, LongClassNamesAreNeverFound) {
  const QString name = QStringLiteral("%1Window").arg(QString(20, 'x'));
  ASSERT_GT(name.size(), 23);
  TInstanceLink running(name);
  ASSERT_TRUE(running.Listen());
  EXPECT_TRUE(FindOtherInstance(name).isEmpty());
  const QString fits = QStringLiteral("%1Window").arg(QString(15, 'y'));
  ASSERT_EQ(fits.size(), 21);
  TInstanceLink running2(fits);
  ASSERT_TRUE(running2.Listen());
  EXPECT_FALSE(FindOtherInstance(fits).isEmpty());
}

TEST(InstanceLink, SecondListenerLeavesTheFirstAlone) {
  TInstanceLink first(ClassName("e"));
  ASSERT_TRUE(first.Listen());
  TInstanceLink second(ClassName("e"));
  EXPECT_FALSE(second.Listen());
  EXPECT_TRUE(first.IsListening());
  QSignalSpy opened(&first, &TInstanceLink::openSentFile);
  TempDir dir;
  EXPECT_TRUE(HandOverFile(FindOtherInstance(ClassName("e")), "x.bmp", dir.file("p.ini")));
  EXPECT_TRUE(opened.wait(5000));
}

TEST(InstanceLink, SocketLeftByADeadCopyIsTakenOver) {
  const QString address = InstanceAddress(ClassName("f"));
  {
    // A listener whose file stays behind, as when a copy is killed.
    QLocalServer dead;
    dead.setSocketOptions(QLocalServer::UserAccessOption);
    ASSERT_TRUE(dead.listen(address));
    dead.close();
  }
  TInstanceLink next(ClassName("f"));
  EXPECT_TRUE(next.Listen());
}

TEST(InstanceLink, GoneCopyMeansTheFileIsSimplyNotShown) {
  TempDir dir;
  EXPECT_FALSE(HandOverFile(InstanceAddress(ClassName("g")), "a.jpg", dir.file("p.ini")));
  EXPECT_EQ(ReadSentFileName(dir.file("p.ini")), "a.jpg");
}

TEST(InstanceLink, OtherDataOnTheSocketIsIgnored) {
  TInstanceLink running(ClassName("h"));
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
