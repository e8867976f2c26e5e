#pragma once
// The bytes of each radio hub request, as command 22 carries them: [length L][hub command]
// [data]. Each request is built as a value of its own, so a request already queued keeps
// its bytes whatever the page builds next.
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>

#include "protocol/hub_status.h"

namespace kyr {

enum HubCommandCode : uint8_t {
    HubLearnOff = 0, HubLearnOn = 1, HubWalkTestOff = 2, HubWalkTestOn = 3, HubAddDevice = 4, HubDeleteDevice = 5,
    HubWriteSettings = 6, HubReadSettings = 7, HubReadSerials = 8, HubMoveUp = 9, HubMoveDown = 10,
};
// Position byte that stands for every position of a class.
constexpr uint8_t HubAllPositions = 255;

// A request without data: learn mode, walk test, settings read, backup read or write.
std::vector<uint8_t> HubPlainRequest(uint8_t command);
std::vector<uint8_t> HubAddDeviceRequest(uint8_t deviceClass, uint8_t position, uint32_t serial);
std::vector<uint8_t> HubDeleteDeviceRequest(uint8_t deviceClass, uint8_t position);
std::vector<uint8_t> HubReadSerialsRequest(uint8_t deviceClass, uint8_t position);
std::vector<uint8_t> HubMoveRequest(bool up, uint8_t deviceClass, uint8_t position);
// The 255-byte settings write from the image: configurations, the interval, the hub's own
// bytes 244-245 from its last settings answer, the keyfob pairs and the double-click
// flag. Nothing until a settings answer was read: the hub's own bytes are not known.
std::optional<std::vector<uint8_t>> HubWriteSettingsRequest(const HubImage& image, uint16_t interval);

// A serial number as typed: one to eight hexadecimal digits, nothing else.
std::optional<uint32_t> ParseHubSerial(const QString& text);

} // namespace kyr
