/*
 * Converts keyfob button functions between list items and 4-bit fields, and copies the buttons'
 * settings into the hub image for the next settings write.
 */
#include "protocol/hub_keyfob_config.h"

namespace kyr {

int HubKeyfobFunctionItem(uint8_t functionZones) {
    const int f = functionZones & 0x0F;
    return f < 8 ? f : -1;
}

uint8_t HubKeyfobFunctionField(int item) { return uint8_t(item & 0x0F); }

std::array<uint8_t, 8> HubKeyfobPairsOf(std::span<const uint8_t, HubKeyfobConfigSize> section) {
    std::array<uint8_t, 8> pairs{};
    for (int k = 0; k < KeyfobButtonCount; ++k) {
        // Each button record is 64 bytes and starts with the packed byte: 0x53 for button 1 puts
        // function 3 in pairs[2] and zones 5 in pairs[3].
        const uint8_t b = section[size_t(64 * k)];
        pairs[size_t(2 * k)] = b & 0x0F;
        pairs[size_t(2 * k + 1)] = b >> 4;
    }
    return pairs;
}

void ApplyHubKeyfobConfig(std::span<const uint8_t, HubKeyfobConfigSize> section, bool doubleClick, HubImage& image) {
    image.keyfobPairs = HubKeyfobPairsOf(section);
    image.keyfobDoubleClick = doubleClick ? 1 : 0;
}

} // namespace kyr
