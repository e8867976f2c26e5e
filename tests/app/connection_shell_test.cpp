// The main window's connection controls as an installer meets them: the function keys of
// the "Centrala" menu, the jamming boxes of an LTE panel, the firmware update window when
// the link ends under it, and the start-up check for a newer program version.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTest>

#include "app/application.h"
#include "app/remote_connection.h"
#include "image/texts.h"
#include "pages/options/options_page.h"
#include "pages/outputs/outputs_page.h"
#include "sim/sim_commands.h"
#include "support/connection_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

// The whole program (every window, wired as at start) on a simulated USB panel.
struct WholeProgram : ConnectionFixture {
    std::unique_ptr<ApplicationWindows> windows;
    // Handed to each simulator that startPanel() makes. A test that changes its words does so
    // under its lock.
    sim::SimCommandPanel commands;

    // May be called again in the same test to swap the panel under a running program; the earlier
    // simulator is stopped first. A failed ASSERT leaves only this helper, not the test that
    // called it, so callers check HasFatalFailure() afterwards.
    void startPanel(char kind) {
        if (simulator) simulator->stop();
        sim::SimConfig config;
        config.panelKind = kind;
        config.pollIntervalMs = 5;
        simulator = std::make_unique<sim::PanelSimulator>(config);
        sim::InstallCommandHandlers(*simulator, commands);
        QString error;
        setPort(simulator->startPty(&error));
        ASSERT_FALSE(port().isEmpty()) << error.toStdString();
    }

    // Needs startPanel() first, because the connection is pointed at the simulator that exists at
    // this moment.
    Tokno& startProgram() {
        windows = std::make_unique<ApplicationWindows>(environment());
        aimAtSimulator(windows->okno->connection());
        return *windows->okno;
    }

    ConnectionControl& link() { return windows->okno->connection(); }
    QAction* menuItem(const char* name) const {
        auto* a = windows->okno->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(a, nullptr) << name;
        return a;
    }

    bool connectNow() { return connectUsbOf(link()); }
    // The click only begins the close as far as this helper assumes. It then waits until the
    // communication thread has cleared its running flag, so callers can check the final state.
    bool closeNow() {
        link().open_commClick();
        return waitFor([&] { return !link().state().commThreadRunning.load(); });
    }

    // The windows go first, while the simulator and the rest of the base fixture they are
    // connected to still exist.
    void TearDown() override {
        windows.reset();
        ConnectionFixture::TearDown();
    }
};

} // namespace

TEST_F(WholeProgram, AnLtePanelHidesTheJammingBoxesAndA2GPanelShowsThem) {
    startPanel('y');
    if (HasFatalFailure()) return;
    startProgram();
    // Both pointers stay good for the whole test, as the program is started once and only the
    // panel behind it changes.
    const QCheckBox* outputsBox = windows->pages.outputs->controls().gsmJamming;
    const QCheckBox* optionsBox = windows->pages.options->controls().nojamming;
    // isHidden() tells whether the box itself was hidden. isVisible() would also be false whenever
    // the window around it is not shown, and would prove nothing here.
    EXPECT_FALSE(outputsBox->isHidden());
    EXPECT_FALSE(optionsBox->isHidden());

    ASSERT_TRUE(connectNow());
    EXPECT_TRUE(link().state().ltePanel);
    EXPECT_TRUE(outputsBox->isHidden());
    EXPECT_TRUE(optionsBox->isHidden());
    ASSERT_TRUE(closeNow());

    // The same program now meets a panel of kind 'z', so the boxes hidden for kind 'y' have to
    // come back without a restart.
    startPanel('z');
    if (HasFatalFailure()) return;
    ASSERT_TRUE(connectNow());
    EXPECT_FALSE(link().state().ltePanel);
    EXPECT_FALSE(outputsBox->isHidden());
    EXPECT_FALSE(optionsBox->isHidden());
}

TEST_F(WholeProgram, TheFunctionKeysConnectReadWriteAndDisconnect) {
    startPanel('z');
    if (HasFatalFailure()) return;
    Tokno& w = startProgram();
    EXPECT_EQ(menuItem("OtwarcieportuCOM1")->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(menuItem("Odczytmenu")->shortcut(), QKeySequence(Qt::Key_F4));
    EXPECT_EQ(menuItem("Zapismenu")->shortcut(), QKeySequence(Qt::Key_F5));
    // Shortcuts are delivered only to an active window, so the key presses below would be lost
    // without this wait. The panel must also have been detected before F3 can connect to it.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_TRUE(waitFor([&] { return link().state().usbPanelPresent.load(); }));

    // Read and write wait for a connection.
    QTest::keyClick(&w, Qt::Key_F5);
    // Neither key may ask a question or send a command yet, which the two checks below confirm.
    QTest::keyClick(&w, Qt::Key_F4);
    EXPECT_TRUE(feedback.questions.isEmpty());
    EXPECT_EQ(countOf(CmdReadSettings), 0);

    QTest::keyClick(&w, Qt::Key_F3);
    ASSERT_TRUE(waitFor([&] { return link().state().panelConnected.load(); }));

    // Before any read a write asks first; "No" sends nothing.
    feedback.answer = false;
    // The comparison is with the whole list, so it also proves that the earlier F5, pressed
    // without a connection, asked nothing.
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(feedback.questions, QStringList{Tr(QStringLiteral("MSG_write_not_read"))});

    QTest::keyClick(&w, Qt::Key_F4);
    // Status text 133 marks the end of the read. The write count checked after it covers both F5
    // presses of this test.
    ASSERT_TRUE(waitFor([&] { return feedback.statuses.contains(Ids(133)); }));
    EXPECT_EQ(countOf(CmdReadSettings), 1);
    EXPECT_EQ(countOf(CmdWriteSettings), 0);

    // F3 works as a switch: the key that connected now disconnects.
    QTest::keyClick(&w, Qt::Key_F3);
    ASSERT_TRUE(waitFor([&] { return !link().state().commThreadRunning.load(); }));
    EXPECT_FALSE(link().state().panelConnected);
}

TEST_F(WholeProgram, TheUpdateWindowIsModalAndStopsWhenTheLinkEnds) {
    startPanel('z');
    if (HasFatalFailure()) return;
    startProgram();
    Tupdatewin& u = *windows->updatewin;
    u.setProgressStepMs(60000);   // the update itself would take long
    ASSERT_TRUE(connectNow());

    menuItem("remoteupdate")->trigger();
    EXPECT_TRUE(u.isVisible());
    EXPECT_TRUE(u.isModal());

    feedback.answer = true;
    u.makeremoteupdateClick();
    // The busy indicator covers the time between the request and the start of the update. Once the
    // update runs, the progress bar takes its place, and the two are not shown together.
    EXPECT_FALSE(u.wii->isHidden());
    ASSERT_TRUE(waitFor([&] { return u.updateRunning(); }));
    EXPECT_FALSE(u.updateadvprogress->isHidden());
    EXPECT_TRUE(u.wii->isHidden());
    EXPECT_TRUE(link().busyIndicator()->isHidden());

    // The installer closes the link: nothing more can come from the panel.
    ASSERT_TRUE(closeNow());
    EXPECT_FALSE(u.updateRunning());
    EXPECT_TRUE(u.updateadvprogress->isHidden());
    EXPECT_TRUE(u.wii->isHidden());
    // Text 520 is also what the status bar shows after an ordinary close. Text 284 must be absent,
    // as the update was cut short.
    EXPECT_TRUE(u.firmwareinfo->toPlainText().contains(Ids(520)));
    EXPECT_FALSE(u.firmwareinfo->toPlainText().contains(Ids(284)));
    // A null cursor means that each override cursor set during the update was taken off again,
    // also on this early way out.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    u.close();
}

TEST_F(WholeProgram, TheUpdateWindowBusyIndicatorStopsWhenTheLinkEndsBeforeTheAnswer) {
    startPanel('z');
    if (HasFatalFailure()) return;
    startProgram();
    {
        // The lock is held just for this change and given back before the program connects.
        std::lock_guard l(commands.lock);
        commands.words[40] = -1;   // the panel never answers the update request
    }
    Tupdatewin& u = *windows->updatewin;
    ASSERT_TRUE(connectNow());
    u.makeremoteupdateClick();
    EXPECT_FALSE(u.wii->isHidden());
    // Waits until the request has reached the panel, so that the close falls exactly in the time
    // when an answer is still awaited.
    ASSERT_TRUE(waitFor([&] { return countOf(CmdUpdateFirmware) == 1; }));
    ASSERT_TRUE(closeNow());
    EXPECT_TRUE(u.wii->isHidden());
    EXPECT_FALSE(u.updateRunning());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

namespace {

struct StartupCheckCase {
    const char* name;
    bool discovery, checkAtStart;
    // How often the version check is expected to run.
    int checks;
};

struct StartupCheck : ShellFixture, ::testing::WithParamInterface<StartupCheckCase> {};

} // namespace

// Order matters here: config.ini is written before the window is built, and the counting hook and
// short timings are in place before FormCreate() starts the work they affect.
TEST_P(StartupCheck, TheVersionCheckFollowsTheMenuTickWhateverTheDiscovery) {
    const StartupCheckCase c = GetParam();
    // The test program's discovery stays on loopback, where nobody answers.
    WriteAll(path("config.ini"), QStringLiteral("[CHECKNW]\nNW=%1\n[NETWORK]\nDISCOVERY=%2\n")
                                     .arg(int(c.checkAtStart))
                                     .arg(int(c.discovery))
                                     .toLatin1());
    okno = std::make_unique<Tokno>(environment());
    RemoteConnection* remote = InstallRemoteConnection(*okno, okno->connection().state());
    int checks = 0;
    // Counts calls in place of a real version check, so the test asks no server.
    remote->checkLatestVersion = [&checks] { ++checks; };
    remote->discoveryTimings.startPauseMs = 50;
    remote->discoveryTimings.broadcastWaitMs = 50;
    remote->discoveryTimings.probeConnectMs = 20;
    remote->discoveryTimings.probeReadMs = 50;
    okno->FormCreate();
    EXPECT_EQ(checks, 0);   // not before the pause
    if (c.checks > 0) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return checks >= c.checks; }, 10000));
    }
    // Leaves time, well beyond the 50 ms pause, for a call that should not happen: a second one
    // where one is expected, or a first one where none is.
    QTest::qWait(300);
    EXPECT_EQ(checks, c.checks);
    // The scan thread exists exactly when discovery is switched on, whatever the version check
    // does.
    EXPECT_EQ(remote->scanThread() != nullptr, c.discovery);
    okno->close();
}

// All four combinations of the two settings. The expected count follows the second flag alone:
// {false, true} and {true, true} give 1, the other two give 0.
INSTANTIATE_TEST_SUITE_P(Start, StartupCheck,
                         ::testing::Values(StartupCheckCase{"DiscoveryOffCheckOn", false, true, 1},
                                           StartupCheckCase{"DiscoveryOnCheckOn", true, true, 1},
                                           StartupCheckCase{"DiscoveryOffCheckOff", false, false, 0},
                                           StartupCheckCase{"DiscoveryOnCheckOff", true, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });
