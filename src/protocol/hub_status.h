#pragma once
// The radio hub's answers and the program's record of the hub.
//
// A hub answer is [kind][length L][payload]. It reaches us two ways: as the answer to a
// hub request (command 22, the whole answer as received) or as the copy of the hub's last
// answer that every status poll carries (two fields of the same poll put together). The
// decoders here are pure functions over the bytes of one whole answer: every read is
// checked against both L and the bytes really there, and an entry that fails the check
// stores nothing. No widgets: the hub page redraws from HubImage after a decode.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <QString>

namespace kyr {

constexpr int HubDevicePositions = 32;
constexpr int HubShutterCount = 16;
constexpr int HubSensorCount = 8;
constexpr int HubKeyfobCount = 8;
constexpr int HubDeviceTypeCount = 11;
constexpr int HubSerialClasses = 3;
constexpr int HubSerialRecordSize = 6;
constexpr int HubSerialTableSize = 192;
constexpr int HubBackupBlockSize = 3000;
constexpr int HubSensorRecordSize = 14;
// The settings answer runs to byte 254 (the double-click flag).
constexpr int HubSettingsAnswerSize = 255;
// What one status poll carries of the hub's answer: kind and L with payload bytes 0-115,
// and the continuation with payload bytes 110-249.
constexpr int HubPollReplySize = 118;
constexpr int HubPollContinuationSize = 140;
constexpr int HubPollContinuationStart = 110;   // payload byte the continuation starts at
constexpr int HubPollPayloadSize = 250;

// Answer kinds (byte 0, an ASCII digit).
enum class HubAnswerKind : uint8_t {
    NoData = '0', DeviceStatus = '1', RadioQuality = '2', Serials = '3', Settings = '4', SettingsWritten = '5'
};

// Result of the record parsers. 0-7 are the hub's own fault numbers as the page shows
// them; Truncated is an answer whose length byte or record runs past the bytes received.
enum class HubDecodeResult : int {
    Ok = 0, EndRecord = 1, DeviceEntries = 2, ShutterEntries = 3, KeyfobEventLength = 5,
    HubStateLength = 6, UnknownRecord = 7, Truncated = 8
};

using HubDeviceState = std::array<uint8_t, 2>;    // kind '1' entry per device position
using HubDeviceRadio = std::array<uint8_t, 6>;    // kind '2' entry per device position
using HubShutterRadio = std::array<uint8_t, 4>;   // kind '2' entry per shutter controller
using HubDeviceConfig = std::array<uint8_t, 6>;
using HubShutterConfig = std::array<uint8_t, 3>;
using HubKeyfobEvent = std::array<uint8_t, 6>;
using HubStateBytes = std::array<uint8_t, 9>;
using HubSensorStatus = std::array<uint8_t, HubSensorRecordSize>;

// HubState byte offsets.
namespace hubstate {
constexpr int Flags = 0, Supply = 1, Noise = 2, EventCode = 3, EventData = 4;
}

struct HubImage {
    int32_t selectedPosition = 0;
    int32_t selectedDevicePosition = 0;
    int32_t selectedShutterPosition = 0;
    int32_t selectedKind = -1;      // 0 alarm devices, 1 shutters, 2 sensors, 3 keyfobs
    int32_t previousKind = -1;
    uint8_t kindChanged = 0;
    HubStateBytes state{};
    std::array<HubDeviceState, HubDevicePositions> deviceStates{};
    std::array<HubDeviceRadio, HubDevicePositions> deviceRadio{};
    // The radio records as they were when a radio answer last changed a device type.
    std::array<HubDeviceRadio, HubDevicePositions> previousDeviceRadio{};
    HubKeyfobEvent keyfobEvent{};
    std::array<uint8_t, HubShutterCount> shutterFlags{};
    std::array<HubShutterRadio, HubShutterCount> shutterRadio{};
    std::array<HubDeviceConfig, HubDevicePositions> deviceConfig{};
    std::array<HubShutterConfig, HubShutterCount> shutterConfig{};
    std::array<std::array<uint8_t, HubSerialTableSize>, HubSerialClasses> serialTable{};
    std::array<uint8_t, HubBackupBlockSize> backup{};

    // Companion data.
    uint32_t deviceMask = 0;        // bit n: device position n registered
    uint32_t shutterMask = 0;       // bit n: shutter controller n registered (16 bits used)
    std::array<uint8_t, 8> keyfobPairs{};
    uint8_t keyfobDoubleClick = 0;
    uint16_t pollInterval = 0;      // seconds, from the last settings answer
    // Bytes 244-245 of the settings: the hub's own, written back as the hub last gave them.
    std::array<uint8_t, 2> settingsReserved{};
    bool settingsRead = false;      // a settings answer was applied; writing needs one
    std::array<HubSensorStatus, HubSensorCount> sensors{};
    // The event last announced, code and data, so that each change is shown once.
    std::array<uint8_t, 5> announcedEvent{};

    bool operator==(const HubImage&) const = default;
};

static_assert(sizeof(HubStateBytes) == 9 && sizeof(HubDeviceRadio) == 6 && sizeof(HubKeyfobEvent) == 6);
static_assert(sizeof(HubImage::deviceConfig) == 192 && sizeof(HubImage::shutterConfig) == 48);
static_assert(sizeof(HubImage::sensors) == 112);

// ---- record parsers --------------------------------------------------------------------
// Parse `length` bytes of type-length records from `payload` into the image: device states
// (kind '1') or radio records (kind '2'). A length beyond the payload is refused whole.
HubDecodeResult ParseHubDeviceStatus(HubImage& image, std::span<const uint8_t> payload, unsigned length);
HubDecodeResult ParseHubRadioStatus(HubImage& image, std::span<const uint8_t> payload, unsigned length);
// A serial-number answer's payload (class byte, one unused byte, 6-byte records) of
// `length` bytes into the class's table. The class (1-3) stored, or 0 when nothing was.
int DecodeHubSerials(HubImage& image, std::span<const uint8_t> payload, unsigned length);
// A whole settings answer (kind, unused, then bytes 2-254). False, nothing stored, when
// it is shorter than 255 bytes or not a settings answer.
bool DecodeHubSettings(HubImage& image, std::span<const uint8_t> answer);

// The pop-up text of a device status answer that did not parse.
QString HubDecodeFailureText(HubDecodeResult result);

// ---- whole answers ----------------------------------------------------------------------
// The hub answer one poll carries, from its two fields (the continuation may be missing:
// then the answer ends after the first field).
std::vector<uint8_t> AssembleHubPollAnswer(std::span<const uint8_t> reply, std::span<const uint8_t> continuation);

struct HubDecodeOutcome {
    uint8_t kind = 0;                    // the kind byte as received; 0 for an empty answer
    HubDecodeResult result = HubDecodeResult::Ok;
    bool redraw = false;                 // grids to be redrawn from the image
    bool deviceTypesChanged = false;     // the device list must be rebuilt
    bool settingsApplied = false;        // a settings answer was stored
    int serialClass = 0;                 // class whose serial numbers were stored
};

// Decode one whole answer into the image. `applySettings` is set for the answer to a
// settings request only: a settings answer that a poll repeats is not applied again.
HubDecodeOutcome DecodeHubAnswer(HubImage& image, std::span<const uint8_t> answer, bool applySettings);

// The hub's sensor table of a poll (8 records of 14 bytes); false when it is short.
bool StoreHubSensorTable(HubImage& image, std::span<const uint8_t> table);

// ---- hub state and events --------------------------------------------------------------
// The hub's fault code, flags bits 0-1: 0 none, 1-3 a fault.
int HubFaultCode(const HubImage& image);
// "Awaria kod:n" for a fault, else the text for present.
QString HubStateText(const HubImage& image);
bool HubTamper(const HubImage& image);
bool HubLearnMode(const HubImage& image);
bool HubWalkTest(const HubImage& image);
bool HubJamming(const HubImage& image);

struct HubEvent {
    uint8_t code = 0;
    std::array<uint8_t, 4> data{};
};
// The event the hub's state holds when it differs from the one announced last (and marks
// it announced); nothing for code 0 or an event already announced.
std::optional<HubEvent> TakeHubEvent(HubImage& image);
// The hub's event texts 0-20 in the active language (index 0 and 15 empty).
std::array<QString, 21> HubEventTexts();
// The text of an event; codes 1-20 from `texts`.
QString HubEventText(const HubEvent& event, const std::array<QString, 21>& texts);
// Code 100 (the hub's build) only goes to the status line and the message list.
inline bool HubEventPopsUp(const HubEvent& event) { return event.code != 100; }

// The hub part of a settings reset: every device's supervision field back to 10.
void ResetHubSupervision(HubImage& image);

// ---- device texts -----------------------------------------------------------------------
QString HubDeviceTypeName(int type);
// Rows a device type takes in the device grid (two for the two-channel I/O modules).
int HubDeviceGridRows(int type);
// List kind 0-3 to the class byte of a hub request; -1 for other kinds.
int DeviceTypeCode(int kind);
uint32_t SwapBytes32(uint32_t value);

// ---- positions of the lists ----------------------------------------------------------
// Positions of list kind 0-3: 32 alarm devices, 16 shutter controllers, 8 sensors, 8
// keyfobs; 0 for any other kind.
int HubPositionCount(int kind);
// Whether the hub reports a device at that 0-based position: the registration masks for
// alarm devices and shutters; for a sensor its state in the poll's table or a serial number
// the hub gave. The hub tells nothing of its keyfobs, so a keyfob position is never known
// taken (the hub itself reports a full keyfob memory). False for a position outside the list.
bool HubPositionTaken(const HubImage& image, int kind, int position);
// The lowest position of the list that is not taken; nothing when every one is.
std::optional<int> FirstFreeHubPosition(const HubImage& image, int kind);

// Signal level class 0-3 of a shutter controller from its RSSI and LQI.
int ClassifyLinkQuality(int8_t rssi, uint8_t lqi);
// "Doskonały", "Dobry", "Słaby", else "Znikomy", in the active language.
QString SignalLevelText(int level);

} // namespace kyr
