/*
 * Packs output times into 16-bit words, unpacks them, and rates a supervision time against the
 * polling period.
 */
#include "protocol/hub_device_config.h"

#include <algorithm>

namespace kyr {

uint16_t HubTimeWord(int seconds, bool oneSecond) {
    const int s = std::clamp(seconds, 0, HubTimeMaxSeconds);
    // Whole minutes drop the rest: 14459 s becomes 240 minutes and reads back as 14400 s.
    uint16_t word = s <= HubTimeSecondsLimit ? uint16_t(s) : uint16_t(0x4000 | (s / 60));
    if (oneSecond) word |= 0x8000;
    return word;
}

int HubTimeWordSeconds(uint16_t word) {
    const int value = word & 0x3FFF;
    return (word & 0x4000) ? value * 60 : value;
}

SupervisionLook ColourSupervisionTime(int minutes, bool economy, int intervalItem) {
    if (minutes == 0) return SupervisionLook::Off;
    const int interval = economy ? 180 : 30 * (intervalItem + 1);
    // Both sides are in seconds: with item 1, 4 * 60 = 240, so 3 minutes are too short and 4 are
    // normal.
    return 60 * minutes < 4 * interval ? SupervisionLook::TooShort : SupervisionLook::Normal;
}

} // namespace kyr
