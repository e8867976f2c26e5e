// Status polls of the simulated panel through the communication thread: every good poll
// hands the window side a snapshot of its own, cut for the panel's firmware, and a shorter
// block leaves records absent instead of showing an earlier poll's values.
#include <gtest/gtest.h>

#include "protocol/online_status.h"
#include "sim/sim_status.h"
#include "support/comm_thread_fixture.h"

using namespace kyr;
using namespace kyr::test;

namespace {

std::shared_ptr<const OnlineStatus> lastSnapshot(RecordingCommWindow& window) {
    std::lock_guard l(window.lock);
    return window.lastBlock.online;
}

} // namespace

class OnlinePollFirmware : public CommThreadFixture, public ::testing::WithParamInterface<int> {};

TEST_P(OnlinePollFirmware, GivesTheRecordsOfItsFirmware) {
    const int firmware = GetParam();
    sim::SimConfig config;
    config.firmwareVersion = uint8_t(firmware);
    sim::StatusBlockBuilder block(firmware);
    block.inputMasks(uint64_t(1) << 63, 0, 0, 0, 0).csq(25).module(5).powerSupply(true, 13000, 0, 0, 0, 0, 20, 3);
    block.logicError(true, 18, 7).thermostatStates(0x21).shutter(2, 0x40, 30, 0);
    start(config, true, sim::SimFraming::Xmodem, [&](Komunikacja&) { simulator->setStatusBlock(block.bytes()); });
    ASSERT_TRUE(linkedUp());
    ASSERT_TRUE(WaitUntil([&] { return window.pollCount() >= 2; }));
    const auto s = lastSnapshot(window);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->firmwareVersion, firmware);
    EXPECT_EQ(s->expandedLength, StatusBlockLimit(firmware));
    ASSERT_TRUE(s->system);
    EXPECT_EQ(s->system->masks().inputsViolated, uint64_t(1) << 63);
    EXPECT_EQ(s->system->csq(), 25);
    EXPECT_TRUE(s->ModulePresent(5));
    EXPECT_EQ(s->powerSupply->stateCode(), 3);
    EXPECT_EQ(s->logic->errorType(), 18);
    EXPECT_EQ(s->shutters.has_value(), firmware >= 15);
    if (s->shutters) {
        EXPECT_EQ((*s->shutters)[2].positionOrCode(), 30);
    }
    EXPECT_EQ(s->oldRadioStatus.has_value(), firmware >= 30);
    ASSERT_EQ(s->thermostatStates.has_value(), firmware >= 38);
    if (firmware >= 38) {
        EXPECT_EQ(*s->thermostatStates, 0x21);
    }
}

INSTANTIATE_TEST_SUITE_P(Firmware, OnlinePollFirmware, ::testing::Values(14, 29, 30, 38),
                         [](const auto& info) { return "v" + std::to_string(info.param); });

TEST_F(CommThreadFixture, AShorterBlockLeavesRecordsAbsentNotStale) {
    sim::SimConfig config;
    config.firmwareVersion = 38;
    sim::StatusBlockBuilder block(38);
    block.everyModuleFamily();
    start(config, true, sim::SimFraming::Xmodem, [&](Komunikacja&) { simulator->setStatusBlock(block.bytes()); });
    ASSERT_TRUE(linkedUp());
    ASSERT_TRUE(WaitUntil([&] { return window.pollCount() >= 2; }));
    const auto full = lastSnapshot(window);
    ASSERT_TRUE(full && full->thermostatStates && full->hubReply);

    // The panel now sends only the records up to the module table.
    simulator->setStatusBlock(block.truncated(1892));
    ASSERT_TRUE(WaitUntil([&] {
        const auto s = lastSnapshot(window);
        return s && s->expandedLength == 1892;
    }));
    const auto shorter = lastSnapshot(window);
    EXPECT_TRUE(shorter->system && shorter->modules);
    EXPECT_FALSE(shorter->keyfob);
    EXPECT_FALSE(shorter->hubReply);
    EXPECT_FALSE(shorter->thermostatStates);
    // The snapshot kept from before is unchanged.
    EXPECT_TRUE(full->thermostatStates && full->hubReply);
    EXPECT_EQ(full->expandedLength, 3000);
}
