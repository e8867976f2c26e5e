#pragma once
// The older radio module (module slot 4): the program's record of it (`OldRadioImage`),
// the decoding of its part of every status poll, the texts of its readings, and the bytes
// of its requests (command 24). No widgets: the module page shows what the decoding
// reports (radio/old_radio_page.h).
//
// The decoding reads a poll's own copy of the module's fields (the poll's snapshot), never
// a buffer the communication thread may be filling, and takes a frame only from a poll of
// a panel firmware that carries one: an older panel's poll decodes no devices at all.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

namespace kyr {

struct OnlineStatus;

constexpr int OldRadioDeviceCount = 16;
constexpr int OldRadioTempSensorCount = 8;
constexpr int OldRadioRemoteCount = 16;
constexpr int OldRadioStatusSize = 120;
constexpr int OldRadioTemperatureSize = 64;
constexpr int OldRadioFrameKindByte = 117;
// Panel firmware (tenths) from which the status poll carries the module's frames.
constexpr int OldRadioFramesFirmware = 30;
// Module software (tenths) up to which a frame of another kind is a device frame.
constexpr int OldRadioDeviceFrameSoftware = 25;
constexpr int OldRadioEmptyType = 2;
constexpr int OldRadioDetectorType = 0;    // motion detector: the only kind with settings
constexpr int OldRadioTypeTextCount = 11;  // type codes 0-10 have a text
constexpr int OldRadioEventCount = 20;     // module event codes 1-20
constexpr int OldRadioBatteryOkTenths = 30;

namespace OldRadioFlag {
constexpr uint8_t Programmed = 0x01, Violation = 0x02, Tamper = 0x04, NoLink = 0x08, WeakBattery = 0x10;
}

// One device as the module reports it (6 bytes).
struct OldRadioDevice {
    std::array<uint8_t, 6> b{};
    int pulseIndex() const { return b[0] >> 6; }
    int petIndex() const { return (b[1] >> 1) & 1; }
    int sensitivity() const { return (b[1] >> 2) & 0x0F; }
    int batteryTenths() const { return b[2] & 0x7F; }
    int rssi() const { return int8_t(b[3]); }   // dBm; 0 no reading
    int lqi() const { return b[4]; }
    int type() const { return b[5]; }
    bool empty() const { return type() == OldRadioEmptyType; }
};

// One temperature and humidity sensor (8 bytes).
struct OldRadioTempSensor {
    static constexpr int NoTemperature = -9990;
    static constexpr int NoHumidity = 255;
    enum State { None = 0, Present = 1, Missing = 2 };
    std::array<uint8_t, 8> b{};
    int temperatureTenths() const { return int16_t(uint16_t(b[0] | (b[1] << 8))); }
    int humidity() const { return b[2]; }
    int rssi() const { return int8_t(b[3]); }
    int lqi() const { return b[4]; }
    int state() const { return b[5]; }
    int batteryTenths() const { return b[6]; }
};

// The module's own state (3 bytes).
struct OldRadioModuleState {
    std::array<uint8_t, 3> b{};
    bool tamperOpen() const { return (b[0] & 0x10) != 0; }
    bool programMode() const { return (b[0] & 0x20) != 0; }
    bool walkTest() const { return (b[0] & 0x40) != 0; }
    bool jamming() const { return (b[0] & 0x80) != 0; }
    int supplyTenths() const { return b[1]; }
    int noise() const { return int8_t(b[2]); }   // dBm
};

// The last remote-control event and the module's event code (3 bytes).
struct OldRadioRemoteEvent {
    std::array<uint8_t, 3> b{};
    int remote() const { return b[0] & 0x1F; }              // 0: none
    bool buttonPressed(int k) const { return (b[1] >> k) & 1; }   // A-E: 0-4
    bool weakBattery() const { return (b[1] & 0x20) != 0; }
    int signalLevel() const { return b[1] >> 6; }           // 0-3
    int eventCode() const { return b[2]; }
};

struct OldRadioImage {
    std::array<OldRadioDevice, OldRadioDeviceCount> devices{};
    std::array<OldRadioDevice, OldRadioDeviceCount> previousDevices{};
    std::array<uint8_t, OldRadioDeviceCount> deviceConfig{};   // to send: bits 0-1 pulses, 2 pet, 3-6 sensitivity
    std::array<uint8_t, 6> buttonConfig{};                     // A-E function/zone nibbles; byte 5 bit 0 buzzer
    std::array<uint8_t, OldRadioDeviceCount> deviceFlags{};
    OldRadioModuleState moduleState;
    OldRadioRemoteEvent remoteEvent;
    std::array<OldRadioTempSensor, OldRadioTempSensorCount> tempSensors{};
    std::array<OldRadioTempSensor, OldRadioTempSensorCount> previousTempSensors{};
    uint8_t reportedInterval = 30;

    // Decoder state.
    int pollsSinceDelete = 0;
    int pollsSinceCommand = 8;
    bool tableNeedsFill = true;
    bool devicePassSkip = false;
    int lastRemoteNumber = 0;
    int tempPassCount = 0;
    bool lastProgramMode = false;
    // The remote number and event code last announced: an event is announced once, when
    // it changes, not on every poll that still carries it.
    std::array<uint8_t, 2> lastAnnounced{};
};

// Every device empty (type 2) with sensitivity 4, pulse and pet index 0; every device
// setting the same; counters and tables as at start.
void InitOldRadioImage(OldRadioImage& image);

// What the decoding needs of one poll, copied from the poll's snapshot.
struct OldRadioPoll {
    bool noLink = false;          // byte 10 of the module's status record
    int moduleSoftware = 0;       // byte 8, tenths
    int statusByte11 = 0;         // shown in the last row of the module state grid
    std::optional<std::array<uint8_t, OldRadioStatusSize>> frame;          // firmware 3.0 on
    std::optional<std::array<uint8_t, OldRadioTemperatureSize>> temperatures;
};
OldRadioPoll OldRadioPollOf(const OnlineStatus& status);

enum class OldRadioFrame { None, Status, Full, Device };
// How a frame of this kind byte from a module of this software version is read.
OldRadioFrame OldRadioFrameKind(uint8_t kind, int moduleSoftware);

struct OldRadioPlotPoint {
    int series = 0;   // 0-15 devices, 16 noise
    bool gap = false;
    int value = 0;    // dBm
    bool operator==(const OldRadioPlotPoint&) const = default;
};

// What one decoding did, for the page to show.
struct OldRadioPasses {
    bool noLink = false;
    OldRadioFrame frame = OldRadioFrame::None;   // the frame taken from this poll
    bool fillSettings = false;    // the settings columns are filled from the devices first
    bool devicePass = false;
    std::vector<int> appeared;    // devices (0-15) that appeared in this pass
    std::vector<int> vanished;    // devices that became empty
    std::vector<OldRadioPlotPoint> plot;
    bool statusPass = false;
    bool slidersFollow = false;   // the program and walk-test switches follow the module
    bool programModeChanged = false;
    bool remoteShown = false;     // the remote-control row shows remoteEvent
    bool remoteCleared = false;   // ... or is emptied
    std::vector<int> events;      // module event codes to announce, in order
    bool tempPass = false;
    bool tempPresenceChanged = false;
};
OldRadioPasses DecodeOldRadioStatus(OldRadioImage& image, const OldRadioPoll& poll);

// ---- texts -----------------------------------------------------------------------------------

// A quality word for an RSSI in dBm: from -50 "Doskonały", from -70 "Dobry", from -90
// "Słaby", below "Znikomy".
QString RssiQualityText(int rssi);
QString OldRadioTypeText(int type);        // "???" from 11 on
QString OldRadioEventText(int code);       // empty outside 1-20 and for unnamed codes
QString OldRadioSignalLevelText(int level);
QStringList OldRadioPulseCountTexts();     // "PULSE 1" .. "PULSE 4"
QStringList OldRadioPetWeightTexts();      // "12kg", "30kg"
// A battery in tenths of a volt: the voltage, or "<3V" below 3.0 V.
QString OldRadioBatteryText(int tenths);
// "%.2f", as the device grid shows numbers.
QString OldRadioNumberText(double value);

// The cells of a device row that the device pass fills.
struct OldRadioDeviceCells {
    QString type;
    bool readings = false;   // types other than 2 and below 11
    bool noReading = false;  // no link or RSSI 0: "---" for quality, RSSI and LQI
    QString quality, rssi, lqi, battery;
};
OldRadioDeviceCells OldRadioDeviceCellsOf(const OldRadioDevice& device, uint8_t flags);

// ---- device settings -------------------------------------------------------------------------

uint8_t OldRadioConfigByte(int sensitivity, int pulseIndex, int petIndex, uint8_t previous);
// A device that is not a motion detector: sensitivity 8, pulse and pet index 0.
uint8_t OldRadioFixedConfigByte(uint8_t previous);
// A motion detector's settings from its grid cells. None when the sensitivity is not a
// whole number 0-8 (0 is stored as 1) or a text is not in its list: such a row is refused,
// never sent as all-ones.
std::optional<uint8_t> OldRadioConfigFromTexts(const QString& sensitivity, const QString& pulse, const QString& pet,
                                               uint8_t previous);
// A function or zone nibble as the lists show it: -1 (nothing selected) from 8 on.
int OldRadioNibbleItem(int nibble);

// ---- requests (command 24) ------------------------------------------------------------------

enum OldRadioCommand : uint8_t {
    OldRadioProgramOff = 0, OldRadioProgramOn = 1, OldRadioWalkTestOff = 2, OldRadioWalkTestOn = 3,
    OldRadioDeleteAllDetectors = 4, OldRadioDeleteDetector = 5, OldRadioConfiguration = 6,
    OldRadioDeleteRemote = 8, OldRadioDeleteAllRemotes = 9, OldRadioDeleteTempSensor = 10,
    OldRadioDeleteAllTempSensors = 11,
};
constexpr int OldRadioRequestSize = 24;
using OldRadioRequest = std::array<uint8_t, OldRadioRequestSize>;
// The polling intervals of the "qh_comm" group, item by item.
inline constexpr uint8_t OldRadioIntervalCodes[3] = {30, 60, 90};
// The item of an interval code; -1 when none has it.
int OldRadioIntervalItem(int code);

// Every request is a value of its own, zeros where it carries nothing.
// Program mode, walk test, delete all detectors, remotes or temperature sensors.
std::optional<OldRadioRequest> OldRadioPlainRequest(OldRadioCommand command);
// Delete one detector (1-16), remote control (1-16) or temperature sensor (1-4).
std::optional<OldRadioRequest> OldRadioNumberRequest(OldRadioCommand command, int number);
// The configuration: interval 30, 60 or 90 s, the 16 device settings, the 6 button bytes.
std::optional<OldRadioRequest> OldRadioConfigRequest(int intervalSeconds,
                                                     const std::array<uint8_t, OldRadioDeviceCount>& deviceConfig,
                                                     const std::array<uint8_t, 6>& buttonConfig);
// The counters a sent request restarts: program mode, walk test and configuration the
// command counter, detector deletions the delete counter.
void NoteOldRadioRequest(OldRadioImage& image, OldRadioCommand command);
// The text the panel's confirmation shows (empty for 8-11).
QString OldRadioConfirmationText(int command);

} // namespace kyr
