// Connecting through the real main window to the panel simulator over a pseudo-terminal:
// detection, connect, the status bar, the poll while idle, requests between polls, a lost
// link, a vanished and re-created port, the USB close and the program's close sequence.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "image/bytes.h"
#include "image/texts.h"
#include "protocol/lzjb.h"
#include "support/connection_fixture.h"

using namespace kyr;
using namespace kyr::test;
using Bytes = std::vector<uint8_t>;

// The versions are sent as whole numbers and shown with a point before the last digit: firmware 38
// with language 1 becomes "3.8 en", and hardware 21 becomes "2.1".
TEST_F(ConnectionFixture, ConnectFillsTheStatusBarAndPollsRunWhileIdle) {
    sim::SimConfig config;
    config.panelKind = 'y';
    config.firmwareVersion = 38;
    config.hardwareVersion = 21;
    config.language = 1;
    config.panelId = "KYRPANEL12345678";
    Tokno& w = startWithPanel(config);
    // isVisibleTo() asks whether the picture would show if the main window did, so the check does
    // not depend on the window being on screen.
    ASSERT_TRUE(waitFor([&] { return connection().usbPicture()->isVisibleTo(&w); }));
    EXPECT_FALSE(connection().connectionMode()->isEnabled());
    EXPECT_TRUE(feedback.statuses.contains(Tr(QStringLiteral("MSG_usb_found")) + port()));
    EXPECT_FALSE(connection().readAction()->isEnabled());

    ASSERT_TRUE(connectUsb());
    EXPECT_TRUE(feedback.popUps.contains(Ids(505)));
    EXPECT_EQ(w.statusPanelText(4), QStringLiteral("3.8 en"));
    EXPECT_EQ(w.statusPanelText(2), QStringLiteral("2.1"));
    EXPECT_EQ(w.statusPanelText(6), QStringLiteral("LTE"));
    EXPECT_EQ(w.boardID()->text(), QStringLiteral("KYRPANEL12345678"));
    EXPECT_TRUE(connection().readAction()->isEnabled());
    EXPECT_TRUE(connection().writeMenuItem()->isEnabled());
    EXPECT_TRUE(connection().busyIndicator()->isVisibleTo(&w));
    EXPECT_EQ(connection().busyColour(), QColor(0, 207, 238));
    EXPECT_TRUE(connection().linkIndicatorRunning());
    EXPECT_TRUE(w.panelConnected());
    EXPECT_TRUE(w.ltePanel());

    // The poll keeps running while nothing else waits, and the window sees its block.
    const int polls = countOf(CmdStatusPoll);
    // Counted from the polls already seen, since an unknown number of them ran during the connect.
    ASSERT_TRUE(waitFor([&] { return countOf(CmdStatusPoll) >= polls + 10; }));
    EXPECT_EQ(getU16(connection().statusBlock().SystemStatus().data() + 144), 13800);

    // A queued request goes out between two polls.
    const uint8_t args[1] = {0x42};
    ASSERT_TRUE(connection().commandSink().queue(0xE0, 0, args));
    ASSERT_TRUE(waitFor([&] {
        const auto m = simulator->messages();
        // The loop leaves out the first and last message so that both neighbours exist. If the
        // request is still the last one received, the result is false and waitFor() tries again
        // after the next poll. In each message byte 0 is the command and byte 1 its first
        // argument, here 0x42.
        for (size_t k = 1; k + 1 < m.size(); ++k)
            if (m[k][0] == 0xE0) return m[k - 1][0] == CmdStatusPoll && m[k + 1][0] == CmdStatusPoll && m[k][1] == 0x42;
        return false;
    }));
}

TEST_F(ConnectionFixture, ThreeFailedExchangesAreALostLink) {
    startWithPanel();
    ASSERT_TRUE(connectUsb());
    simulator->setHandler(CmdStatusPoll, [](sim::PanelSession& s, const Bytes&) {
        // The first two bytes of a reply give the length of the data after them. Here they say
        // 65535 while only 38 bytes follow, so each poll fails although the panel does answer.
        Bytes reply(40, 0);
        putU16(reply.data(), 0xFFFF);   // claims more than it carries
        s.send(reply);
    });
    ASSERT_TRUE(waitFor([&] { return feedback.statuses.contains(Ids(604)); }));
    EXPECT_FALSE(connection().readAction()->isEnabled());
    EXPECT_FALSE(connection().linkIndicatorRunning());
    EXPECT_GE(feedback.errorBeeps, 1);
    // The thread keeps trying: once the panel answers properly the link comes back.
    simulator->setHandler(CmdStatusPoll, [&](sim::PanelSession& s, const Bytes&) {
        // A proper reply is the status block packed with LZJB behind a two-byte length. The buffer
        // has 64 spare bytes in case packing makes the block larger, and is then cut to what was
        // used: a block packed to 100 bytes goes out as 102.
        const Bytes block = simulator->statusBlock();
        Bytes reply(2 + block.size() + 64);
        const uint32_t n = LzjbCompress(block.data(), reply.data() + 2, uint32_t(block.size()), uint32_t(reply.size() - 2));
        putU16(reply.data(), uint16_t(n));
        reply.resize(2 + n);
        s.send(reply);
    });
    // The flag and the menu action are both awaited, because the flag belongs to the connection
    // state and the action is switched on in the window.
    ASSERT_TRUE(waitFor([&] { return connection().state().panelConnected.load() && connection().readAction()->isEnabled(); }));
}

TEST_F(ConnectionFixture, AVanishedAndRecreatedPortIsOpenedAgain) {
    startWithPanel();
    ASSERT_TRUE(connectUsb());
    // The cable is pulled: the port disappears.
    simulator->stop();
    // With an empty name the port search finds nothing, as after pulling the cable.
    setPort({});
    ASSERT_TRUE(waitFor([&] { return feedback.statuses.contains(Ids(604)); }));
    // The new port may appear only after the program has noticed the loss and gone back to
    // searching. Otherwise the test could pass without the port ever being missed.
    ASSERT_TRUE(waitFor([&] { return !connection().state().usbPanelPresent && connection().state().autoDetectUsb; }));
    // Plugged in again; the system names it anew.
    QString error;
    const QString again = simulator->startPty(&error);
    ASSERT_FALSE(again.isEmpty()) << error.toStdString();
    setPort(again);
    // The longer limit leaves room for finding the port, opening it and a full handshake.
    ASSERT_TRUE(waitFor([&] { return connection().state().panelConnected.load(); }, 30000));
    EXPECT_TRUE(feedback.statuses.contains(Tr(QStringLiteral("MSG_usb_retry")) + again));
    // Taken after the reconnect, so polls from before the loss cannot satisfy the check.
    const int polls = countOf(CmdStatusPoll);
    EXPECT_TRUE(waitFor([&] { return countOf(CmdStatusPoll) > polls + 3; }));
}

TEST_F(ConnectionFixture, ClosingTheUsbConnectionRestartsThePanelAndSaysSo) {
    Tokno& w = startWithPanel();
    ASSERT_TRUE(connectUsb());
    // The same action opens and closes the connection. The checks follow with no wait between
    // them, so the thread must be gone by the time trigger() returns.
    connection().openCommAction()->trigger();
    EXPECT_EQ(simulator->restarts(), 1);
    EXPECT_TRUE(feedback.statuses.contains(Ids(519) + u' ' + Tr(QStringLiteral("MSG_close_restarts_panel"))));
    EXPECT_TRUE(feedback.statuses.contains(Ids(520)));
    EXPECT_EQ(connection().commThread(), nullptr);
    EXPECT_FALSE(connection().state().commThreadRunning);
    EXPECT_FALSE(connection().state().panelConnected);
    EXPECT_FALSE(connection().readAction()->isEnabled());
    EXPECT_FALSE(connection().busyIndicator()->isVisibleTo(&w));
    EXPECT_FALSE(w.workers().commRunning());
    // The port is free again: a new connection opens it.
    ASSERT_TRUE(connectUsb());
}

TEST_F(ConnectionFixture, TheProgramClosesCleanlyWithAnOpenConnection) {
    Tokno& w = startWithPanel();
    ASSERT_TRUE(connectUsb());
    EXPECT_TRUE(w.workers().commRunning());
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.workers().commRunning());
    EXPECT_TRUE(feedback.popUps.contains(Ids(608)));
    // The simulator reads the port at its own pace and may record the command only after close()
    // has returned, hence the wait. Exactly one end of session is expected.
    EXPECT_TRUE(waitFor([&] { return countOf(CmdEndSession) == 1; }));
    EXPECT_FALSE(connection().state().commThreadRunning);
    EXPECT_FALSE(connection().state().panelConnected);
}

TEST_F(ConnectionFixture, ClosingWhileTheHandshakeWaitsEndsAtOnce) {
    Tokno& w = startWithPanel();
    // The silent panel lets every handshake wait run out: shorter waits, same steps.
    connection().transferTimings.startWaitMs = 20;
    connection().transferTimings.byteWaitMs = 20;
    // The lambda is called on the spot and just builds a SimFaults in which silent is the one
    // field changed.
    simulator->setFaults([] {
        sim::SimFaults f;
        f.silent = true;
        return f;
    }());
    ASSERT_TRUE(waitFor([&] { return connection().state().usbPanelPresent.load(); }));
    connection().openCommAction()->trigger();
    // Pop-up 571 shows that the attempt has got going, so the close meets a thread that is busy
    // with the handshake.
    ASSERT_TRUE(waitFor([&] { return feedback.popUps.contains(Ids(571)); }));
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(w.close());
    EXPECT_LT(t.elapsed(), 5000);
    EXPECT_FALSE(w.workers().commRunning());
    // No session was ever set up with the silent panel, so there is none to end and the command
    // must not be sent.
    EXPECT_EQ(countOf(CmdEndSession), 0);
}

TEST_F(ConnectionFixture, NoPanelOnUsbIsReported) {
    startWithPanel();
    setPort({});
    // Beeps are compared with the count before the click, as the start may already have made some.
    const int beeps = feedback.errorBeeps;
    connection().openCommAction()->trigger();
    EXPECT_TRUE(feedback.popUps.contains(Tr(QStringLiteral("MSG_no_usb_panel"))));
    EXPECT_EQ(feedback.errorBeeps, beeps + 1);
    EXPECT_EQ(connection().commThread(), nullptr);
}

TEST_F(ConnectionFixture, APortThatCannotBeOpenedStartsNoThread) {
    startWithPanel();
    ASSERT_TRUE(waitFor([&] { return connection().state().usbPanelPresent.load(); }));
    setPort(QStringLiteral("/dev/kyr-no-such-port"));
    // The search has to take up the new name first. Without this wait the click could still open
    // the simulator's working port.
    ASSERT_TRUE(waitFor([&] { return connection().usbPortName() == QStringLiteral("/dev/kyr-no-such-port"); }));
    const int beeps = feedback.errorBeeps;
    connection().openCommAction()->trigger();
    EXPECT_EQ(feedback.errorBeeps, beeps + 1);
    EXPECT_TRUE(feedback.statuses.last().startsWith(Tr(QStringLiteral("MSG_usb_open_failed"))));
    // The failure is handled before a thread is made, so nothing is left to stop or join
    // afterwards.
    EXPECT_EQ(connection().commThread(), nullptr);
    EXPECT_FALSE(connection().state().commThreadRunning);
}

TEST_F(ConnectionFixture, TheProgressBarAndTheBusyIndicator) {
    Tokno& w = startWithPanel();
    ConnectionControl& c = connection();
    c.StartReadProgress();
    EXPECT_TRUE(c.progressBar()->isVisibleTo(&w));
    EXPECT_FALSE(c.progressBar()->property("writing").toBool());
    EXPECT_TRUE(c.progressTimerRunning());
    c.state().transferProgress = 42;
    // The bar is not set directly: the progress timer copies transferProgress into it, so the
    // value arrives a little later.
    ASSERT_TRUE(waitFor([&] { return c.progressBar()->value() == 42; }, 2000));
    c.StartWriteProgress();
    EXPECT_TRUE(c.progressBar()->property("writing").toBool());
    // Starting a write while the read progress is still shown resets the bar from 42 to 0 at once,
    // with no StopProgress() in between.
    EXPECT_EQ(c.progressBar()->value(), 0);
    c.StopProgress();
    EXPECT_FALSE(c.progressBar()->isVisibleTo(&w));
    EXPECT_FALSE(c.progressTimerRunning());
    const std::pair<BusyColour, QColor> colours[] = {{BusyColour::Green, QColor(0, 238, 0)},
                                                     {BusyColour::Red, QColor(238, 0, 0)},
                                                     {BusyColour::Orange, QColor(238, 207, 0)},
                                                     {BusyColour::LightBlue, QColor(0, 207, 238)}};
    // Each colour is set while the indicator is already on from the one before, so a change of
    // colour needs no switching off first.
    for (const auto& [busy, colour] : colours) {
        c.SetBusyIndicator(busy, true);
        EXPECT_EQ(c.busyColour(), colour);
        EXPECT_TRUE(c.busyIndicator()->isVisibleTo(&w));
    }
    c.SetBusyIndicator(BusyColour::LightBlue, false);
    EXPECT_FALSE(c.busyIndicator()->isVisibleTo(&w));
}

TEST_F(ConnectionFixture, ReadAfterConnectAsksOnce) {
    Tokno& w = startWithPanel();
    // A request for one read after the next connect. The program clears it when it asks, whatever
    // the answer is.
    w.autoReadSettings = true;
    feedback.answer = false;
    ASSERT_TRUE(connectUsb());
    ASSERT_TRUE(waitFor([&] { return feedback.questions.contains(Tr(QStringLiteral("MSG_ask_read"))); }));
    EXPECT_FALSE(w.autoReadSettings);
    // Further polls prove that the link works on after the refusal, and give a wrongly repeated
    // question time to appear before the count is checked.
    ASSERT_TRUE(pollsGoOn());
    EXPECT_EQ(feedback.questions.count(Tr(QStringLiteral("MSG_ask_read"))), 1);
    EXPECT_EQ(countOf(CmdReadSettings), 0);
    feedback.answer = true;
}
