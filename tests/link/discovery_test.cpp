// LAN discovery against the simulated panel's answers, on loopback only: the broadcast
// (to 127.255.255.255), the TCP line probe, the scan of a /24 range, and the thread that
// runs them while no panel is connected.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

#include <QDeadlineTimer>
#include <QTest>

#include "link/ipscanthread.h"
#include "sim/sim_discovery.h"
#include "support/network_rig.h"

using namespace kyr;
using namespace kyr::test;
using kyr::sim::DiscoveryFaults;
using kyr::sim::DiscoveryResponder;

namespace {

class RecordingDiscovery : public DiscoveryReport {
public:
    void ShowPanelFound(bool found) override { add(found ? QStringLiteral("found") : QStringLiteral("hidden")); }
    void PanelAnswered(const QString& text) override { add(QStringLiteral("answer:") + text); }
    void PanelAddressUnknown() override { add(QStringLiteral("unknown")); }
    void ClearHint() override { add(QStringLiteral("clear")); }
    void CheckLatestVersion() override { add(QStringLiteral("update")); }

    QStringList events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    int count(const QString& e) const { return int(events().count(e)); }
    void clear() {
        std::lock_guard lock(mutex_);
        events_.clear();
    }

private:
    void add(const QString& e) {
        std::lock_guard lock(mutex_);
        events_ << e;
    }
    mutable std::mutex mutex_;
    QStringList events_;
};

class Discover : public ::testing::Test {
protected:
    void SetUp() override {
        config.broadcastAddress = QStringLiteral("127.255.255.255");
        config.replyPort = FreeUdpPort();
        ASSERT_NE(config.replyPort, 0);
        config.scanNetworks = QStringList{QStringLiteral("127.0.0.1")};
        config.timings.broadcastWaitMs = 2000;
        config.timings.probeConnectMs = 200;
        config.timings.probeReadMs = 1000;
    }
    quint16 startUdp() {
        QString error;
        const quint16 port = responder.startUdp(0, &error);
        EXPECT_NE(port, 0) << error.toStdString();
        config.requestPort = port;
        return port;
    }
    quint16 startTcp(const char* address = "127.0.0.1") {
        QString error;
        const quint16 port = responder.startTcp(QString::fromLatin1(address), 0, &error);
        EXPECT_NE(port, 0) << error.toStdString();
        config.probePort = port;
        return port;
    }

    DiscoveryConfig config;
    DiscoveryResponder responder;
    RecordingDiscovery report;
};

TEST(DiscoveryRequest, IsTheWordALineFeedAndAZeroByte) {
    EXPECT_EQ(DiscoveryRequest(), QByteArray("KyrGSMIP\n\0", 10));
}

TEST(CleanAnswerText, KeepsPrintableTextOnly) {
    EXPECT_EQ(CleanAnswerText("IP:192.168.1.7"), QStringLiteral("IP:192.168.1.7"));
    EXPECT_EQ(CleanAnswerText(QByteArray("IP:1.2.3.4\r\n<b>x</b>\x01", 22)), QStringLiteral("IP:1.2.3.4bx/b"));
    EXPECT_EQ(CleanAnswerText(QByteArray("IP:a\0secret", 11)), QStringLiteral("IP:a"));
    EXPECT_EQ(CleanAnswerText(QByteArray(500, 'A')).size(), 100);
}

TEST_F(Discover, ABroadcastAnswerGivesTheSendersAddress) {
    startUdp();
    Discovery d(config, report);
    QString address;
    ASSERT_TRUE(d.DiscoverByBroadcast(address));
    EXPECT_EQ(address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(report.events(), QStringList{QStringLiteral("answer:IP:127.0.0.1")});
    EXPECT_EQ(responder.udpRequests(), 1);
}

TEST_F(Discover, TheAddressIsTheSendersEvenWhenTheTextNamesAnother) {
    startUdp();
    DiscoveryFaults f;
    f.udpAnswer = "IP:10.9.8.7";
    responder.setFaults(f);
    Discovery d(config, report);
    QString address;
    ASSERT_TRUE(d.DiscoverByBroadcast(address));
    EXPECT_EQ(address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(report.events(), QStringList{QStringLiteral("answer:IP:10.9.8.7")});
}

TEST_F(Discover, AnotherTextOrSilenceIsNoAnswer) {
    startUdp();
    for (const bool silent : {false, true}) {
        DiscoveryFaults f;
        f.udpSilent = silent;
        f.udpAnswer = "HELLO";
        responder.setFaults(f);
        Discovery d(config, report);
        QString address;
        EXPECT_FALSE(d.DiscoverByBroadcast(address));
        EXPECT_TRUE(address.isEmpty());
    }
    EXPECT_TRUE(report.events().isEmpty());
    EXPECT_EQ(responder.udpRequests(), 2);
}

TEST_F(Discover, AnswersComeToTheListeningPortWhateverPortThePanelAnswersTo) {
    // A panel that answers to a fixed port rather than to the asker's.
    startUdp();
    responder.setReplyPort(config.replyPort);
    Discovery d(config, report);
    QString address;
    EXPECT_TRUE(d.DiscoverByBroadcast(address));
}

TEST_F(Discover, TheLineProbeAsksWithTheWordAndWantsAnIpLine) {
    const quint16 port = startTcp();
    Discovery d(config, report);
    EXPECT_TRUE(d.ProbePanelTcp(QStringLiteral("127.0.0.1"), port));
    EXPECT_EQ(responder.lastProbeLine(), QByteArray("KyrGSMIP"));
    EXPECT_EQ(report.events(), QStringList{QStringLiteral("answer:IP:127.0.0.1")});

    const struct {
        bool silent, drop;
        const char* answer;
    } failures[] = {{false, false, "NO"}, {true, false, nullptr}, {false, true, nullptr}};
    for (const auto& c : failures) {
        report.clear();
        DiscoveryFaults f;
        f.tcpSilent = c.silent;
        f.tcpDrop = c.drop;
        if (c.answer) f.tcpAnswer = c.answer;
        responder.setFaults(f);
        EXPECT_FALSE(d.ProbePanelTcp(QStringLiteral("127.0.0.1"), port));
        EXPECT_EQ(report.events(), QStringList{QStringLiteral("unknown")});
    }

    // Nobody listening: silent.
    report.clear();
    EXPECT_FALSE(d.ProbePanelTcp(QStringLiteral("127.0.0.1"), ClosedTcpPort()));
    EXPECT_TRUE(report.events().isEmpty());
}

TEST_F(Discover, TheLineProbeReachesAPanelGivenByName) {
    // The address the user typed for the panel may be a host name.
    const quint16 port = startTcp();
    Discovery d(config, report);
    EXPECT_TRUE(d.ProbePanelTcp(QStringLiteral("localhost"), port));
    EXPECT_EQ(responder.lastProbeLine(), QByteArray("KyrGSMIP"));
}

TEST_F(Discover, TheScanProbesTheRangeAddressByAddressFromZero) {
    startTcp("127.0.0.57");
    Discovery d(config, report);
    QString address;
    ASSERT_TRUE(d.ScanSubnet(address));
    EXPECT_EQ(address, QStringLiteral("127.0.0.57"));
    EXPECT_EQ(d.probesMade(), 58);   // .0 to .57
}

TEST_F(Discover, TheScanReachesTheLastAddressOfTheRange) {
    startTcp("127.0.0.255");
    Discovery d(config, report);
    QString address;
    ASSERT_TRUE(d.ScanSubnet(address));
    EXPECT_EQ(address, QStringLiteral("127.0.0.255"));
    EXPECT_EQ(d.probesMade(), 256);
}

TEST_F(Discover, TheScanCoversEveryNetworkGivenAndStopsWhenAsked) {
    startTcp("127.0.1.9");
    config.scanNetworks = QStringList{QStringLiteral("127.0.0.1"), QStringLiteral("127.0.1.200"), QStringLiteral("127.0.0.8")};
    Discovery d(config, report);
    QString address;
    ASSERT_TRUE(d.ScanSubnet(address));
    EXPECT_EQ(address, QStringLiteral("127.0.1.9"));
    EXPECT_EQ(d.probesMade(), 256 + 10);

    std::atomic<int> asked{0};
    Discovery stopping(config, report, [&] { return ++asked > 5; });
    EXPECT_FALSE(stopping.ScanSubnet(address));
    EXPECT_EQ(stopping.probesMade(), 5);
}

TEST_F(Discover, AProbeOfAnAddressThatDoesNotAnswerWaitsItsWholeConnectionTime) {
    // The scan's pace: one address per connection time-out where nobody answers.
    SilentTcpListener silent;
    ASSERT_NE(silent.port(), 0);
    config.timings.probeConnectMs = DiscoveryTimings().probeConnectMs;
    ASSERT_EQ(config.timings.probeConnectMs, 50);
    Discovery d(config, report);
    constexpr int Probes = 10;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < Probes; ++i) EXPECT_FALSE(d.ProbePanelTcp(QStringLiteral("127.0.0.1"), silent.port()));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(d.probesMade(), Probes);
    // Never faster than the time-out allows; and not held up beyond it (a generous bound).
    EXPECT_GE(took, std::chrono::milliseconds(Probes * 50));
    EXPECT_LT(took, std::chrono::milliseconds(Probes * 50 + 5000));
    // No connection came, so nothing is reported.
    EXPECT_TRUE(report.events().isEmpty());
}

TEST(LocalIpv4Networks, ListsEachNetworkOnceWithoutLoopback) {
    const QStringList networks = LocalIpv4Networks();
    for (const QString& n : networks) {
        EXPECT_EQ(n.count(u'.'), 2) << n.toStdString();
        EXPECT_FALSE(n.startsWith(QStringLiteral("127."))) << n.toStdString();
        EXPECT_EQ(networks.count(n), 1);
    }
}

TEST(LanPanelAddress, IsHandedBetweenThreadsWhole) {
    LanPanelAddress address;
    std::atomic<bool> done{false};
    std::unique_ptr<QThread> writer(QThread::create([&] {
        for (int i = 0; i < 2000; ++i) address.set(i % 2 ? QStringLiteral("192.168.100.200") : QStringLiteral("10.0.0.1"));
        done = true;
    }));
    writer->start();
    while (!done) {
        const QString a = address.get();
        ASSERT_TRUE(a.isEmpty() || a == QStringLiteral("192.168.100.200") || a == QStringLiteral("10.0.0.1"));
    }
    writer->wait();
}

class ScanThread : public Discover {
protected:
    void SetUp() override {
        Discover::SetUp();
        config.timings.startPauseMs = 0;
        config.timings.passPauseMs = 5;
        config.timings.foundPauseMs = 100;
    }
    void start(bool checkNewVersion = false) {
        thread = std::make_unique<ipscanthread>(state, address, report, config, checkNewVersion);
        thread->start(QThread::LowestPriority);
    }
    void TearDown() override {
        if (thread) {
            thread->requestStop();
            EXPECT_TRUE(thread->wait(QDeadlineTimer(10000)));
        }
    }
    LinkState state;
    LanPanelAddress address;
    std::unique_ptr<ipscanthread> thread;
};

TEST_F(ScanThread, FindsThePanelByBroadcastAndOffersItsAddress) {
    startUdp();
    startTcp();
    start(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return report.count(QStringLiteral("found")) > 0; }, 10000));
    EXPECT_TRUE(thread->panelFound());
    EXPECT_EQ(address.get(), QStringLiteral("127.0.0.1"));
    const QStringList e = report.events();
    EXPECT_EQ(e.mid(0, 4), QStringList({QStringLiteral("clear"), QStringLiteral("update"),
                                        QStringLiteral("answer:IP:127.0.0.1"), QStringLiteral("found")}));
    EXPECT_EQ(report.count(QStringLiteral("update")), 1);
}

TEST_F(ScanThread, FindsThePanelByTheScanWhenNoneAnswersTheBroadcast) {
    startUdp();
    DiscoveryFaults f;
    f.udpSilent = true;
    responder.setFaults(f);
    startTcp("127.0.0.3");
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread->panelFound(); }, 20000));
    EXPECT_EQ(address.get(), QStringLiteral("127.0.0.3"));
    EXPECT_GE(responder.udpRequests(), 1);
    EXPECT_TRUE(report.events().contains(QStringLiteral("found")));
}

TEST_F(ScanThread, FindsThePanelBehindAddressesThatRefuseOrStaySilent) {
    // The program's own probe times; the broadcast is not answered. Address .0 refuses,
    // .1 stays silent until the time-out, .2 refuses and .3 is the panel: the probes
    // share one socket until the one that connects.
    config.timings.probeConnectMs = DiscoveryTimings().probeConnectMs;
    config.timings.broadcastWaitMs = 200;
    config.timings.foundPauseMs = 600000;   // nothing more after the find
    startUdp();
    DiscoveryFaults f;
    f.udpSilent = true;
    responder.setFaults(f);
    const quint16 port = startTcp("127.0.0.3");
    SilentTcpListener silent("127.0.0.1", port);
    ASSERT_EQ(silent.port(), port);
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread->panelFound(); }, 20000));
    EXPECT_EQ(address.get(), QStringLiteral("127.0.0.3"));
    EXPECT_EQ(thread->probesMade(), 4);
    EXPECT_EQ(responder.tcpProbes(), 1);
    EXPECT_EQ(responder.lastProbeLine(), QByteArray("KyrGSMIP"));
}

TEST_F(ScanThread, DoesNothingWhileAUsbPanelIsPresentOrALinkIsOpen) {
    startUdp();
    startTcp();
    for (auto* flag : {&state.usbPanelPresent, &state.commThreadRunning}) {
        *flag = true;
        start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return thread->loops() >= 10; }, 10000));
        EXPECT_EQ(thread->passes(), 0);
        EXPECT_EQ(thread->broadcastsSent(), 0);
        EXPECT_EQ(thread->probesMade(), 0);
        thread->requestStop();
        ASSERT_TRUE(thread->wait(QDeadlineTimer(10000)));
        *flag = false;
    }
    EXPECT_EQ(responder.udpRequests(), 0);
    EXPECT_EQ(responder.tcpProbes(), 0);
}

TEST_F(ScanThread, APanelThatStopsAnsweringIsHiddenAndTheRangeScannedInTheSamePass) {
    startUdp();
    startTcp();
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return report.count(QStringLiteral("found")) > 0; }, 10000));
    // It goes silent: the next pass confirms it by the probe, fails, hides it and scans.
    DiscoveryFaults f;
    f.udpSilent = true;
    f.tcpDrop = true;
    responder.setFaults(f);
    report.clear();
    const int probesBefore = thread->probesMade();
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread->probesMade() >= probesBefore + 257; }, 30000));
    EXPECT_FALSE(thread->panelFound());
    const QStringList e = report.events();
    ASSERT_GE(e.size(), 2);
    EXPECT_EQ(e.at(0), QStringLiteral("unknown"));   // the known address answered no "IP:" line
    EXPECT_EQ(e.at(1), QStringLiteral("hidden"));
    // The address found before stays offered.
    EXPECT_EQ(address.get(), QStringLiteral("127.0.0.1"));
}

TEST_F(ScanThread, StopsPromptlyWhenAskedDuringItsFirstPause) {
    config.timings.startPauseMs = 60000;
    start();
    thread->requestStop();
    QDeadlineTimer limit(2000);
    EXPECT_TRUE(thread->wait(limit));
    EXPECT_TRUE(report.events().isEmpty());
}

} // namespace

TEST_F(ScanThread, ItsPassPauseSleepsToItsEndWithoutWakingInBetween) {
    // Held back by an open link, the thread only pauses: one wake-up per 100 ms pass.
    config.timings.passPauseMs = 100;
    state.commThreadRunning = true;
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return thread->loops() >= 5; }, 20000));
    const int loops = thread->loops();
    const long long wakeups = thread->pauseWakeups();
    EXPECT_GE(wakeups, loops);
    // Slices of a few milliseconds would make it twenty times as many.
    EXPECT_LE(wakeups, 2 * loops + 3);
    thread->requestStop();
    EXPECT_TRUE(thread->wait(QDeadlineTimer(10000)));
}

TEST_F(ScanThread, StopsPromptlyWhenAskedDuringItsFoundPause) {
    config.timings.foundPauseMs = 600000;
    startUdp();
    startTcp();
    start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return report.count(QStringLiteral("found")) > 0; }, 10000));
    thread->requestStop();
    EXPECT_TRUE(thread->wait(QDeadlineTimer(10000)));
}

// ---- a slow host on the probed port -------------------------------------------------
// Any machine of the network may listen on the probe's port. One that sends its answer a
// byte now and then must cost a probe no more than the read time-out, and must not keep
// the thread from stopping.

TEST_F(Discover, ATricklingHostHoldsTheProbeNoLongerThanItsReadTimeOut) {
    const quint16 port = startTcp();
    ASSERT_EQ(config.timings.probeReadMs, 1000);   // the program's own
    const struct {
        const char* what;
        int trickleMs;
        QByteArray answer;   // empty: the panel's "IP:" line
        bool found;
    } cases[] = {
        {"the panel's line, a byte every 0.9 s", 900, {}, false},
        {"a line that never ends, a byte every 0.1 s", 100, QByteArray(300, 'x'), false},
        {"the panel's line, slow but whole within the time-out", 20, {}, true},
    };
    Discovery d(config, report);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        report.clear();
        DiscoveryFaults f;
        f.tcpTrickleMs = c.trickleMs;
        f.tcpAnswer = c.answer;
        responder.setFaults(f);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(d.ProbePanelTcp(QStringLiteral("127.0.0.1"), port), c.found);
        const auto took = std::chrono::steady_clock::now() - start;
        // A generous bound: a read time-out per byte took 12.6 s and 25.6 s here.
        EXPECT_LT(took, std::chrono::milliseconds(config.timings.probeReadMs + 2000));
        if (!c.found) {
            // The line's time is not cut short either.
            EXPECT_GE(took, std::chrono::milliseconds(config.timings.probeReadMs));
            EXPECT_EQ(report.events(), QStringList{QStringLiteral("unknown")});
        }
    }
}

TEST_F(ScanThread, ATricklingHostHoldsAPassForOneReadTimeOutAtMost) {
    config.timings.broadcastWaitMs = 200;
    startUdp();
    DiscoveryFaults f;
    f.udpSilent = true;
    f.tcpTrickleMs = 100;
    f.tcpAnswer = QByteArray(300, 'x');   // never a line
    responder.setFaults(f);
    startTcp("127.0.0.5");
    start();
    ASSERT_TRUE(responder.waitForTcpProbes(1, 20000));
    const auto start = std::chrono::steady_clock::now();
    const int passes = thread->passes();
    // Two whole passes more: each is the broadcast's 0.2 s, refused probes and one read
    // time-out of 1 s at the slow host. A read time-out per byte made a pass 25.6 s.
    EXPECT_TRUE(QTest::qWaitFor([&] { return thread->passes() >= passes + 2 && responder.tcpProbes() >= 3; }, 10000));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(10000));
    EXPECT_FALSE(thread->panelFound());
}

TEST_F(ScanThread, StopsPromptlyWhileAHostTricklesItsAnswer) {
    // A read time-out far beyond the bound below: only the stop request can end the probe.
    config.timings.probeReadMs = 60000;
    config.timings.broadcastWaitMs = 200;
    startUdp();
    DiscoveryFaults f;
    f.udpSilent = true;
    f.tcpTrickleMs = 100;
    f.tcpAnswer = QByteArray(300, 'x');
    responder.setFaults(f);
    startTcp();
    start();
    ASSERT_TRUE(responder.waitForTcpProbes(1, 20000));
    const auto start = std::chrono::steady_clock::now();
    thread->requestStop();
    // Generous: the probe looks for the request between bytes and every 50 ms while it
    // waits; looking only between addresses it stayed 25.6 s.
    EXPECT_TRUE(thread->wait(QDeadlineTimer(2000)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));
    EXPECT_FALSE(thread->panelFound());
}
