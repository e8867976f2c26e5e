// The radio hub's per-device settings bytes: what the settings panel stores for each kind
// of device, what it shows from given bytes, and the grids' summary texts.
#include <gtest/gtest.h>

#include <functional>

#include "protocol/hub_device_params.h"

using namespace kyr;

namespace {

// Supervision is fixed at 7, so byte 0 of each expected I/O result is 7. The fields not set here
// keep the defaults of HubDeviceParams.
HubDeviceParams ioParams(int m1, int m2, bool b1, bool b2, int s1, int s2, bool o1, bool o2) {
    HubDeviceParams p;
    p.supervision = 7;
    p.mode[0] = m1;
    p.mode[1] = m2;
    p.bistable[0] = b1;
    p.bistable[1] = b2;
    p.seconds[0] = s1;
    p.seconds[1] = s2;
    p.oneSecond[0] = o1;
    p.oneSecond[1] = o2;
    return p;
}

} // namespace

// Checks the store that takes no shown values: it rebuilds all six bytes from the parameters, so
// for a known type nothing of the old bytes survives. The contact's 0xDF becomes 0x29, which is
// supervision 9 plus 0x20 for economy.
TEST(HubDeviceParams, StoreByDeviceType) {
    // These values also go to types that have no sensitivity or presence, to show that such fields
    // are dropped and their bytes zeroed.
    HubDeviceParams motion;
    motion.supervision = 9;
    motion.economy = true;
    motion.sensitivity = 3;
    motion.presence = true;
    motion.outputOneSecond = true;   // not a control of a motion detector
    HubDeviceParams battery;
    battery.supervision = 16;
    battery.outputOneSecond = true;
    struct Case {
        const char* name;
        // For I/O types byte 1 packs mode 1 in bits 0-2, mode 2 in bits 3-5 and the bistable flags
        // in bits 6 and 7. Each time is a low byte and a high byte, where 0x40 marks minutes and
        // 0x80 the one-second flag. 14401 s gives 240 whole minutes; 900000 s gives 15000 minutes,
        // 0x3A98, stored as 0x98 and 0x3A + 0x40 = 0x7A.
        int type;
        HubDeviceParams params;
        HubDeviceConfig before, after;
        bool stored;
    } const cases[] = {
        {"motion detector", 1, motion, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {9 | 0x20, 3, 1, 0, 0, 0}, true},
        {"battery I/O", 5, battery, {0, 0, 9, 9, 9, 9}, {16, 1, 0, 0, 0, 0}, true},
        // Contact, flood, smoke detectors and sockets keep only time and economy mode.
        {"contact", 2, motion, {0xDF, 5, 5, 5, 5, 5}, {9 | 0x20, 0, 0, 0, 0, 0}, true},
        {"flood", 3, motion, {0, 5, 5, 5, 5, 5}, {9 | 0x20, 0, 0, 0, 0, 0}, true},
        {"smoke", 4, motion, {0, 5, 5, 5, 5, 5}, {9 | 0x20, 0, 0, 0, 0, 0}, true},
        {"socket", 8, motion, {0, 5, 5, 5, 5, 5}, {9 | 0x20, 0, 0, 0, 0, 0}, true},
        {"I/O 24 V, toggles with bistable inputs", 6, ioParams(0, 0, true, true, 30, 14401, false, true), {},
         {7, 0xC0, 30, 0, 240, 0xC0}, true},
        {"I/O 230 V, modes 3 and 1", 7, ioParams(3, 1, false, false, 5, 900000, true, false), {},
         {7, 3 + 8, 5, 0x80, 0x98, 0x7A}, true},
        // Only the toggle mode keeps its input bistable.
        {"I/O bistable needs the toggle", 6, ioParams(2, 4, true, true, 0, 0, false, false), {}, {7, 2 + 32, 0, 0, 0, 0}, true},
        {"empty position untouched", 0, motion, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, false},
    };
    for (const Case& c : cases) {
        HubDeviceConfig bytes = c.before;
        EXPECT_EQ(StoreHubDeviceParams(c.type, c.params, bytes), c.stored) << c.name;
        EXPECT_EQ(bytes, c.after) << c.name;
    }
}

TEST(HubDeviceParams, ShowFromBytes) {
    // A mode of 5-7 shows "brak" and is stored back as 4.
    const HubDeviceConfig io = {0x25, 5 | (7 << 3) | 0x40, 0x10, 0x40, 0x1E, 0x80};
    // The first time, 0x10 with 0x40, is 16 minutes and is shown in seconds as 960; the second,
    // 0x1E with 0x80, is 30 seconds with the one-second flag.
    const HubDeviceParams p = HubDeviceParamsOf(6, io);
    EXPECT_EQ(p.supervision, 5);
    EXPECT_TRUE(p.economy);
    EXPECT_EQ(p.mode[0], 4);
    EXPECT_EQ(p.mode[1], 4);
    EXPECT_TRUE(p.bistable[0]);
    EXPECT_FALSE(p.bistable[1]);
    EXPECT_EQ(p.seconds[0], 16 * 60);
    EXPECT_EQ(p.seconds[1], 30);
    EXPECT_FALSE(p.oneSecond[0]);
    EXPECT_TRUE(p.oneSecond[1]);
    HubDeviceConfig back{};
    StoreHubDeviceParams(6, p, back);
    // The mask leaves out the two bistable bits, so only the modes are compared: 4 in each
    // three-bit field gives 36.
    EXPECT_EQ(back[1] & 0x3F, 4 + 8 * 4);

    const HubDeviceParams m = HubDeviceParamsOf(1, {4, 2, 1, 0, 0, 0});
    EXPECT_EQ(m.sensitivity, 2);
    EXPECT_TRUE(m.presence);
    EXPECT_TRUE(HubDeviceParamsOf(5, {4, 1, 0, 0, 0, 0}).outputOneSecond);
    EXPECT_FALSE(HubDeviceParamsOf(5, {4, 0, 0, 0, 0, 0}).outputOneSecond);

    // Every type round-trips what it shows.
    for (int type = 1; type <= 8; ++type) {
        HubDeviceConfig a{};
        // Bytes are compared rather than parameters, because a type may drop some of these fields
        // on the first store. 14460 s is exactly 241 minutes, and the second input is bistable
        // with mode 0, so for I/O types both survive.
        StoreHubDeviceParams(type, ioParams(3, 0, false, true, 14460, 2, true, false), a);
        HubDeviceConfig b{};
        StoreHubDeviceParams(type, HubDeviceParamsOf(type, a), b);
        EXPECT_EQ(a, b) << type;
    }
}

// Stored with what the panel showed: values left as shown keep the hub's bits, edited ones
// are stored as the panel has them.
TEST(HubDeviceParams, StoreKeepsWhatWasLeftAsShown) {
    // Some bytes cannot be rebuilt from what is shown: mode 6 appears as 4, and bits 6-7 of byte 0
    // do not appear at all. The store therefore gets both the edited and the shown values and
    // changes only the fields that differ. With 0x64, 0x40 (100 minutes), setting the one-second
    // flag turns 0x40 into 0xC0 and leaves the rest.
    struct Case {
        const char* name;
        int type;
        HubDeviceConfig loaded;
        std::function<void(HubDeviceParams&)> edit;
        HubDeviceConfig stored;
    } const cases[] = {
        {"untouched I/O, bistable input with mode ON", 6, {0x05, 1 | 0x40, 0, 0, 0, 0}, [](HubDeviceParams&) {},
         {0x05, 1 | 0x40, 0, 0, 0, 0}},
        {"untouched, every byte", 7, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, [](HubDeviceParams&) {},
         {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"supervision edited: mode 6 and the bistable bit stay", 6, {0x05, 6 | 0x40, 0x64, 0x40, 0, 0},
         [](HubDeviceParams& p) { p.supervision = 9; }, {0x09, 6 | 0x40, 0x64, 0x40, 0, 0}},
        {"bistable untick stored, the mode bits stay", 6, {0x05, 7 | 0x40, 0, 0, 0, 0},
         [](HubDeviceParams& p) { p.bistable[0] = false; }, {0x05, 7, 0, 0, 0, 0}},
        {"one-second bit edited, the time in minutes stays", 6, {0x05, 0, 0x64, 0x40, 0, 0},
         [](HubDeviceParams& p) { p.oneSecond[0] = true; }, {0x05, 0, 0x64, 0xC0, 0, 0}},
        {"motion presence edited, sensitivity 0 stays", 1, {0x05, 0, 0, 0, 0, 0},
         [](HubDeviceParams& p) { p.presence = true; }, {0x05, 0, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const HubDeviceParams shown = HubDeviceParamsOf(c.type, c.loaded);
        HubDeviceParams edited = shown;
        c.edit(edited);
        // The store must start from the loaded bytes, since the bits it keeps are taken from
        // there.
        HubDeviceConfig bytes = c.loaded;
        EXPECT_TRUE(StoreHubDeviceParams(c.type, edited, shown, bytes)) << c.name;
        EXPECT_EQ(bytes, c.stored) << c.name;
    }
    // An empty position is refused by this form too, and its bytes stay as they were.
    HubDeviceConfig empty = {1, 2, 3, 4, 5, 6};
    EXPECT_FALSE(StoreHubDeviceParams(0, HubDeviceParams{}, HubDeviceParams{}, empty));
    EXPECT_EQ(empty, (HubDeviceConfig{1, 2, 3, 4, 5, 6}));
}

// Byte 0 holds the first value in bits 0-4. Byte 1 is the second value plus 2 times the third plus
// 8 times the fourth; byte 2 is the fifth. Out-of-range input is clamped before packing, so 40, 3,
// 9, 99, 500 become 31, 1, 2, 15, 120 and cannot spill into neighbouring bits.
TEST(HubDeviceParams, Shutters) {
    struct Case {
        const char* name;
        HubShutterParams params;
        HubShutterConfig before, after;
    } const cases[] = {
        {"bit 5 set, bits 6-7 kept", {3, 1, 2, 15, 120}, {0xC0, 0, 0}, {0xC0 | 0x20 | 3, 1 + 4 + 120, 120}},
        {"defaults", {}, {0, 0xFF, 0xFF}, {0x20 | 5, 8, 1}},
        {"measured travel time", {16, 0, 1, 0, 0}, {0x40, 0, 0}, {0x40 | 0x20 | 16, 2, 0}},
        {"values beyond the ranges held", {40, 3, 9, 99, 500}, {0, 0, 0}, {0x20 | 31, 1 + 4 + 120, 120}},
    };
    for (const Case& c : cases) {
        HubShutterConfig bytes = c.before;
        StoreHubShutterParams(c.params, bytes);
        EXPECT_EQ(bytes, c.after) << c.name;
    }
    // Reading masks off bits 5-7 of byte 0 and bit 7 of byte 2, so 0x80 | 60 reads as 60.
    const HubShutterParams p = HubShutterParamsOf({0xE0 | 12, 1 + 2 * 2 + 8 * 7, 0x80 | 60});
    EXPECT_EQ(p, (HubShutterParams{12, 1, 2, 7, 60}));
}

TEST(HubDeviceParams, PagesAndSummaries) {
    EXPECT_EQ(HubParamsPageFor(HubParamsKind::Device, 1), HubParamsPage::Motion);
    EXPECT_EQ(HubParamsPageFor(HubParamsKind::Device, 5), HubParamsPage::BatteryInputOutput);
    EXPECT_EQ(HubParamsPageFor(HubParamsKind::Device, 6), HubParamsPage::InputOutput);
    EXPECT_EQ(HubParamsPageFor(HubParamsKind::Device, 7), HubParamsPage::InputOutput);
    // Types without a page of their own, position type 0 and numbers above 8 all give None.
    for (int t : {0, 2, 3, 4, 8, 9, 10, 11}) EXPECT_EQ(HubParamsPageFor(HubParamsKind::Device, t), HubParamsPage::None) << t;
    EXPECT_EQ(HubParamsPageFor(HubParamsKind::Shutter, 0), HubParamsPage::Shutter);
    // Only byte 0 is split, 0x2C into supervision 12 and economy 1; the other five bytes are
    // printed raw in decimal, so 0x40 appears as 64.
    EXPECT_EQ(HubDeviceSettingsText({0x2C, 3, 1, 0, 200, 0x40}), QStringLiteral("12,1,3,1,0,200,64"));
    // Byte 0 is cut to its low five bits, 0xE5 to 5, but byte 2 is printed whole: 130 keeps the
    // bit that HubShutterParamsOf drops.
    EXPECT_EQ(HubShutterSettingsText({0xE5, 17, 130}), QStringLiteral("5,17,130"));
}
