// The simulated panel agrees with itself, as the program meets it through its own command
// path: the module bus scan finds every module the status poll reports, each on the bus
// the panel's settings give it, whichever of the simulator program's switches made the
// site; and its shutters run on Open, Stop and Close (and do not with stuck shutters).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <ostream>

#include <QCommandLineParser>

#include "image/module_records.h"
#include "image/module_scan.h"
#include "image/settings_records.h"
#include "image/shutter_records.h"
#include "protocol/command_table.h"
#include "protocol/commands.h"
#include "protocol/status_block.h"
#include "sim/sim_commands.h"
#include "sim/sim_hub.h"
#include "sim/sim_modules.h"
#include "sim/sim_oldradio.h"
#include "sim/sim_plc.h"
#include "sim/sim_settings.h"
#include "sim/sim_shutters.h"
#include "sim/sim_status.h"
#include "support/comm_thread_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

using Clock = std::chrono::steady_clock;

// The communication thread with the program's command table against a simulated panel
// set up as kyrsimulator sets it up from its switches.
struct SiteFixture : CommThreadFixture {
    CommandTable table;
    sim::SimCommandPanel commands;
    sim::SimModuleBus bus;
    sim::SimHubPanel hub;
    sim::SimOldRadio oldRadio;
    sim::SimShutterPanel shutters;
    std::atomic<int> scansShown{0};

    // The switches act in the order the simulator program applies them.
    void applySwitches(sim::PanelSimulator& s, const QStringList& switches) {
        QCommandLineParser p;
        p.addOptions({{QStringLiteral("modules-found"), QString(), QStringLiteral("slots")},
                      {QStringLiteral("plc-gateway"), QString(), QStringLiteral("n")},
                      {QStringLiteral("busy-panel"), QString()}});
        sim::AddHubOptions(p);
        sim::AddOldRadioOptions(p);
        ASSERT_TRUE(p.parse(QStringList{QStringLiteral("kyrsimulator")} + switches)) << p.errorText().toStdString();
        sim::InstallCommandHandlers(s, commands);
        if (p.isSet(QStringLiteral("busy-panel"))) {
            s.setStatusBlock(sim::BusyPanelBlock(s.config().firmwareVersion, 0));
            sim::ConfigureReportedModules(s, sim::BusyPanelBlock(s.config().firmwareVersion, 0));
        }
        sim::InstallModuleHandlers(s, bus);
        if (p.value(QStringLiteral("modules-found")) == QLatin1String("sample")) bus.detectSampleSite();
        if (p.isSet(QStringLiteral("plc-gateway"))) sim::InstallPlcGateway(s, bus, p.value(QStringLiteral("plc-gateway")).toInt());
        shutters.hub = &hub;
        sim::InstallShutterHandlers(s, shutters);
        QString error;
        ASSERT_TRUE(sim::ApplyHubOptions(p, s, hub, &error)) << error.toStdString();
        bool wanted = false;
        ASSERT_TRUE(sim::ApplyOldRadioOptions(p, oldRadio, wanted, error)) << error.toStdString();
        if (wanted) sim::InstallOldRadioHandlers(s, oldRadio);
        sim::PlaceModulesAsSettings(s, bus);
    }

    void go(const QStringList& switches, const std::function<void(sim::PanelSimulator&)>& more = {}) {
        table.timings = CommandTableTimings{20, 20, 20, 5, 5};
        table.hooks.RefreshScanWindow = [this] { ++scansShown; };
        start(sim::SimConfig(), true, sim::SimFraming::Xmodem, [&](Komunikacja& k) {
            InstallCommandTable(k, table);
            applySwitches(*simulator, switches);
            if (more) more(*simulator);
        });
        if (HasFatalFailure()) return;
        ASSERT_TRUE(linkedUp());
        // Two polls, so that the hub's part is in the one the panel keeps.
        const int polls = window.pollCount();
        ASSERT_TRUE(WaitUntil([&] { return window.pollCount() >= polls + 2; }));
    }

    // "Identyfikacja": the scan as the program asks for it and keeps it.
    ModuleScanTable scan() {
        const int shown = scansShown;
        queue.ClearCommandQueue();
        EXPECT_TRUE(queue.QueueCommand(CmdScanModules, 0, {}));
        EXPECT_TRUE(WaitUntil([&] { return scansShown > shown; }));
        ModuleScanTable t{};
        std::memcpy(&t, table.data.moduleScan.data(), sizeof t);
        return t;
    }
    StatusBlock lastPoll() {
        std::lock_guard l(window.lock);
        return window.lastBlock;
    }
    std::unique_ptr<SettingsRecords> settings() { return simulator->records(); }
};

struct SiteCase {
    const char* name;
    QStringList switches;
};

void PrintTo(const SiteCase& c, std::ostream* os) { *os << c.switches.join(u' ').toStdString(); }

struct SimulatedSite : SiteFixture, ::testing::WithParamInterface<SiteCase> {};

const SiteCase SiteCases[] = {
    {"HowTheReadmeStartsIt", {"--modules-found", "sample", "--hub-devices", "sample", "--old-radio", "30"}},
    {"OldRadio", {"--old-radio", "30"}},
    {"PlcGateway", {"--plc-gateway", "6"}},
    {"HubDevices", {"--hub-devices", "sample"}},
    {"BusyPanel", {"--busy-panel"}},
    {"BusyPanelWithModulesFound", {"--busy-panel", "--modules-found", "sample", "--hub-devices", "sample"}},
};

bool linkedInPoll(const StatusBlock& b, int slot) {
    const auto m = b.ModuleStatus(slot);
    return m.size() > 10 && m[0] == 1 && m[10] == 0;
}

} // namespace

TEST_P(SimulatedSite, ScanFindsEachModuleOnTheBusTheSettingsGiveIt) {
    go(GetParam().switches);
    if (HasFatalFailure()) return;
    const ModuleScanTable found = scan();
    const auto panel = settings();
    ASSERT_TRUE(panel);
    int compared = 0;
    for (int slot = 0; slot < ModuleSlotCount; ++slot) {
        const ModuleRecord& s = found.slot[slot];
        const ModuleRecord& c = panel->moduleConfig.slot[slot];
        if (!ScanDetected(found, slot) || c.configured != 1) continue;
        EXPECT_EQ(s.bus, c.bus) << "slot " << slot << ": the scan says bus " << s.bus + 1 << ", the settings bus " << c.bus + 1;
        ++compared;
    }
    EXPECT_GT(compared, 0) << "the site has configured modules that the scan finds";
}

TEST_P(SimulatedSite, ScanFindsEveryModuleThePollReports) {
    go(GetParam().switches);
    if (HasFatalFailure()) return;
    const ModuleScanTable found = scan();
    const StatusBlock poll = lastPoll();
    int reported = 0;
    for (int slot = 0; slot < ModuleSlotCount; ++slot) {
        if (!linkedInPoll(poll, slot)) continue;
        ++reported;
        const ModuleRecord& s = found.slot[slot];
        EXPECT_TRUE(ScanDetected(found, slot)) << "slot " << slot << " is in the poll but not in the scan";
        // Its versions as the poll has them (slots 0-3: byte 8 is the kind there).
        if (slot >= 4) {
            EXPECT_EQ(s.version8, poll.ModuleStatus(slot)[8]) << "slot " << slot;
        }
    }
    EXPECT_GT(reported, 0);
}

INSTANTIATE_TEST_SUITE_P(Switches, SimulatedSite, ::testing::ValuesIn(SiteCases),
                         [](const ::testing::TestParamInfo<SiteCase>& i) { return std::string(i.param.name); });

TEST_F(SiteFixture, AModuleThePanelHasNoLinkToIsNotFound) {
    go({"--hub-devices", "sample"}, [this](sim::PanelSimulator&) {
        std::lock_guard l(hub.lock);
        hub.linkLost = true;
    });
    if (HasFatalFailure()) return;
    EXPECT_FALSE(ScanDetected(scan(), ModuleSlot::RadioHub));
}

namespace {

// The shutters of a panel whose shutters run a whole way in 1.5 s, driven as the shutters
// page drives them.
struct ShutterRun : SiteFixture {
    static constexpr int TravelMs = 1500;
    ShutterControl control;

    void go(bool stuck = false, const std::function<void(sim::PanelSimulator&)>& more = {}) {
        shutters.travelMs = TravelMs;
        shutters.stuck = stuck;
        SiteFixture::go({"--hub-devices", "sample"}, more);
    }
    size_t commandsTaken() {
        std::lock_guard l(shutters.lock);
        return shutters.controls.size();
    }
    void press(int shutter, uint8_t action) {
        const size_t before = commandsTaken();
        queue.ClearCommandQueue();
        ASSERT_TRUE(queue.QueueCommand(CmdShutterControl, shutter, control.move(ShutterTarget::One, action, shutter)));
        ASSERT_TRUE(WaitUntil([&] { return commandsTaken() > before; }));
    }
    // The shutter's three bytes in the program's last poll.
    std::array<uint8_t, 3> reported(int shutter) {
        const StatusBlock b = lastPoll();
        const auto s = b.ShutterStatus(shutter);
        return {s[0], s[1], s[2]};
    }
    static int position(const std::array<uint8_t, 3>& s) { return s[1] & 0x7F; }
    static bool opening(const std::array<uint8_t, 3>& s) { return (s[0] & 0x80) != 0; }
    static bool closing(const std::array<uint8_t, 3>& s) { return (s[1] & 0x80) != 0; }
    // Every poll for as long as a running shutter takes to cover a fifth of its way
    // reports `s` unchanged.
    void staysAt(int shutter, const std::array<uint8_t, 3>& s) {
        const auto until = Clock::now() + std::chrono::milliseconds(TravelMs / 5);
        const int polls = window.pollCount();
        bool same = true;
        ASSERT_TRUE(WaitUntil([&] {
            same = same && reported(shutter) == s;
            return Clock::now() >= until && window.pollCount() >= polls + 3;
        }));
        EXPECT_TRUE(same) << "now at " << position(reported(shutter)) << " %, was at " << position(s) << " %";
    }
};

} // namespace

TEST_F(ShutterRun, OpenRunsTheShutterUpStopHoldsItAndCloseRunsItBack) {
    go();
    if (HasFatalFailure()) return;
    const int shutter = 4;
    EXPECT_EQ(position(reported(shutter)), 0);

    press(shutter, ShutterAction::Raise);
    ASSERT_TRUE(WaitUntil([&] {
        const auto s = reported(shutter);
        return opening(s) && position(s) >= 20 && position(s) < 100;
    })) << "at " << position(reported(shutter)) << " %";
    EXPECT_NE(reported(shutter)[0] & 0x40, 0) << "the shutter is there";

    press(shutter, ShutterAction::Stop);
    std::array<uint8_t, 3> stopped{};
    ASSERT_TRUE(WaitUntil([&] {
        stopped = reported(shutter);
        return !opening(stopped) && !closing(stopped);
    }));
    ASSERT_GT(position(stopped), 0);
    ASSERT_LT(position(stopped), 100);
    staysAt(shutter, stopped);

    press(shutter, ShutterAction::Lower);
    ASSERT_TRUE(WaitUntil([&] {
        const auto s = reported(shutter);
        return closing(s) && position(s) < position(stopped);
    }));
    // Down to closed, where it stops by itself.
    ASSERT_TRUE(WaitUntil([&] {
        const auto s = reported(shutter);
        return position(s) == 0 && !closing(s) && !opening(s);
    })) << "at " << position(reported(shutter)) << " %";

    press(shutter, ShutterAction::Raise);
    ASSERT_TRUE(WaitUntil([&] {
        const auto s = reported(shutter);
        return position(s) == 100 && !opening(s);
    })) << "open, where it stops by itself";
}

TEST_F(ShutterRun, StuckShuttersTakeOpenAndCloseButNothingMoves) {
    go(true);
    if (HasFatalFailure()) return;
    const int shutter = 4;
    const auto before = reported(shutter);
    press(shutter, ShutterAction::Raise);
    staysAt(shutter, before);
    press(shutter, ShutterAction::Lower);
    staysAt(shutter, before);
}

TEST_F(ShutterRun, AShutterOnARadioControllerRunsTheHubsController) {
    // Shutter 1 on the hub's controller 1 (at 35 % in the sample), as the shutters page sets it.
    go(false, [](sim::PanelSimulator& s) {
        auto records = s.records();
        ASSERT_TRUE(records);
        records->shutters.shutter[0].driver = ShutterDriver::Controller;
        records->shutters.shutter[0].channel = 1;
        records->shutters.shutterCount = 1;
        s.setImage(sim::PanelSimulator::BuildImage(s.config(), records.get()));
    });
    if (HasFatalFailure()) return;
    auto controller = [&] {
        std::lock_guard l(hub.lock);
        return hub.shutters[0].flagsAt(Clock::now());
    };
    // Before any command the panel reports the shutter where its controller stands.
    EXPECT_TRUE(WaitUntil([&] { return position(reported(0)) == 35; })) << "at " << position(reported(0)) << " %";
    press(0, ShutterAction::Lower);
    ASSERT_TRUE(WaitUntil([&] {
        const auto s = reported(0);
        return closing(s) && position(s) < 35 && (controller() & 0x02) != 0 && (controller() >> 3) < 7;
    })) << "at " << position(reported(0)) << " %, controller code " << (controller() >> 3);
    press(0, ShutterAction::Stop);
    ASSERT_TRUE(WaitUntil([&] { return (controller() & 0x03) == 0 && !closing(reported(0)); }));
    staysAt(0, reported(0));
    // On its way down the panel never reports a value that names a controller's state.
    press(0, ShutterAction::Lower);
    std::vector<int> seen;
    ASSERT_TRUE(WaitUntil([&] {
        const auto s = reported(0);
        seen.push_back(position(s));
        return position(s) == 0 && !closing(s);
    }));
    for (int named : {22, 23, 24, 30, 31}) EXPECT_EQ(std::count(seen.begin(), seen.end(), named), 0) << named;
    EXPECT_EQ(controller() >> 3, 0) << "the controller is closed too";
}
