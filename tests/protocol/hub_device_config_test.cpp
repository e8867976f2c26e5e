// The radio hub's output time words and the supervision time colouring.
#include <gtest/gtest.h>

#include "protocol/hub_device_config.h"

using namespace kyr;

// The top bit of the word marks one-second supervision, the next bit marks minutes, and the rest
// is the value. 36000 s with the one-second mark gives 36000 / 60 = 600, so 0xC000 | 600. Negative
// times become 0.
TEST(HubDeviceConfig, TimeWords) {
    struct Case {
        int seconds;
        bool oneSecond;
        uint16_t word;
        int shown;
    } const cases[] = {
        {0, false, 0x0000, 0},
        {1, false, 0x0001, 1},
        {14400, false, 14400, 14400},        // the longest time kept in seconds
        {14401, false, 0x4000 | 240, 14400}, // minutes from here on, the remainder dropped
        {14459, false, 0x4000 | 240, 14400},
        {14460, false, 0x4000 | 241, 14460},
        {900000, false, 0x4000 | 15000, 900000},
        {900001, false, 0x4000 | 15000, 900000},
        {-5, false, 0x0000, 0},
        {30, true, 0x8000 | 30, 30},
        {3600 * 10, true, 0xC000 | 600, 36000},
    };
    for (const Case& c : cases) {
        const uint16_t w = HubTimeWord(c.seconds, c.oneSecond);
        EXPECT_EQ(w, c.word) << c.seconds;
        // Reading back can give less than was written, because minutes drop the remainder: 14459 s
        // is stored as 240 minutes and shown as 14400 s.
        EXPECT_EQ(HubTimeWordSeconds(w), c.shown) << c.seconds;
        EXPECT_EQ(HubTimeWordOneSecond(w), c.oneSecond) << c.seconds;
    }
}

// Zero is Off in both modes shown. Otherwise the shortest normal time depends on the item: 2
// minutes for item 0, 4 for item 1 and 6 for item 2. Economy raises it to 12 for item 0. The cases
// sit on both sides of these limits.
TEST(HubDeviceConfig, SupervisionTimeColour) {
    struct Case {
        int minutes;
        bool economy;
        int item;
        SupervisionLook look;
    } const cases[] = {
        {0, false, 1, SupervisionLook::Off},       {1, false, 1, SupervisionLook::TooShort},
        {3, false, 1, SupervisionLook::TooShort},  {4, false, 1, SupervisionLook::Normal},
        {12, true, 0, SupervisionLook::Normal},    {11, true, 0, SupervisionLook::TooShort},
        {1, false, 0, SupervisionLook::TooShort},  {2, false, 0, SupervisionLook::Normal},
        {5, false, 2, SupervisionLook::TooShort},  {6, false, 2, SupervisionLook::Normal},
        {0, true, 2, SupervisionLook::Off},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColourSupervisionTime(c.minutes, c.economy, c.item), c.look)
            << c.minutes << " " << c.economy << " " << c.item;
}
