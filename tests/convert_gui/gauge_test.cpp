/*
 * Tests the progress window: how it reports a cancel, how it limits its value, and how it holds
 * the screen saver off while shown. The first two tests name a bus that nobody connected, so they
 * need no D-Bus service. The last one starts a private daemon and registers the fake service on
 * one connection while the gauge calls it over another.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <QAbstractButton>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QProcess>
#include <QTest>
#include <memory>

#include "convert/gui/disp_gauge1_dlg.h"
#include "convert/gui/screen_saver_inhibit.h"
#include "tests/convert_gui/fake_screen_saver.h"

namespace {

TEST(TDispGauge1Dlg, CancelAndTheCloseBoxTellTheOwnerInTheirOrders) {
  const struct {
    bool close_box;
    bool visible_when_told;
  } cases[] = {{false, false}, {true, true}};
  // The button hides the gauge before the signal goes out, the close box sends it while the gauge
  // is still visible. Comparing with a one-element vector also proves that the signal comes
  // exactly once.
  for (const auto& c : cases) {
    TDispGauge1Dlg gauge(nullptr, "IDD_GAUGE1", "no-such-bus");
    gauge.show();
    std::vector<bool> told;
    QObject::connect(&gauge, &TDispGauge1Dlg::gaugeCancel, [&](int w, int l) {
      EXPECT_EQ(w, 2);
      EXPECT_EQ(l, 0);
      told.push_back(gauge.isVisible());
    });
    if (c.close_box) {
      gauge.close();
    } else {
      gauge.findChild<QAbstractButton*>("2")->click();
    }
    EXPECT_EQ(told, std::vector<bool>{c.visible_when_told}) << c.close_box;
    EXPECT_FALSE(gauge.isVisible());
  }
}

TEST(TDispGauge1Dlg, ValueAndTextLine) {
  TDispGauge1Dlg gauge(nullptr, "IDD_GAUGE1", "no-such-bus");
  EXPECT_EQ(gauge.windowTitle(), "しばらくお待ちください");
  EXPECT_EQ(gauge.GaugeValue(), 0);
  // Values are clamped to 0..100: 150 reads back as 100 and -3 as 0.
  for (const auto& [set, got] : {std::pair{55, 55}, {150, 100}, {-3, 0}}) {
    gauge.SetGaugeValue(set);
    EXPECT_EQ(gauge.GaugeValue(), got);
  }
  gauge.SetGaugeText("a.jpg[1/2中] を変換中です...");
  EXPECT_EQ(gauge.GaugeText(), "a.jpg[1/2中] を変換中です...");
}

// A session bus of our own with a stand-in for the desktop's screen saver service.
class PrivateBus {
 public:
  // The daemon prints its address as its first output line, so reading waits for that. With
  // --nofork it stays the child that the destructor can terminate.
  bool Start() {
    daemon_.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
    if (!daemon_.waitForStarted(5000) || !daemon_.waitForReadyRead(5000)) return false;
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    return !address_.isEmpty();
  }
  ~PrivateBus() {
    QDBusConnection::disconnectFromBus("gauge-bus");
    QDBusConnection::disconnectFromBus("saver-bus");
    if (daemon_.state() != QProcess::NotRunning) {
      daemon_.terminate();
      daemon_.waitForFinished(5000);
    }
  }
  const QString& address() const { return address_; }

 private:
  QProcess daemon_;
  QString address_;
};

TEST(TDispGauge1Dlg, TheScreenSaverIsInhibitedWhileTheGaugeShows) {
  // Declared first and so destroyed last: the daemon outlives the fake service.
  PrivateBus bus;
  if (!bus.Start()) GTEST_SKIP() << "dbus-daemon is not available";
  QDBusConnection saver_bus = QDBusConnection::connectToBus(bus.address(), "saver-bus");
  QDBusConnection::connectToBus(bus.address(), "gauge-bus");
  FakeScreenSaver saver;
  ASSERT_TRUE(saver_bus.registerService("org.freedesktop.ScreenSaver"));
  ASSERT_TRUE(saver_bus.registerObject("/org/freedesktop/ScreenSaver", &saver,
                                       QDBusConnection::ExportAllSlots));
  {
    TDispGauge1Dlg gauge(nullptr, "IDD_GAUGE1", "gauge-bus");
    gauge.show();
    QTRY_COMPARE(saver.inhibits, 1);
    // The service having counted the call does not mean that the gauge has its answer. Without
    // this wait the click could come before the cookie that the release must carry, here 1001.
    QTRY_VERIFY(gauge.Inhibit()->Active());
    gauge.findChild<QAbstractButton*>("2")->click();
    QTRY_COMPARE(saver.releases, 1);
    EXPECT_EQ(saver.released_cookie, saver.last_cookie);
  }
  {
    // Destroyed while the answer is still on its way: the late cookie is released.
    auto gauge = std::make_unique<TDispGauge1Dlg>(nullptr, "IDD_GAUGE1", "gauge-bus");
    gauge->show();
    gauge.reset();
    QTRY_COMPARE(saver.inhibits, 2);
    QTest::qWait(50);
  }
  EXPECT_EQ(saver.inhibits, 2);
}

}  // namespace
