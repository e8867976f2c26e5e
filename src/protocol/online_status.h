#pragma once
// One status poll as the online view sees it: the expanded status block cut into its
// records, once, in the communication thread. The result is a value the window thread
// keeps as long as it likes (hand it over as std::shared_ptr<const OnlineStatus>); the
// next poll makes a new one and never writes into an old one.
//
// A record the panel did not send is absent (std::nullopt): the block of an older
// firmware is shorter, and a panel may send less than its limit. Nothing is carried over
// from an earlier poll, so a reader never mistakes an old value for a fresh one.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include <QByteArray>

#include "image/bytes.h"
#include "image/line_values.h"
#include "image/module_records.h"
#include "protocol/status_block.h"

namespace kyr {

// A record of the status block kept as its bytes, read through little-endian accessors.
template <int N>
struct OnlineRecord {
    static constexpr int Size = N;
    std::array<uint8_t, N> b{};

    uint8_t u8(int at) const { return b[size_t(at)]; }
    int8_t s8(int at) const { return int8_t(b[size_t(at)]); }
    uint16_t u16(int at) const { return getU16(b.data() + at); }
    int16_t s16(int at) const { return int16_t(getU16(b.data() + at)); }
    uint32_t u32(int at) const { return getU32(b.data() + at); }
    int32_t s32(int at) const { return int32_t(getU32(b.data() + at)); }
    uint64_t u64(int at) const { return getU64(b.data() + at); }
    float f32(int at) const { return getF32(b.data() + at); }
    bool bit(int at, uint8_t mask) const { return (b[size_t(at)] & mask) != 0; }
    bool operator==(const OnlineRecord&) const = default;
};

using TroubleFlags = std::array<uint8_t, 24>;
using MacAddress = std::array<uint8_t, 6>;

// Clock of the panel as the poll carries it.
struct PanelClock {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;   // year in full
};

// Bits of the single bytes of SystemStatus.
namespace RemoteBit {
constexpr uint8_t MobileViaBridge = 0x01, BridgeOverGprs = 0x02, LocalMobile1 = 0x04, LocalMobile2 = 0x08,
                  Monitoring = 0x10, MonitoringOverGprs = 0x20, Bridge = 0x80;
}
namespace PanelBit {
constexpr uint8_t ServiceMode = 0x01, AcMissing = 0x10, ClockSet = 0x40, NfcReader = 0x80;
}
namespace ModemBit {
constexpr uint8_t Initialised = 0x01, LoggedIn = 0x02, Error = 0x04, SimError = 0x08, PinPukError = 0x10,
                  WaitingForPin = 0x20, SendingSms = 0x40, SwitchedOff = 0x80;
}
namespace ModemActivityBit {
constexpr uint8_t IncomingCall = 0x08, OutgoingCall = 0x10, GprsUp = 0x20;
}
namespace UplinkBit {
constexpr uint8_t MqttOverModem = 0x01, CellInfoFollows = 0x02, LteModem = 0x20, MqttConnected = 0x40;
}

// One partition: a state code and its alarm-memory and night bits.
struct PartitionStatus : OnlineRecord<8> {
    int stateCode() const { return int(bits(u8(0), 0, 4)); }   // 1 alarm ... 6 night arm
    bool alarmMemory() const { return bit(1, 0x03); }
    bool nightArmed() const { return bit(1, 0x08); }
};

struct SystemStatus : OnlineRecord<216> {
    OnlineStateMasks masks() const;
    uint32_t alarmWord() const { return u32(72); }
    float analogValue() const { return f32(80); }
    TroubleFlags troubleFlags() const;
    uint64_t inputsFailure() const { return u64(24); }
    PartitionStatus partition(int p) const;                   // 0-3
    uint16_t dcSupplyMv() const { return u16(144); }
    uint16_t sensorSupplyMv() const { return u16(146); }
    uint16_t modemSupplyMv() const { return u16(148); }
    uint8_t remoteBits() const { return u8(150); }
    uint8_t panelBits() const { return u8(153); }
    uint8_t modemBits() const { return u8(154); }
    uint8_t modemActivity() const { return u8(155); }
    uint8_t uplinkBits() const { return u8(156); }
    int csq() const { return s8(158); }
    bool sendingEmail() const { return u8(160) != 0; }
    // Up to eight characters; ends at the first zero byte.
    QByteArray operatorName() const;
    uint8_t nfcTagEvent() const { return u8(169); }
    PanelClock clock() const;
};

struct NetworkStatus : OnlineRecord<84> {
    int wifiMode() const { return s32(0); }                   // 0 disabled, 1 access point, 2 client
    bool wifiConnected() const { return s32(4) != 0; }
    int wifiLevel() const { return s8(8); }                   // 0-4
    MacAddress wifiMac() const;
    bool lanPresent() const { return s32(16) != 0; }
    bool lanCableConnected() const { return s32(20) != 0; }
    MacAddress lanMac() const;
    std::array<uint8_t, 4> ipv4() const { return {u8(32), u8(33), u8(34), u8(35)}; }
    bool internetReachable() const { return s32(60) != 0; }
    uint16_t softwareVersion() const { return u16(80); }      // tenths
};

// Flags bits of an environment sensor entry.
namespace EnvFlag {
constexpr uint8_t Present = 0x01, AlarmA = 0x02, AlarmB = 0x04, Gradient = 0x08;
constexpr uint8_t NoSensor = 0x08;                  // humidity, CO2, TVOC
constexpr uint8_t TemperatureNoSensor = 0x10, TemperatureSupplyProblem = 0x20;
constexpr uint8_t TvocNoValue = 0x10;
}

struct EnvReading {
    uint8_t flags = 0;
    double value = 0;     // % for humidity, degrees Celsius, ppm, ppb
};

struct EnvSensorReadings : OnlineRecord<156> {
    static constexpr int SensorsPerKind = 8;
    // Each of i = 0-7; an index outside that gives an empty reading.
    EnvReading humidity(int i) const;
    EnvReading temperature(int i) const;
    EnvReading co2(int i) const;
    EnvReading tvoc(int i) const;
};

// The card last read by an NFC reader (bytes 3-14 of AuxiliaryStatus).
struct NfcCardRecord : OnlineRecord<12> {
    uint64_t cardId() const { return u64(0); }     // 0: no card
    uint8_t who() const { return u8(8); }          // 0 main user, 200 no user text, 255 not recognised
};

struct AuxiliaryStatus : OnlineRecord<48> {
    bool timerRunning(int t) const { return t >= 0 && t < 4 && ((u8(0) >> t) & 1) != 0; }
    NfcCardRecord nfcCard() const;
};

struct KeyfobReceiverStatus : OnlineRecord<4> {
    int lastKeyfob() const { return s8(0); }
    bool buttonPressed(int k) const { return k >= 0 && k < 4 && ((u8(1) >> k) & 1) != 0; }   // A-D
    bool keyfobBatteryLow() const { return bit(1, 0x10); }
    bool outputOn(int k) const { return k >= 0 && k < 4 && ((u8(2) >> k) & 1) != 0; }       // O1-O4
    bool programming() const { return bit(2, 0x10); }
    bool supplyFaultA() const { return bit(2, 0x20); }
    bool supplyFaultB() const { return bit(2, 0x40); }
    int eventCode() const { return u8(3); }          // 1-6, 0 none
};

struct PowerSupplyStatus : OnlineRecord<18> {
    bool acPresent() const { return u8(1) == 1; }
    uint16_t outputMv() const { return u16(4); }
    uint16_t outputMa() const { return u16(6); }
    uint16_t batteryMa() const { return u16(8); }
    uint16_t batteryMv() const { return u16(10); }
    int batteryChargeMah() const { return s16(12); }
    int boardTemperature() const { return s16(14); }
    int stateCode() const { return u8(16); }         // 0 normal, 1-6 the states
};

struct TouchPanelStatus : OnlineRecord<12> {
    uint16_t lineI1() const { return u16(0); }
    uint16_t lineI2() const { return u16(2); }
    uint16_t supplyMv() const { return u16(4); }
    bool tamperOpen() const { return u8(6) != 0; }
};

struct IoNodeStatus : OnlineRecord<20> {
    int version() const { return u8(0); }
    bool empty() const { return u8(1) == 255; }
    int address() const { return u8(1); }
    bool linked() const { return bit(2, 0x04); }
    bool warning() const { return bit(2, 0x08); }
    bool inputActive() const { return bit(2, 0x10); }
    MacAddress mac() const;
    int outputImage() const { return u8(9); }        // 255 none
    int outputCurrentTenths() const { return u8(10); }
    int outputVolts() const { return u8(11); }
    uint16_t outputWatts() const { return u16(12); } // 65535 not measured
    int lastInputEvent() const { return u8(14); }    // 160 short, 161 long press
    bool localControl() const { return u8(15) != 0; }
    int bitErrorRate() const { return u8(18); }
};

struct PlcGatewayStatus : OnlineRecord<164> {
    static constexpr int NodeCount = 8;
    int version() const { return u8(0); }
    bool learnMode() const { return bit(2, 0x02); }
    IoNodeStatus node(int i) const;                  // 0-7; outside: an empty place
};

struct LogicState : OnlineRecord<6> {
    bool stoppedOnError() const { return u8(0) == 1; }
    uint16_t errorType() const { return u16(2); }
    uint16_t errorLine() const { return u16(4); }
};

struct ShutterStatus : OnlineRecord<3> {
    int currentSteps() const { return int(bits(u8(0), 0, 6)); }   // 50 mA each
    bool present() const { return bit(0, 0x40); }
    bool upArrow() const { return bit(0, 0x80); }
    int positionOrCode() const { return int(bits(u8(1), 0, 7)); }
    bool downArrow() const { return bit(1, 0x80); }
    uint8_t faults() const { return u8(2); }
};

using ModuleStatusTable = std::array<ModuleRecord, status::ModuleSlots>;

struct OnlineStatus {
    int firmwareVersion = 0;   // tenths, of the panel that sent it
    int expandedLength = 0;    // bytes the poll expanded to

    std::optional<SystemStatus> system;
    std::optional<NetworkStatus> network;
    std::optional<LineValues> lineValues;
    std::optional<EnvSensorReadings> envSensors;
    std::optional<AuxiliaryStatus> auxiliary;
    std::optional<ModuleStatusTable> modules;
    std::optional<KeyfobReceiverStatus> keyfob;
    std::optional<PowerSupplyStatus> powerSupply;
    std::optional<OnlineRecord<118>> hubReply;
    std::optional<OnlineRecord<64>> oldRadioTemperatures;
    std::optional<std::array<TouchPanelStatus, 4>> touchPanels;
    std::optional<PlcGatewayStatus> plc;
    std::optional<LogicState> logic;
    std::optional<std::array<ShutterStatus, status::ShutterCount>> shutters;
    std::optional<OnlineRecord<140>> hubContinuation;
    std::optional<OnlineRecord<120>> oldRadioStatus;      // firmware 3.0 on
    std::optional<OnlineRecord<112>> hubSensorTable;      // firmware 3.0 on
    std::optional<uint8_t> thermostatStates;              // firmware 3.8 on; bit n thermostat n+1 on

    // The modem's cell-information text that followed the block, as received.
    QByteArray cellInfo;

    // Byte 0 of the slot's record is not 0 (false for a slot outside 0-44, or without the table).
    bool ModulePresent(int slot) const;
    // The slot's record; null when the table is absent or the slot outside 0-44.
    const ModuleRecord* Module(int slot) const;
};

// Cuts one expanded status block. `expanded` holds the bytes the expansion produced; a
// record lies in it wholly or is absent. The fields of firmware 3.0 and 3.8 are taken only
// from panels that have them, whatever the length.
OnlineStatus CutOnlineStatus(std::span<const uint8_t> expanded, int firmwareVersion);

// Inside `produced`, and sent by this firmware: the rule the cut applies to every field.
bool StatusFieldCarried(const StatusField& field, int produced, int firmwareVersion);

} // namespace kyr
