// A LAN connection through the real main window: the connection thread sets the session
// up, the communication thread takes the same socket over, and the settings read of the
// read button arrives on the pages.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "app/application.h"
#include "app/connection_control.h"
#include "image/bytes.h"
#include "image/crc16.h"
#include "image/text_fields.h"
#include "pages/comm/comm_page.h"
#include "pages/zones/zones_page.h"
#include "support/network_rig.h"
#include "support/shell_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

struct Session {
    sim::FrontKind front;
    int uplink;          // what the panel reports: 1 WiFi/LAN, 0 GPRS
    int connectionMode;  // item of the connect button's list: 1 LAN, 2 cloud
    bool directLink;     // XMODEM on the socket
    bool singleFrames;
};

struct SessionFixture : ShellFixture, ::testing::WithParamInterface<Session> {};

} // namespace

TEST_P(SessionFixture, NetworkSessionCarriesTheCommunicationThread) {
    const Session session = GetParam();
    NetworkRig rig;
    sim::SimConfig config;
    config.uplink = session.uplink;
    rig.open(session.front, config);
    if (HasFatalFailure()) return;
    {
        // The panel's first zone has a name the program can recognise after the read.
        ImageBytes image = rig.panel->image();
        const SectionLocation at = FindImageSection(image.data() + HeaderOffsetInImage, "STREFY");
        ASSERT_TRUE(at.found);
        uint8_t* zone = image.data() + BankOffsetInImage(at.bank) + at.entry.offset;
        TextToUtf8Field(QStringLiteral("Garaż"), zone, 20);
        putU16(image.data() + ImageCrcOffset, Crc16Xmodem(image.data(), ImageCrcOffset));
        rig.panel->setImage(image);
    }
    WriteAll(path("config.ini"),
             QStringLiteral("[NETWORK]\nPANELPORT=%1\nBRIDGEHOST=127.0.0.1\nBRIDGEPORT=%1\nDISCOVERY=0\n")
                 .arg(rig.port)
                 .toLatin1());

    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    ConnectionControl& connection = w.connection();
    connection.timings.startMs = 0;
    // The pacing of a GPRS uplink and the pause after every exchange, shortened: the
    // session takes the same steps.
    connection.timings.passPauseMs = 20;
    connection.transferTimings.framePauseMs = 1;
    connection.transferTimings.framePauseFastMs = 1;
    connection.transferTimings.frameEndPauseMs = 1;
    ASSERT_NE(windows.remote, nullptr);
    windows.remote->askPanelAddress = [](const QString&) -> std::optional<QString> { return QStringLiteral("127.0.0.1"); };
    windows.remote->operatorTimings.attemptPauseMs = 1;
    windows.remote->operatorTimings.smsSteps = 2;   // the cloud's wait for the user's SMS
    windows.remote->operatorTimings.smsStepMs = 1;
    w.boardID()->setText(QString::fromLatin1(config.panelId));
    windows.pages.comm->controls().tcpKey->setText(QString::fromLatin1(config.tcpKey));

    connection.connectionMode()->setCurrentIndex(session.connectionMode);
    connection.open_commClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return connection.state().panelConnected.load(); }, 20000));
    EXPECT_TRUE(connection.state().remoteSession);
    EXPECT_EQ(connection.flags().directLink.load(), session.directLink);
    EXPECT_EQ(connection.flags().usesSingleFrames(), session.singleFrames);

    connection.module_readClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return feedback.statuses.contains(Ids(133)); }, 20000));
    EXPECT_EQ(windows.pages.zones->controls().zones[0].name->text(), QStringLiteral("Garaż"));

    connection.open_commClick();   // closes the session
    ASSERT_TRUE(QTest::qWaitFor([&] { return !connection.state().commThreadRunning.load(); }, 20000));
    EXPECT_FALSE(connection.state().remoteSession);
}

INSTANTIATE_TEST_SUITE_P(Links, SessionFixture,
                         ::testing::Values(Session{sim::FrontKind::Panel, 1, 1, true, false},
                                           Session{sim::FrontKind::Bridge, 1, 2, true, false},
                                           Session{sim::FrontKind::Bridge, 0, 2, false, true}),
                         [](const auto& info) {
                             return std::string(info.param.front == sim::FrontKind::Panel ? "Lan"
                                                : info.param.uplink ? "CloudWifiUplink" : "CloudGprsUplink");
                         });
