// The status block: limits per firmware, fields cut by the produced length, accessors.
#include <gtest/gtest.h>

#include <vector>

#include "image/bytes.h"
#include "protocol/status_block.h"

using namespace kyr;

TEST(StatusBlock, LimitFollowsTheFirmwareVersion) {
    const std::pair<int, int> cases[] = {{0, 2400}, {14, 2400}, {15, 2600}, {29, 2600}, {30, 3000}, {37, 3000}, {38, 3000}};
    for (auto [firmware, limit] : cases) EXPECT_EQ(StatusBlockLimit(firmware), limit) << firmware;
}

TEST(StatusBlock, FieldsFollowEachOtherWithoutGaps) {
    int at = 0;
    for (const StatusField& f : StatusFields) {
        EXPECT_EQ(f.offset, at) << f.name;
        at += f.length;
    }
    EXPECT_EQ(at, status::End);
}

TEST(StatusBlock, OnlyFieldsWhollyWithinTheProducedLengthAreStored) {
    StatusBlock block;
    std::vector<uint8_t> first(3000, 0x11);
    first[status::ThermostatStates] = 0x05;
    EXPECT_EQ(block.Cut(first.data(), 3000), int(StatusFields.size()));
    EXPECT_TRUE(block.thermostatStatesValid);
    EXPECT_EQ(block.ThermostatStatesMask(), 0x05);

    // A panel below firmware 3.0 sends 2562 bytes: the fields of 3.0 and 3.8 keep their
    // values, and a field cut in the middle is not stored at all.
    std::vector<uint8_t> second(3000, 0x22);
    EXPECT_EQ(block.Cut(second.data(), 2600), 16);
    EXPECT_EQ(block.bytes()[0], 0x22);
    EXPECT_EQ(block.bytes()[2561], 0x22);
    EXPECT_EQ(block.bytes()[status::OldRadioStatus], 0x11);
    EXPECT_EQ(block.bytes()[status::ThermostatStates], 0x05);

    // A block that ends inside SystemStatus changes nothing.
    std::vector<uint8_t> third(3000, 0x33);
    EXPECT_EQ(block.Cut(third.data(), 215), 0);
    EXPECT_EQ(block.bytes()[0], 0x22);
}

TEST(StatusBlock, AccessorsReadTheirFields) {
    std::vector<uint8_t> raw(3000, 0);
    putU64(raw.data() + 0, uint64_t(1) << 63);        // input 64 violated
    putU64(raw.data() + 16, 1);                       // input 1 blocked
    putU64(raw.data() + 56, uint64_t(1) << 39);       // output 40 on
    raw[91] = 0x10;                                   // the panel asks for a full write
    raw[156] = 0x02;                                  // a cell text follows
    putU16(raw.data() + status::LineValues + 2 * 63, 9999);
    raw[status::ModuleStatusTable + 28 * 39] = 1;     // the radio hub is present
    raw[status::AuxiliaryStatus] = 0x09;              // timers 1 and 4
    raw[status::ShutterStatus + 3 * 31 + 1] = 77;
    StatusBlock block;
    block.Cut(raw.data(), 3000);
    const OnlineStateMasks m = block.StateMasks();
    EXPECT_EQ(m.inputsViolated, uint64_t(1) << 63);
    EXPECT_EQ(m.inputsBlocked, 1u);
    EXPECT_EQ(m.outputsOn, uint64_t(1) << 39);
    EXPECT_TRUE(block.FullWriteRequested());
    EXPECT_TRUE(block.CellInfoFollows());
    EXPECT_EQ(block.LineValue(63), 9999);
    EXPECT_EQ(block.LineValue(64), 0);
    EXPECT_TRUE(block.ModulePresent(39));
    EXPECT_FALSE(block.ModulePresent(38));
    EXPECT_FALSE(block.ModulePresent(45));
    EXPECT_EQ(block.PanelTimerStates, (std::array<bool, 4>{true, false, false, true}));
    EXPECT_EQ(block.ShutterStatus(31)[1], 77);
    EXPECT_TRUE(block.ShutterStatus(32).empty());
}
