// The radio hub's settings backup through the whole program, with the program's own
// pauses, against the simulated panel set up as the simulator program sets it up for its
// "--hub-devices" option (the panel's other commands first, then the hub): the backup is
// read into a file from the hub page's menu, the hub loses a device and a setting, the
// file is written back from the menu, and the hub read again is the hub from before.
#include <gtest/gtest.h>

#include <QAction>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTabWidget>

#include "app/application.h"
#include "app/connection_control.h"
#include "image/bytes.h"
#include "image/texts.h"
#include "protocol/command_table.h"
#include "protocol/commands.h"
#include "protocol/hub_requests.h"
#include "radio/hub_backup_actions.h"
#include "radio/hub_page.h"
#include "sim/sim_commands.h"
#include "sim/sim_hub.h"
#include "support/connection_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

// Generous bounds: every step runs with the program's real pauses, and each hub event is
// shown with its own wait.
constexpr int HubBackupStepMs = 60000;

struct HubBackupSession : ConnectionFixture {
    std::unique_ptr<ApplicationWindows> windows;
    sim::SimCommandPanel commands;
    sim::SimHubPanel hub;   // outlives the simulator, which TearDown stops

    // The simulator as "kyrsimulator --pty" with these hub options builds it.
    void startPanel(const QStringList& hubOptions) {
        simulator = std::make_unique<sim::PanelSimulator>(sim::SimConfig());
        sim::InstallCommandHandlers(*simulator, commands);
        QCommandLineParser options;
        sim::AddHubOptions(options);
        ASSERT_TRUE(options.parse(QStringList{QStringLiteral("kyrsimulator")} + hubOptions));
        QString error;
        ASSERT_TRUE(sim::ApplyHubOptions(options, *simulator, hub, &error)) << error.toStdString();
        setPort(simulator->startPty(&error));
        ASSERT_FALSE(port().isEmpty()) << error.toStdString();
        windows = std::make_unique<ApplicationWindows>(environment());
        // Only the port list points at the simulator; every pause is the program's own.
        link().listUsbPorts = [this] {
            const QString p = port();
            return p.isEmpty() ? QStringList() : QStringList{p};
        };
        ASSERT_TRUE(connectUsbOf(link()));
    }
    ConnectionControl& link() { return windows->okno->connection(); }
    HubPage& page() { return *windows->pages.hub; }
    HubBackupActions& backupActions() {
        auto* actions = page().findChild<HubBackupActions*>();
        EXPECT_NE(actions, nullptr);
        return *actions;
    }
    bool waitLong(const std::function<bool()>& condition) { return waitFor(condition, HubBackupStepMs); }

    // What the program knows of the hub after reading its serial numbers and settings.
    struct Seen {
        std::array<uint8_t, HubSerialTableSize> serials{};
        std::array<HubDeviceConfig, HubDevicePositions> configs{};
        bool operator==(const Seen&) const = default;
    };
    Seen seen() { return {page().image.serialTable[0], page().image.deviceConfig}; }
    // Reads the device serial numbers and the settings; true when both answers came.
    bool readHub() {
        const size_t before = requestCount();
        page().ReadHubDeviceSerials(true);
        if (!waitLong([&] { return requestCount() > before; })) return false;
        page().ReadHubSettings();
        if (!waitLong([&] { return requestCount() > before + 1; })) return false;
        // Both answers are decoded once the requests' steps are over and a poll went by.
        return pollsGoOn(2);
    }
    size_t requestCount() {
        std::lock_guard l(hub.lock);
        return hub.requests.size();
    }
    bool pollsGoOn(int polls) {
        const int before = countOf(CmdStatusPoll);
        return waitLong([&] { return countOf(CmdStatusPoll) >= before + polls; });
    }

    void restoreTheHub(const QStringList& hubOptions);

    void TearDown() override {
        if (windows && link().state().commThreadRunning.load()) {
            link().open_commClick();
            waitLong([&] { return !link().state().commThreadRunning.load(); });
        }
        windows.reset();
        ConnectionFixture::TearDown();
    }
};

} // namespace

// Reads the backup into a file, takes the device at position 2 and a setting from the hub,
// writes the file back and reads the hub again.
void HubBackupSession::restoreTheHub(const QStringList& hubOptions) {
    ASSERT_NO_FATAL_FAILURE(startPanel(hubOptions));
    HubPage& hubPage = page();
    ASSERT_TRUE(waitLong([&] { return hubPage.hubPresent(); }));
    hubPage.nimbPage->setCurrentIndex(0);
    hubPage.selectKind(0);

    ASSERT_TRUE(readHub());
    ASSERT_TRUE(waitLong([&] { return hubPage.image.settingsRead && getU32(seen().serials.data()) != 0; }));
    const Seen before = seen();
    ASSERT_NE(getU32(before.serials.data() + 6 * 1), 0u);

    // "Odczyt backupu ustawień z RUV", the file dialog answered with a file of the test's.
    const QString file = dir.filePath(QStringLiteral("ruv.obcp"));
    HubBackupActions& actions = backupActions();
    actions.chooseSaveFile = [&](const QString&, const QString&) { return file; };
    actions.chooseOpenFile = [&](const QString&, const QString&) { return file; };
    hubPage.O2->trigger();
    const QString incomplete = TrId("MSG_hub_backup_incomplete");
    ASSERT_TRUE(waitLong([&] { return QFileInfo(file).size() == HubBackupFileSize || feedback.statuses.contains(incomplete); }));
    ASSERT_FALSE(feedback.statuses.contains(incomplete)) << feedback.statuses.join(QStringLiteral(" | ")).toStdString();
    ASSERT_EQ(QFileInfo(file).size(), HubBackupFileSize);

    // The hub loses its device at position 2 and the supervision time of position 1.
    {
        std::lock_guard l(hub.lock);
        hub.devices[1] = sim::SimHubDevice{};
        hub.settings[0] = uint8_t(hub.settings[0] + 5);
    }
    ASSERT_TRUE(readHub());
    ASSERT_TRUE(waitLong([&] { return getU32(seen().serials.data() + 6 * 1) == 0; }));
    ASSERT_TRUE(waitLong([&] { return seen().configs[0][0] == uint8_t(before.configs[0][0] + 5); }));

    // "Zapis backupu ustawień do RUV" with the file: the hub is as it was.
    feedback.answer = true;
    const QStringList errorsBefore = feedback.errorBoxes;
    hubPage.Z5->trigger();
    ASSERT_TRUE(waitLong([&] {
        std::lock_guard l(hub.lock);
        return std::count(hub.requests.begin(), hub.requests.end(), std::vector<uint8_t>{2, HubWriteBackup}) == 1;
    }));
    EXPECT_TRUE(waitLong([&] { return feedback.statuses.contains(TrId("MSG_hub_backup_sent")); }));
    EXPECT_EQ(feedback.errorBoxes, errorsBefore);
    ASSERT_TRUE(readHub());
    EXPECT_TRUE(waitLong([&] { return seen() == before; }));
}

TEST_F(HubBackupSession, ABackupWrittenBackRestoresTheSampleHub) {
    restoreTheHub({QStringLiteral("--hub-devices"), QStringLiteral("sample")});
}

TEST_F(HubBackupSession, ABackupWrittenBackRestoresAHubOfDeviceTypes) {
    restoreTheHub({QStringLiteral("--hub-devices"), QStringLiteral("1,6,0,2")});
}
