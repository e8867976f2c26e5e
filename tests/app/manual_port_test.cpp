// A serial port named by hand: checked when it is entered, and shown as the port chosen,
// never as a panel the USB detection found.
#include <gtest/gtest.h>

#include <QLabel>

#include "image/texts.h"
#include "support/connection_fixture.h"

using namespace kyr;
using namespace kyr::test;

TEST_F(ConnectionFixture, APortPathThatDoesNotExistIsRefusedWithAMessage) {
    Tokno& w = start();
    ConnectionControl& c = w.connection();
    c.setUsbDetectInterval(20);
    feedback = RecordingFeedback();   // what the start said (no SMS-centre list here) is not ours
    const QString missing = path("no-such-port/ttyACM9");
    EXPECT_FALSE(c.enterManualPort(missing));
    ASSERT_EQ(feedback.errorBoxes.size(), 1);
    EXPECT_EQ(feedback.errorBoxes.at(0), Tr(QStringLiteral("MSG_manual_port_missing")).arg(missing));
    EXPECT_TRUE(feedback.errorBoxes.at(0).contains(missing));
    EXPECT_EQ(feedback.errorBeeps, 1);
    EXPECT_TRUE(c.manualPort().isEmpty());
    EXPECT_FALSE(c.state().usbPanelPresent);
}

TEST_F(ConnectionFixture, ANamedPortIsShownAsChosenNotAsDetected) {
    sim::SimConfig config;
    config.pollIntervalMs = 5;
    simulator = std::make_unique<sim::PanelSimulator>(config);
    QString error;
    const QString pty = simulator->startPty(&error);
    ASSERT_FALSE(pty.isEmpty()) << error.toStdString();
    Tokno& w = start();
    ConnectionControl& c = w.connection();
    c.timings = QuickCommTimings();
    c.closeRestartWaitMs = 300;
    c.setUsbDetectInterval(20);
    feedback = RecordingFeedback();   // what the start said (no SMS-centre list here) is not ours

    ASSERT_TRUE(c.enterManualPort(QStringLiteral("  ") + pty + QStringLiteral(" ")));
    EXPECT_EQ(c.manualPort(), pty);
    EXPECT_TRUE(feedback.errorBoxes.isEmpty());
    ASSERT_TRUE(waitFor([&] { return c.state().usbPanelPresent.load(); }));
    EXPECT_EQ(c.usbPortName(), pty);
    const QString chosen = Tr(QStringLiteral("MSG_port_chosen")) + pty;
    const QString detected = Tr(QStringLiteral("MSG_usb_found")) + pty;
    EXPECT_TRUE(feedback.statuses.contains(chosen));
    EXPECT_FALSE(feedback.statuses.contains(detected));
    EXPECT_EQ(c.usbPicture()->toolTip(), chosen);

    // The named port connects like the panel's own.
    c.openCommAction()->trigger();
    EXPECT_TRUE(waitFor([&] { return c.state().panelConnected.load(); }));

    // An empty entry goes back to USB detection alone.
    c.openCommAction()->trigger();
    ASSERT_TRUE(waitFor([&] { return !c.state().commThreadRunning.load(); }));
    EXPECT_TRUE(c.enterManualPort(QString()));
    EXPECT_TRUE(c.manualPort().isEmpty());
}
