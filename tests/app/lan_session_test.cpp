// A LAN connection through the real main window: the connection thread sets the session
// up, the communication thread takes the same socket over, and the settings read of the
// read button arrives on the pages.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QToolBar>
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
#include "support/screenshots.h"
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
    int labelId;         // the connection type label: "lokalnie wifi/lan", "zdalnie ..."
};

// Opens a LAN (1) or cloud (2) connection to the simulated panel from the connect button,
// with the waits of the connection thread shortened.
void ConnectFromButton(ApplicationWindows& windows, const sim::SimConfig& config, int mode) {
    ConnectionControl& connection = windows.okno->connection();
    connection.timings.startMs = 0;
    ASSERT_NE(windows.remote, nullptr);
    windows.remote->askPanelAddress = [](const QString&) -> std::optional<QString> { return QStringLiteral("127.0.0.1"); };
    windows.remote->operatorTimings.attemptPauseMs = 1;
    windows.remote->operatorTimings.smsSteps = 2;   // the cloud's wait for the user's SMS
    windows.remote->operatorTimings.smsStepMs = 1;
    windows.okno->boardID()->setText(QString::fromLatin1(config.panelId));
    windows.pages.comm->controls().tcpKey->setText(QString::fromLatin1(config.tcpKey));
    connection.connectionMode()->setCurrentIndex(mode);
    connection.open_commClick();
}

// A tool bar widget is shown and hidden through its action.
bool ShownInToolBar(Tokno& w, QWidget* widget) {
    for (QAction* a : w.pasek()->actions())
        if (w.pasek()->widgetForAction(a) == widget) return a->isVisible();
    return false;
}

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
    // The pacing of a GPRS uplink and the pause after every exchange, shortened: the
    // session takes the same steps.
    connection.timings.passPauseMs = 20;
    connection.transferTimings.framePauseMs = 1;
    connection.transferTimings.framePauseFastMs = 1;
    connection.transferTimings.frameEndPauseMs = 1;
    ConnectFromButton(windows, config, session.connectionMode);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(QTest::qWaitFor([&] { return connection.state().panelConnected.load(); }, 20000));
    EXPECT_TRUE(connection.state().remoteSession);
    EXPECT_EQ(connection.flags().directLink.load(), session.directLink);
    EXPECT_EQ(connection.flags().usesSingleFrames(), session.singleFrames);
    EXPECT_EQ(connection.connectionTypeLabel()->text(), Ids(session.labelId));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownInToolBar(w, connection.connectionTypeLabel()); }, 5000));
    // The link kind follows a change of language made while connected.
    const Language before = TextTable::instance().language();
    TextTable::instance().setLanguage(Language::Polish);
    const QString polishType = connection.connectionTypeLabel()->text();
    EXPECT_EQ(polishType, Ids(session.labelId));
    TextTable::instance().setLanguage(Language::English);
    EXPECT_EQ(connection.connectionTypeLabel()->text(), Ids(session.labelId));
    EXPECT_NE(connection.connectionTypeLabel()->text(), polishType);
    TextTable::instance().setLanguage(before);

    connection.module_readClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return feedback.statuses.contains(Ids(133)); }, 20000));
    EXPECT_EQ(windows.pages.zones->controls().zones[0].name->text(), QStringLiteral("Garaż"));

    connection.open_commClick();   // closes the session
    ASSERT_TRUE(QTest::qWaitFor([&] { return !connection.state().commThreadRunning.load(); }, 20000));
    EXPECT_FALSE(connection.state().remoteSession);
    // Nothing of the closed link stays on show.
    EXPECT_FALSE(ShownInToolBar(w, connection.connectionTypeLabel()));
    for (const char* name : {"antena1", "antena2"}) {
        auto* indicator = w.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(indicator, nullptr) << name;
        EXPECT_FALSE(ShownInToolBar(w, indicator)) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Links, SessionFixture,
                         ::testing::Values(Session{sim::FrontKind::Panel, 1, 1, true, false, 417},
                                           Session{sim::FrontKind::Panel, 0, 1, true, false, 417},
                                           Session{sim::FrontKind::Bridge, 1, 2, true, false, 418},
                                           Session{sim::FrontKind::Bridge, 0, 2, false, true, 419}),
                         [](const auto& info) {
                             const char* uplink = info.param.uplink ? "WifiUplink" : "GprsUplink";
                             return std::string(info.param.front == sim::FrontKind::Panel ? "Lan" : "Cloud") + uplink;
                         });

namespace {
struct ConnectingFixture : ShellFixture {};
} // namespace

TEST_F(ConnectingFixture, TheProgressBarShowsWhileACloudConnectionIsBeingMade) {
    NetworkRig rig;
    rig.open(sim::FrontKind::Bridge);
    if (HasFatalFailure()) return;
    sim::FrontFaults faults;
    faults.replyWord = "LIMIT";   // the bridge keeps refusing: the attempts go on
    rig.front->setFaults(faults);
    WriteAll(path("config.ini"),
             QStringLiteral("[NETWORK]\nBRIDGEHOST=127.0.0.1\nBRIDGEPORT=%1\nDISCOVERY=0\n").arg(rig.port).toLatin1());

    ApplicationWindows windows(environment());
    Tokno& w = *windows.okno;
    ConnectionControl& connection = w.connection();
    ASSERT_NE(windows.remote, nullptr);
    windows.remote->operatorTimings.smsSteps = 1;
    windows.remote->operatorTimings.smsStepMs = 1;
    windows.remote->operatorTimings.attemptPauseMs = 100;
    windows.remote->operatorTimings.maxAttempts = 4;
    windows.remote->operatorTimings.endPauseMs = 1;
    w.boardID()->setText(QStringLiteral("SIMPANEL00000001"));
    EXPECT_TRUE(connection.progressBar()->isHidden());

    connection.connectionMode()->setCurrentIndex(2);
    connection.open_commClick();
    ASSERT_TRUE(windows.remote->operatorRunning());
    // While the attempts run the bar shows their progress.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.front->visits().empty(); }, 20000));
    EXPECT_FALSE(connection.progressBar()->isHidden());
    EXPECT_TRUE(connection.progressTimerRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return connection.progressBar()->value() > 0; }, 20000));

    // Given up: the bar goes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !windows.remote->operatorRunning(); }, 30000));
    EXPECT_TRUE(connection.progressBar()->isHidden());
    EXPECT_FALSE(connection.progressTimerRunning());
    EXPECT_TRUE(feedback.statuses.contains(Ids(525)));
}

// For a person to look at: the main window linked over the LAN to a panel with a GPRS
// uplink, in Polish and English (written only when KYR_SCREENSHOT_DIR is set).
TEST_F(ConnectingFixture, ScreenshotOfADirectLanLink) {
    const QString dir = ScreenshotDir();
    if (dir.isEmpty()) GTEST_SKIP() << "KYR_SCREENSHOT_DIR not set";
    for (Language language : {Language::Polish, Language::English}) {
        NetworkRig rig;
        sim::SimConfig config;
        config.uplink = 0;
        rig.open(sim::FrontKind::Panel, config);
        if (HasFatalFailure()) return;
        WriteAll(path("config.ini"), QStringLiteral("[LANGID]\nID=%1\n[NETWORK]\nPANELPORT=%2\nDISCOVERY=0\n")
                                         .arg(int(language))
                                         .arg(rig.port)
                                         .toLatin1());
        ApplicationWindows windows(environment());
        Tokno& w = *windows.okno;
        ConnectionControl& connection = w.connection();
        ConnectFromButton(windows, config, 1);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(QTest::qWaitFor([&] { return connection.state().panelConnected.load(); }, 20000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return ShownInToolBar(w, connection.connectionTypeLabel()); }, 5000));
        QTest::qWait(300);
        const QString name = language == Language::Polish ? QStringLiteral("lan_link_pl.png") : QStringLiteral("lan_link_en.png");
        ASSERT_TRUE(w.grab().save(QDir(dir).filePath(name)));
        connection.open_commClick();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !connection.state().commThreadRunning.load(); }, 20000));
    }
}
