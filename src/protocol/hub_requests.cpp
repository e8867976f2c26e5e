/*
 * Builds the byte strings of the hub's commands and parses a typed serial number. The first byte
 * of a request is its full length, itself included, and the second is the command. The settings
 * write depends on an earlier settings answer having been decoded into the image.
 */
#include "protocol/hub_requests.h"

#include <cstring>

#include "image/bytes.h"

namespace kyr {

std::vector<uint8_t> HubPlainRequest(uint8_t command) { return {2, command}; }

std::vector<uint8_t> HubAddDeviceRequest(uint8_t deviceClass, uint8_t position, uint32_t serial) {
    std::vector<uint8_t> r{8, HubAddDevice, deviceClass, position, 0, 0, 0, 0};
    putU32(r.data() + 4, serial);
    return r;
}

std::vector<uint8_t> HubDeleteDeviceRequest(uint8_t deviceClass, uint8_t position) {
    // Deleting has the length of an add request, with 0xFF in all four serial bytes.
    return {8, HubDeleteDevice, deviceClass, position, 0xFF, 0xFF, 0xFF, 0xFF};
}

std::vector<uint8_t> HubReadSerialsRequest(uint8_t deviceClass, uint8_t position) {
    return {4, HubReadSerials, deviceClass, position};
}

std::vector<uint8_t> HubMoveRequest(bool up, uint8_t deviceClass, uint8_t position) {
    return {4, up ? HubMoveUp : HubMoveDown, deviceClass, position};
}

std::optional<std::vector<uint8_t>> HubWriteSettingsRequest(const HubImage& image, uint16_t interval) {
    if (!image.settingsRead) return std::nullopt;
    std::vector<uint8_t> r(HubSettingsAnswerSize, 0);
    r[0] = 255;
    r[1] = HubWriteSettings;
    // The layout mirrors the settings answer: 32 devices of 6 bytes fill 2 to 193, 16 shutters of
    // 3 bytes fill 194 to 241. DecodeHubSettings uses the same offsets, so the two must change
    // together.
    for (int k = 0; k < HubDevicePositions; ++k)
        std::memcpy(r.data() + 2 + 6 * k, image.deviceConfig[size_t(k)].data(), 6);
    for (int k = 0; k < HubShutterCount; ++k)
        std::memcpy(r.data() + 194 + 3 * k, image.shutterConfig[size_t(k)].data(), 3);
    // The interval comes from the caller, not from the image's pollInterval.
    putU16(r.data() + 242, interval);
    r[244] = image.settingsReserved[0];
    r[245] = image.settingsReserved[1];
    std::memcpy(r.data() + 246, image.keyfobPairs.data(), image.keyfobPairs.size());
    r[254] = image.keyfobDoubleClick;
    return r;
}

std::optional<uint32_t> ParseHubSerial(const QString& text) {
    // Eight digits of four bits fill the 32-bit value exactly; a ninth would push the first one
    // out.
    if (text.isEmpty() || text.size() > 8) return std::nullopt;
    uint32_t v = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        int d;
        if (u >= '0' && u <= '9') d = u - '0';
        else if (u >= 'a' && u <= 'f') d = u - 'a' + 10;
        else if (u >= 'A' && u <= 'F') d = u - 'A' + 10;
        else return std::nullopt;
        v = (v << 4) | uint32_t(d);
    }
    return v;
}

} // namespace kyr
