// Shutter commands from the shutters' argument block to the simulated panel: the bytes
// that arrive, the position the status poll reports once the shutter has run there, and
// the stuck-shutter fault.
#include <gtest/gtest.h>

#include "image/shutter_records.h"
#include "protocol/command_table.h"
#include "protocol/commands.h"
#include "protocol/status_block.h"
#include "sim/sim_shutters.h"
#include "support/comm_thread_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

struct ShutterCommandFixture : CommThreadFixture {
    CommandTable table;
    sim::SimShutterPanel panel;

    void go() {
        panel.travelMs = 1000;   // a whole run in a second
        start(sim::SimConfig(), true, sim::SimFraming::Xmodem, [this](Komunikacja& k) { InstallCommandTable(k, table); });
        sim::InstallShutterHandlers(*simulator, panel);
        ASSERT_TRUE(linkedUp());
    }
    size_t controls() {
        std::lock_guard l(panel.lock);
        return panel.controls.size();
    }
    size_t calibrations() {
        std::lock_guard l(panel.lock);
        return panel.calibrations.size();
    }
    // Where the panel's status poll reports the shutter.
    int reportedPosition(int shutter) {
        const auto block = simulator->lastPolledBlock();
        return block[size_t(status::ShutterStatus + 3 * shutter + 1)] & 0x7F;
    }
};

} // namespace

TEST_F(ShutterCommandFixture, PositionRaiseStopAndCalibrationReachThePanel) {
    go();
    ShutterControl control;
    const auto position = control.position(2, 80, 50);
    ASSERT_TRUE(position.has_value());
    ASSERT_TRUE(queue.QueueCommand(CmdShutterControl, 2, *position));
    ASSERT_TRUE(WaitUntil([&] { return controls() == 1; }));
    EXPECT_TRUE(WaitUntil([&] { return reportedPosition(2) == 80; }));

    queue.ClearCommandQueue();
    ASSERT_TRUE(queue.QueueCommand(CmdShutterControl, 1, control.move(ShutterTarget::Group, ShutterAction::Stop, 1)));
    ASSERT_TRUE(WaitUntil([&] { return controls() == 2; }));
    queue.ClearCommandQueue();
    const auto calibrate = control.calibrate();
    ASSERT_TRUE(queue.QueueCommand(CmdCalibrateShutters, 0, calibrate));
    ASSERT_TRUE(WaitUntil([&] { return calibrations() == 1; }));

    std::lock_guard l(panel.lock);
    EXPECT_EQ(panel.controls[0], (std::array<uint8_t, 4>{0, 4, 2, 80}));
    EXPECT_EQ(panel.controls[1], (std::array<uint8_t, 4>{1, 5, 1, 80}));
    EXPECT_EQ(panel.calibrations[0], (std::array<uint8_t, 2>{255, 0}));
}

TEST_F(ShutterCommandFixture, StuckShuttersTakeTheCommandButDoNotMove) {
    go();
    {
        std::lock_guard l(panel.lock);
        panel.stuck = true;
    }
    ShutterControl control;
    ASSERT_TRUE(queue.QueueCommand(CmdShutterControl, 5, *control.position(5, 30, 0)));
    ASSERT_TRUE(WaitUntil([&] { return controls() == 1; }));
    EXPECT_EQ(reportedPosition(5), 0);
    // The link stays up: the polls go on after the command.
    const size_t before = simulator->messages().size();
    EXPECT_TRUE(WaitUntil([&] { return simulator->messages().size() > before + 1; }));
}
