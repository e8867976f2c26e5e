// The whole program against simulated panels: however a link ended (closed by the user,
// the USB port gone, a LAN or cloud link lost or given up, the connection thread refused
// or out of attempts), the connect button then shows "not connected" and ONE press
// connects to a fresh panel.
#include <gtest/gtest.h>

#include <ostream>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "app/application.h"
#include "app/connection_control.h"
#include "image/texts.h"
#include "pages/comm/comm_page.h"
#include "support/connection_fixture.h"
#include "support/network_rig.h"

using namespace kyr;
using namespace kyr::test;

namespace {

// How the program reaches the panel: the connect button's list item and the far end.
enum class Way { Usb, Lan, CloudWifi, CloudGprs };

struct ReconnectFixture;

// One way for a link to end. `end` runs on a linked program (or, with `connects` false,
// on one whose connect attempt is under way) and returns once the end has happened.
struct Ending {
    const char* name;
    Way way;
    bool connects;                 // the first press links up before the end
    sim::FrontFaults frontFaults;  // of the first panel's handshake front
    sim::SimFaults panelFaults;    // of the first panel
    void (*end)(ReconnectFixture&);
    int saidId;                    // the text the program gives for this end (0: none)
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

struct ReconnectFixture : ConnectionFixture, ::testing::WithParamInterface<Ending> {
    std::unique_ptr<ApplicationWindows> windows;
    NetworkRig rig;

    ConnectionControl& link() { return windows->okno->connection(); }
    RemoteConnection& remote() { return *windows->remote; }
    static bool network(Way way) { return way != Way::Usb; }

    // A panel of this way: on a new pseudo-terminal, or behind a new handshake front.
    void startPanel(Way way, const sim::FrontFaults& faults = {}, const sim::SimFaults& panelFaults = {}) {
        if (!network(way)) {
            if (simulator) simulator->stop();
            simulator = std::make_unique<sim::PanelSimulator>(QuickXmodem());
            simulator->setFaults(panelFaults);
            QString error;
            setPort(simulator->startPty(&error));
            ASSERT_FALSE(port().isEmpty()) << error.toStdString();
            return;
        }
        sim::SimConfig config;
        config.uplink = way == Way::CloudGprs ? 0 : 1;
        rig.open(way == Way::Lan ? sim::FrontKind::Panel : sim::FrontKind::Bridge, config);
        if (::testing::Test::HasFatalFailure()) return;
        rig.front->setFaults(faults);
        rig.panel->setFaults(panelFaults);
        if (windows) aimAtRig();
    }
    static sim::SimConfig QuickXmodem() {
        sim::SimConfig config;
        config.framing = sim::SimFraming::Xmodem;
        config.pollIntervalMs = 5;
        return config;
    }
    void aimAtRig() {
        remote().settings.panelPort = rig.port;
        remote().settings.bridgeHost = QStringLiteral("127.0.0.1");
        remote().settings.bridgePort = rig.port;
    }

    // The program as it starts, with its pauses shortened.
    void startProgram(Way way) {
        WriteAll(path("config.ini"), "[NETWORK]\nDISCOVERY=0\n");
        windows = std::make_unique<ApplicationWindows>(environment());
        aimAtSimulator(link());
        // The pacing of a GPRS uplink, shortened: the session takes the same steps.
        link().transferTimings.framePauseMs = 1;
        link().transferTimings.framePauseFastMs = 1;
        link().transferTimings.frameEndPauseMs = 1;
        OperatorTimings& t = remote().operatorTimings;
        t.smsSteps = 1;
        t.smsStepMs = 1;
        t.attemptPauseMs = 50;
        t.refusedPauseMs = 1;
        t.endPauseMs = 1;
        t.maxAttempts = 3;
        remote().closeWaitMs = 10;
        remote().askPanelAddress = [](const QString&) -> std::optional<QString> { return QStringLiteral("127.0.0.1"); };
        windows->okno->boardID()->setText(QStringLiteral("SIMPANEL00000001"));
        windows->pages.comm->controls().tcpKey->setText(QStringLiteral("0123456789abcdef"));
        link().connectionMode()->setCurrentIndex(way == Way::Usb ? 0 : way == Way::Lan ? 1 : 2);
        if (network(way)) aimAtRig();
    }

    // The one press of the connect button.
    void press() { link().openCommAction()->trigger(); }

    bool linked() { return waitFor([&] { return link().state().panelConnected.load(); }, 30000); }
    // Nothing of the last link runs any more: no communication thread, no connection thread.
    bool settled() {
        return waitFor(
            [&] {
                const OperatorThread* op = remote().operatorThread();
                return !link().state().commThreadRunning && !remote().operatorRunning() && (!op || op->isFinished());
            },
            60000);
    }
    // What the program said so far, for failure messages.
    std::string story() const { return feedback.statuses.join(QStringLiteral(" | ")).toStdString(); }
    bool said(int id) {
        return waitFor([&] { return feedback.statuses.contains(Ids(id)) || feedback.popUps.contains(Ids(id)); }, 60000);
    }

    void TearDown() override {
        if (windows && link().state().commThreadRunning) link().StopCommThread(true);
        windows.reset();
        rig.close();
        ConnectionFixture::TearDown();
    }
};

// ---- the ways a link ends ----------------------------------------------------------------

void UserCloses(ReconnectFixture& f) {
    f.press();
    ASSERT_TRUE(f.settled()) << f.story();
}

void UsbPortLostThenUserStopsWaiting(ReconnectFixture& f) {
    f.simulator->stop();
    f.setPort(QString());
    // The thread waits for the port to come back; the user gives up waiting.
    ASSERT_TRUE(f.waitFor([&] { return !f.link().state().panelConnected && !f.link().state().usbPanelPresent; }));
    ASSERT_TRUE(f.said(604));
    f.press();
    ASSERT_TRUE(f.settled()) << f.story();
}

void SettingsReadRefusedThenUserCloses(ReconnectFixture& f) {
    sim::SimFaults faults;
    faults.wrongPassword = true;
    f.simulator->setFaults(faults);
    f.link().module_readClick();
    ASSERT_TRUE(f.waitFor([&] { return f.simulator->problems().contains(QStringLiteral("read: communication password refused")); }));
    ASSERT_TRUE(f.waitFor([&] { return f.link().state().panelConnected.load(); }));
    UserCloses(f);
}

// The panel and whatever stands in front of it go away.
void NetworkPanelKilled(ReconnectFixture& f) {
    f.rig.close();
    ASSERT_TRUE(f.settled()) << f.story();
}

// Only the panel goes; the bridge stays and closes the program's side of the relay.
void PanelGoneBehindTheBridge(ReconnectFixture& f) {
    f.rig.panel->stop();
    ASSERT_TRUE(f.settled()) << f.story();
}

// The connection or communication thread ends by itself (refused, out of attempts,
// given up).
void ThreadsEnd(ReconnectFixture& f) { ASSERT_TRUE(f.settled()) << f.story(); }

// The user cancels the attempts under way.
void UserCancelsTheAttempts(ReconnectFixture& f) {
    ASSERT_TRUE(f.waitFor([&] { return !f.rig.front->visits().empty(); }));
    f.press();
    ASSERT_TRUE(f.settled()) << f.story();
}

sim::FrontFaults Reply(const char* word) {
    sim::FrontFaults faults;
    faults.replyWord = word;
    return faults;
}
sim::FrontFaults DropAt(sim::FrontStage stage) {
    sim::FrontFaults faults;
    faults.dropAt = stage;
    return faults;
}
sim::FrontFaults Hold() {
    sim::FrontFaults faults;
    faults.holdWhenPanelGone = true;
    return faults;
}
// Every connect request refused at once (its block answered NAK each time it is sent).
sim::SimFaults RefusesEveryRequest() {
    sim::SimFaults faults;
    faults.nakBlock = 1;
    faults.nakTimes = 1000;
    return faults;
}
constexpr int ShortSocketWaitMs = 300;

} // namespace

TEST_P(ReconnectFixture, OnePressConnectsAgainToAFreshPanel) {
    const Ending ending = GetParam();
    startPanel(ending.way, ending.frontFaults, ending.panelFaults);
    if (HasFatalFailure()) return;
    startProgram(ending.way);
    // Attempts that fail or are refused come 200 ms apart: time enough to cancel them.
    if (network(ending.way) && !ending.connects) remote().operatorTimings.attemptPauseMs = 200;
    if (ending.way == Way::Usb) ASSERT_TRUE(waitFor([&] { return link().state().usbPanelPresent.load(); }));
    // A bridge that holds the program's connection silent: every wait of the eleven
    // handshakes runs out, each as long as the socket's read time-out, shortened here (the
    // fresh panel gets the program's own).
    if (ending.frontFaults.holdWhenPanelGone) remote().bridgeClient().setTimeouts(ShortSocketWaitMs, ShortSocketWaitMs);

    press();
    if (ending.connects) {
        ASSERT_TRUE(linked());
        EXPECT_TRUE(link().connectButtonShowsConnected());
    }
    ending.end(*this);
    if (HasFatalFailure()) return;
    if (ending.saidId != 0) EXPECT_TRUE(said(ending.saidId)) << Ids(ending.saidId).toStdString();
    EXPECT_FALSE(link().connectButtonShowsConnected());
    EXPECT_FALSE(link().state().panelConnected);
    remote().bridgeClient().setTimeouts(TCPBridgeClient::HandshakeTimeoutMs, TCPBridgeClient::HandshakeTimeoutMs);

    // A fresh panel, and one press.
    rig.close();
    startPanel(ending.way);
    if (HasFatalFailure()) return;
    if (ending.way == Way::Usb)
        ASSERT_TRUE(waitFor([&] { return link().state().usbPanelPresent && link().usbPortName() == port(); }));
    feedback.statuses.clear();
    press();
    ASSERT_TRUE(linked()) << story();
    EXPECT_TRUE(link().connectButtonShowsConnected());
    EXPECT_EQ(link().state().remoteSession.load(), network(ending.way));

    // And one press closes it.
    press();
    ASSERT_TRUE(settled());
    EXPECT_FALSE(link().connectButtonShowsConnected());
    EXPECT_FALSE(link().state().remoteSession);
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ReconnectFixture,
    ::testing::Values(
        Ending{"UsbClosedByUser", Way::Usb, true, {}, {}, UserCloses, 520},
        Ending{"UsbPortLost", Way::Usb, true, {}, {}, UsbPortLostThenUserStopsWaiting, 520},
        Ending{"UsbReadRefusedThenClosed", Way::Usb, true, {}, {}, SettingsReadRefusedThenUserCloses, 520},
        Ending{"LanClosedByUser", Way::Lan, true, {}, {}, UserCloses, 0},
        Ending{"LanPanelKilled", Way::Lan, true, {}, {}, NetworkPanelKilled, 604},
        Ending{"LanHandshakeRefusedGivenUp", Way::Lan, false, {}, RefusesEveryRequest(), ThreadsEnd, 568},
        Ending{"LanNotInServiceMode", Way::Lan, false, DropAt(sim::FrontStage::OnConnect), {}, ThreadsEnd, 355},
        Ending{"LanWrongTcpKey", Way::Lan, false, Reply("BAD_TCP_KEY"), {}, ThreadsEnd, 360},
        Ending{"LanWrongPanelId", Way::Lan, false, Reply("BAD_DEVICE_ID"), {}, ThreadsEnd, 366},
        Ending{"CloudClosedByUser", Way::CloudGprs, true, {}, {}, UserCloses, 0},
        Ending{"CloudPanelGoneGivenUp", Way::CloudGprs, true, {}, {}, PanelGoneBehindTheBridge, 568},
        Ending{"CloudPanelGoneBridgeHoldsGivenUp", Way::CloudGprs, true, Hold(), {}, PanelGoneBehindTheBridge, 568},
        Ending{"CloudBridgeKilledGivenUp", Way::CloudGprs, true, {}, {}, NetworkPanelKilled, 568},
        Ending{"CloudWifiPanelGone", Way::CloudWifi, true, {}, {}, PanelGoneBehindTheBridge, 604},
        Ending{"CloudAttemptsRunOut", Way::CloudGprs, false, Reply("LIMIT"), {}, ThreadsEnd, 524},
        Ending{"CloudDroppedAtAnswer", Way::CloudGprs, false, DropAt(sim::FrontStage::AfterAnswer), {}, ThreadsEnd, 524},
        Ending{"CloudAttemptsCancelled", Way::CloudGprs, false, Reply("LIMIT"), {}, UserCancelsTheAttempts, 525}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {
struct GivenUpWithRealPauses : ShellFixture {
    NetworkRig rig;
    void TearDown() override {
        rig.close();
        ShellFixture::TearDown();
    }
};
} // namespace

// Through the cloud bridge with single frames, the panel goes away; the bridge closes the
// program's side of the relay. Every pause is the program's own: the SMS wait of the
// cloud connection, the pause after the lost link, and eleven handshakes with the pause
// after each before the program gives up. Then one press connects to a panel that is
// back. (A bridge that instead holds the connection silent makes every wait of those
// handshakes run out, each as long as the socket's 4 s read time-out: minutes; the table
// above runs that case with a shorter socket time-out.)
TEST_F(GivenUpWithRealPauses, OnePressConnectsAfterACloudLinkWasGivenUp) {
    sim::SimConfig config;
    config.uplink = 0;
    rig.open(sim::FrontKind::Bridge, config);
    if (HasFatalFailure()) return;
    WriteAll(path("config.ini"),
             QStringLiteral("[NETWORK]\nBRIDGEHOST=127.0.0.1\nBRIDGEPORT=%1\nDISCOVERY=0\n").arg(rig.port).toLatin1());
    ApplicationWindows windows(environment());
    ConnectionControl& link = windows.okno->connection();
    RemoteConnection& remote = *windows.remote;
    windows.okno->boardID()->setText(QString::fromLatin1(config.panelId));
    windows.pages.comm->controls().tcpKey->setText(QString::fromLatin1(config.tcpKey));
    link.connectionMode()->setCurrentIndex(2);
    auto linked = [&] { return QTest::qWaitFor([&] { return link.state().panelConnected.load(); }, 60000); };
    auto settled = [&] {
        return QTest::qWaitFor([&] { return !link.state().commThreadRunning && !remote.operatorRunning(); }, 120000);
    };

    link.openCommAction()->trigger();
    ASSERT_TRUE(linked());
    rig.panel->stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return feedback.statuses.contains(Ids(568)); }, 120000))
        << feedback.statuses.join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(settled());
    for (int n = 1; n <= 10; ++n)
        EXPECT_TRUE(feedback.statuses.contains(Ids(569) + QString::number(n) + QStringLiteral("/10)"))) << n;
    EXPECT_FALSE(link.connectButtonShowsConnected());
    EXPECT_FALSE(link.state().remoteSession);
    EXPECT_FALSE(remote.bridgeClient().IsSessionOpen());

    // The panel back (a new one behind a new bridge), and one press.
    rig.open(sim::FrontKind::Bridge, config);
    if (HasFatalFailure()) return;
    remote.settings.bridgePort = rig.port;
    link.openCommAction()->trigger();
    ASSERT_TRUE(linked());
    EXPECT_TRUE(link.connectButtonShowsConnected());

    link.openCommAction()->trigger();
    ASSERT_TRUE(settled());
    EXPECT_FALSE(link.connectButtonShowsConnected());
}
