// The communication thread against the panel simulator: handshake, the status poll while
// idle, requests between polls, failed exchanges, lost and reopened links, restart and
// end of session, and the network handshake that gives up.
#include <gtest/gtest.h>

#include <algorithm>

#include "image/bytes.h"
#include "image/texts.h"
#include "protocol/lzjb.h"
#include "support/comm_thread_fixture.h"

using namespace kyr;
using namespace kyr::test;
using Bytes = std::vector<uint8_t>;

namespace {
constexpr uint8_t TestCode = 0xE0;   // the simulator keeps it and answers nothing
}

TEST_F(CommThreadFixture, HandshakeStoresThePanelAndPollsRunWhileIdle) {
    sim::SimConfig config;
    config.panelKind = 'y';
    config.firmwareVersion = 38;
    config.hardwareVersion = 21;
    config.language = 1;
    start(config);
    ASSERT_TRUE(linkedUp());
    ASSERT_TRUE(WaitUntil([&] { return window.pollCount() >= 5; }));
    EXPECT_EQ(state.panelFirmwareVersion, 38);
    EXPECT_EQ(state.panelHardwareVersion, 21);
    EXPECT_EQ(state.panelLanguage, 1);
    EXPECT_TRUE(state.ltePanel);
    EXPECT_EQ(state.fastUplink, 1);
    {
        std::lock_guard l(window.lock);
        EXPECT_EQ(window.lastReply.panelKind, 'y');
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(window.lastReply.panelId.data()), 16), config.panelId);
        // A USB link keeps plain framing whatever uplink the panel reports.
        EXPECT_TRUE(window.connectionType.isEmpty());
        EXPECT_TRUE(window.messages.contains(Ids(558)));
        // The simulator's block: 13.8 V on the DC supply.
        EXPECT_EQ(getU16(window.lastBlock.SystemStatus().data() + 144), 13800);
    }
    EXPECT_FALSE(flags.directLink);
    EXPECT_FALSE(flags.bridgeLink);
    // Nothing but the hello and polls went out.
    const auto c = codes();
    EXPECT_EQ(c.front(), CmdHello);
    EXPECT_TRUE(std::all_of(c.begin() + 1, c.end(), [](int code) { return code == CmdStatusPoll; }));
}

TEST_F(CommThreadFixture, AQueuedRequestGoesOutBetweenPolls) {
    start();
    ASSERT_TRUE(linkedUp());
    ASSERT_TRUE(WaitUntil([&] { return window.pollCount() >= 2; }));
    const uint8_t args[2] = {0x55, 0xAA};
    ASSERT_TRUE(queue.queue(TestCode, 0, args));
    ASSERT_TRUE(WaitUntil([&] {
        const auto c = codes();
        const auto it = std::find(c.begin(), c.end(), int(TestCode));
        return it != c.end() && it + 1 != c.end();
    }));
    const auto messages = simulator->messages();
    const auto it = std::find_if(messages.begin(), messages.end(), [](const Bytes& m) { return m[0] == TestCode; });
    ASSERT_NE(it, messages.end());
    EXPECT_EQ((*it)[1], 0x55);
    EXPECT_EQ((*it)[2], 0xAA);
    EXPECT_EQ((*(it - 1))[0], CmdStatusPoll);
    EXPECT_EQ((*(it + 1))[0], CmdStatusPoll);
}

TEST_F(CommThreadFixture, ThreeFailedPollsAreALostLinkAndTheHandshakeRunsAgain) {
    // Every poll answer claims more bytes than it carries: a failed exchange each time.
    start(sim::SimConfig(), true, sim::SimFraming::Xmodem, [&](Komunikacja&) {
        simulator->setHandler(CmdStatusPoll, [](sim::PanelSession& s, const Bytes&) {
            Bytes reply(40, 0);
            putU16(reply.data(), 0xFFFF);
            s.send(reply);
        });
    });
    ASSERT_TRUE(linkedUp());
    ASSERT_TRUE(WaitUntil([&] { return window.count(&RecordingCommWindow::linkLosses) >= 1; }));
    ASSERT_TRUE(WaitUntil([&] { return window.count(&RecordingCommWindow::linkUps) >= 2; }));
    EXPECT_TRUE(window.hasMessage(Ids(604)));
    EXPECT_EQ(window.pollCount(), 0);
    // Exactly three polls between the first two hellos.
    const auto c = codes();
    const auto first = std::find(c.begin(), c.end(), int(CmdHello));
    const auto second = std::find(first + 1, c.end(), int(CmdHello));
    ASSERT_NE(second, c.end());
    EXPECT_EQ(std::count(first, second, int(CmdStatusPoll)), 3);
}

TEST_F(CommThreadFixture, AForeignDeviceIsRefusedAndNothingIsStored) {
    sim::SimConfig config;
    config.panelKind = 'x';
    start(config);
    ASSERT_TRUE(WaitUntil([&] { return window.count(&RecordingCommWindow::incompatible) >= 2; }));
    EXPECT_EQ(window.count(&RecordingCommWindow::linkUps), 0);
    EXPECT_EQ(state.panelFirmwareVersion, 0);
    EXPECT_FALSE(state.panelConnected);
    std::lock_guard l(window.lock);
    EXPECT_EQ(window.lastReply.panelKind, 0);
}

TEST_F(CommThreadFixture, AShortReplyIsNoHandshake) {
    // Single frames carry the exact length: 21 bytes cannot hold the identifier.
    start(sim::SimConfig(), false, sim::SimFraming::SingleFrame, [&](Komunikacja&) {
        simulator->setHandler(CmdHello, [&](sim::PanelSession& s, const Bytes&) {
            Bytes r = simulator->HandshakeReply();
            r.resize(21);
            s.send(r);
        });
    });
    ASSERT_TRUE(WaitUntil([&] { return window.hasMessage(Ids(569) + QStringLiteral("2/10)")); }));
    EXPECT_EQ(window.count(&RecordingCommWindow::linkUps), 0);
    EXPECT_EQ(state.panelFirmwareVersion, 0);
}

namespace {
struct NetworkHandshakeGivingUp : CommThreadFixture, ::testing::WithParamInterface<sim::SimFraming> {};
} // namespace

// Eleven handshakes run every wait out against a silent panel, on a direct LAN link
// (blocks) and through the bridge (single frames). Either way the session is closed when
// the thread gives up: one left open would take the connect button's next press to close
// it, though the button shows no connection any more.
TEST_P(NetworkHandshakeGivingUp, ANetworkHandshakeGivesUpAfterTenRetries) {
    transferTimings.startWaitMs = 5;
    transferTimings.byteWaitMs = 5;
    transferTimings.frameWaitMs = 5;
    start(sim::SimConfig(), false, GetParam());
    simulator->setFaults([] {
        sim::SimFaults f;
        f.silent = true;
        return f;
    }());
    ASSERT_TRUE(thread->wait(QDeadlineTimer(60000)));
    EXPECT_EQ(window.count(&RecordingCommWindow::failedForGood), 1);
    EXPECT_TRUE(window.hasMessage(Ids(569) + QStringLiteral("10/10)")));
    EXPECT_FALSE(window.hasMessage(Ids(569) + QStringLiteral("11/10)")));
    EXPECT_TRUE(window.hasMessage(Ids(568)));
    EXPECT_FALSE(state.commThreadRunning);
    std::lock_guard l(window.lock);
    EXPECT_EQ(window.events.count(QStringLiteral("closeLocal")), 1);
}

INSTANTIATE_TEST_SUITE_P(Framings, NetworkHandshakeGivingUp,
                         ::testing::Values(sim::SimFraming::XmodemEnciphered, sim::SimFraming::SingleFrame),
                         [](const auto& info) {
                             return std::string(info.param == sim::SimFraming::SingleFrame ? "BridgeSingleFrames"
                                                                                           : "DirectBlocks");
                         });

TEST_F(CommThreadFixture, ARestartEndsTheLinkAndTheHandshakeFollows) {
    start();
    ASSERT_TRUE(linkedUp());
    queue.ClearCommandQueue();
    ASSERT_TRUE(queue.QueueCommand(CmdRestartPanel, 0));
    ASSERT_TRUE(linkedUp(2));
    EXPECT_EQ(simulator->restarts(), 1);
    EXPECT_TRUE(window.hasMessage(Ids(603)));
    std::lock_guard l(window.lock);
    const int orange = int(window.events.indexOf(QStringLiteral("busy:%1:1").arg(int(BusyColour::Orange))));
    const int back = int(window.events.indexOf(QStringLiteral("busy:%1:0").arg(int(BusyColour::LightBlue))));
    EXPECT_GE(orange, 0);
    EXPECT_GT(back, orange);
    EXPECT_GE(opens, 2);   // the USB port was closed and opened again
}

TEST_F(CommThreadFixture, EndOfSessionEndsTheThread) {
    start();
    ASSERT_TRUE(linkedUp());
    queue.ClearCommandQueue();
    ASSERT_TRUE(queue.QueueCommand(CmdEndSession, 0));
    ASSERT_TRUE(thread->wait(QDeadlineTimer(20000)));
    EXPECT_FALSE(state.panelConnected);
    EXPECT_FALSE(state.commThreadRunning);
    EXPECT_TRUE(window.hasMessage(Tr(QStringLiteral("MSG_comm_thread_closing"))));
    EXPECT_TRUE(WaitUntil([&] { return !codes().empty() && codes().back() == CmdEndSession; }))
        << [&] {
               std::string s;
               for (int c : codes()) s += std::to_string(c) + ' ';
               return s + "| " + simulator->problems().join(QStringLiteral(" | ")).toStdString();
           }();
}

TEST_F(CommThreadFixture, AVanishedUsbPortIsAwaitedAndOpenedAgain) {
    state.usbPanelPresent = true;   // as the detection found it
    state.autoDetectUsb = false;
    start();
    ASSERT_TRUE(linkedUp());
    // The cable is pulled: the panel's side goes away in the middle of a message.
    sim::SimFaults f;
    f.dropAfterBytes = simulator->bytesSent() + 10;
    simulator->setFaults(f);
    ASSERT_TRUE(WaitUntil([&] { return window.count(&RecordingCommWindow::linkLosses) >= 1; }));
    // The thread frees the port and waits for the detection to see the panel again.
    ASSERT_TRUE(WaitUntil([&] { return state.autoDetectUsb && !state.usbPanelPresent && opens == 1; }));
    simulator->setFaults(sim::SimFaults());
    state.usbPanelPresent = true;
    ASSERT_TRUE(linkedUp(2)) << window.events.join(QStringLiteral(" | ")).toStdString() << " opens " << opens
                             << " problems " << simulator->problems().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(opens, 2);
    EXPECT_TRUE(window.hasMessage(Tr(QStringLiteral("MSG_usb_retry")) + QStringLiteral("memory")));
}

TEST_F(CommThreadFixture, TheConnectByteIsNotSentFromTheQueue) {
    start();
    ASSERT_TRUE(linkedUp());
    EXPECT_FALSE(queue.QueueCommand(CmdHello, 0));
    ASSERT_TRUE(WaitUntil([&] { return window.pollCount() >= 3; }));
    const auto c = codes();
    EXPECT_EQ(std::count(c.begin(), c.end(), int(CmdHello)), 1);
}

TEST_F(CommThreadFixture, TheFifthPollQueuesOneModuleScanWhenAsked) {
    state.searchModules = true;
    start();
    ASSERT_TRUE(linkedUp());
    ASSERT_TRUE(WaitUntil([&] {
        const auto c = codes();
        return std::count(c.begin(), c.end(), int(CmdStatusPoll)) >= 10;
    }));
    const auto c = codes();
    EXPECT_EQ(std::count(c.begin(), c.end(), int(CmdScanModules)), 1);
    const auto scan = std::find(c.begin(), c.end(), int(CmdScanModules));
    EXPECT_EQ(std::count(c.begin(), scan, int(CmdStatusPoll)), 5);
    EXPECT_FALSE(state.moduleRescanPending);
}

namespace {

// How a network connection starts and what the panel reports as its uplink; what framing
// and label the handshake leaves.
struct LinkKindCase {
    const char* name;
    bool lan;             // straight to the panel (else through the bridge)
    uint8_t uplink;       // 1 WiFi/LAN, 0 GPRS
    bool directAfter;     // block framing after the handshake
    int labelId;          // the connection type label
};

struct LinkKindFixture : CommThreadFixture, ::testing::WithParamInterface<LinkKindCase> {};

} // namespace

TEST_P(LinkKindFixture, TheHandshakeChoosesFramingAndLabelByConnection) {
    const LinkKindCase c = GetParam();
    sim::SimConfig config;
    config.uplink = c.uplink;
    start(config, false, c.lan ? sim::SimFraming::XmodemEnciphered : sim::SimFraming::SingleFrame, [&](Komunikacja&) {
        // Every connection of the connection thread has the bridge flag set, LAN ones too.
        flags.bridgeLink = true;
        if (!c.lan) {
            // Behind the bridge the panel frames in blocks once it said its uplink is fast.
            simulator->setHandler(CmdHello, [this](sim::PanelSession& s, const Bytes&) {
                if (s.send(simulator->HandshakeReply()) && simulator->config().uplink == 1)
                    simulator->setFraming(sim::SimFraming::XmodemEnciphered);
            });
        }
    });
    ASSERT_TRUE(linkedUp());
    // The link keeps working after the handshake: polls go on being answered.
    ASSERT_TRUE(WaitUntil([&] { return window.pollCount() >= 3; }))
        << simulator->problems().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(flags.directLink.load(), c.directAfter);
    EXPECT_EQ(flags.usesSingleFrames(), !c.directAfter);
    EXPECT_EQ(window.count(&RecordingCommWindow::linkLosses), 0);
    std::lock_guard l(window.lock);
    EXPECT_EQ(window.connectionType, Ids(c.labelId));
}

INSTANTIATE_TEST_SUITE_P(Links, LinkKindFixture,
                         ::testing::Values(LinkKindCase{"LanWifiUplink", true, 1, true, 417},
                                           LinkKindCase{"LanGprsUplink", true, 0, true, 417},
                                           LinkKindCase{"BridgeWifiUplink", false, 1, true, 418},
                                           LinkKindCase{"BridgeGprsUplink", false, 0, false, 419}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommThreadFixture, APauseRunsItsWholeLengthWithoutWakingInBetween) {
    Komunikacja idle(CommSetup{}, state, flags, queue, window);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(idle.pause(300));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(300));
    EXPECT_LT(took, std::chrono::seconds(20));
    // It sleeps to its end instead of looking at the clock in slices; a spurious wake-up
    // of the system may add one.
    EXPECT_LE(idle.pauseWakeups(), 2);
}

TEST_F(CommThreadFixture, AStopEndsALongPauseAtOnce) {
    commTimings.startMs = 600000;
    start();
    ASSERT_TRUE(WaitUntil([&] { return thread->openState() == 1; }));
    const auto asked = std::chrono::steady_clock::now();
    thread->requestStop();
    ASSERT_TRUE(thread->wait(QDeadlineTimer(20000)));
    EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(20));
    EXPECT_LE(thread->pauseWakeups(), 2);
    EXPECT_TRUE(codes().empty());   // nothing went out: the thread ended in its first pause
    thread.reset();
}

TEST_F(CommThreadFixture, APausedStepStopsAtOnceWhenTheThreadIsAskedToStop) {
    // A pass pause of ten minutes after the first exchange: the stop must not wait for it.
    commTimings.passPauseMs = 600000;
    start();
    ASSERT_TRUE(WaitUntil([&] { return window.pollCount() >= 1; }));
    thread->requestStop();
    ASSERT_TRUE(thread->wait(QDeadlineTimer(20000)));
    EXPECT_EQ(window.pollCount(), 1);
    thread.reset();
}
