#pragma once
// Records of the communication page: the system-event notifications and options ("EVNT"),
// the periodic test transmission ("TEST") and the communication passwords with the TCP/IP
// key ("COMM"), with the defaults a new configuration gets for them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "image/notification_record.h"
#include "image/record_bytes.h"

namespace kyr {

struct ProgramDefaults;

// The panel's system events, one block each, in record order.
enum SystemEvent : int {
    EventAlarm, EventArming, EventLowDcVoltage, EventInputFailure, EventTamper,
    EventAcPower, EventAccumulator, EventLowBattery, EventPanic, EventFire,
    SystemEventCount
};

#pragma pack(push, 1)
struct SystemEventBlock : RecordBytesAccess<SystemEventBlock> {
    EventNotification start;
    EventNotification end;    // blocks 7-9 have no end notification: kept as loaded
    uint8_t options[8];       // 0/1 flags or zone bit lists, see EventOption
};

struct SystemEventNotifications : RecordBytesAccess<SystemEventNotifications> {
    SystemEventBlock block[SystemEventCount];
};

struct TestTransmissionSettings : RecordBytesAccess<TestTransmissionSettings> {
    uint8_t kind;          // 0 none, 1 SMS, 2 CLIP, 3 SMS state, 4 e-mail state, 5 MMS state
    uint8_t schedule;      // 0 every period, 1 daily at a time, 2 when timer 1 says so
    uint8_t hour;          // schedule 0: period hours 0-168; else hour of the daily time
    uint8_t minute;        // schedule 0: period minutes 0-59; else minute of the daily time
    uint8_t recipients;    // bit n: phone or e-mail address n+1
    uint8_t smsText[21];   // narrow, width 20
    uint8_t firstInput;    // state message: inputs 1-48 ..
    uint8_t lastInput;     // .. 1-64
    uint8_t firstOutput;   // outputs 1-32 ..
    uint8_t lastOutput;    // .. 0-40
    uint8_t contents[3];   // state message contents, 24 bits
    uint8_t unused33[4];
};

struct CommSettings : RecordBytesAccess<CommSettings> {
    uint8_t options;              // bits 0-2 CommOption; bits 3-7 kept as loaded
    uint8_t commPassword[7];      // width 6
    uint8_t servicePassword[5];   // width 4
    uint8_t tcpKey[17];           // width 16; the cipher key of network links
    uint8_t astronomicalTimer[10];// owned by the timers page
};
#pragma pack(pop)

static_assert(sizeof(SystemEventBlock) == 94);
static_assert(offsetof(SystemEventBlock, end) == 43);
static_assert(offsetof(SystemEventBlock, options) == 86);
static_assert(sizeof(SystemEventNotifications) == 940);
static_assert(sizeof(TestTransmissionSettings) == 37);
static_assert(offsetof(TestTransmissionSettings, smsText) == 5);
static_assert(offsetof(TestTransmissionSettings, firstInput) == 26);
static_assert(offsetof(TestTransmissionSettings, contents) == 30);
static_assert(sizeof(CommSettings) == 40);
static_assert(offsetof(CommSettings, commPassword) == 1);
static_assert(offsetof(CommSettings, servicePassword) == 8);
static_assert(offsetof(CommSettings, tcpKey) == 13);
static_assert(offsetof(CommSettings, astronomicalTimer) == 30);

// Index into SystemEventBlock::options.
namespace EventOption {
constexpr int AlarmAddZone = 0, AlarmOnlyOne = 1, AlarmZones = 2, AlarmAddInputName = 3;  // block 0
constexpr int ArmingAddZone = 0, ArmingAddUser = 1, ArmingZones = 2;                        // block 1
constexpr int FailureAddInput = 0;                                                          // block 3
constexpr int TamperAddSource = 0, TamperAddZone = 1;                                       // block 4
constexpr int LowBatteryAddDevice = 0;                                                      // block 7
constexpr int LoudAlarm = 0;                                                                // blocks 8, 9
} // namespace EventOption

namespace CommOption {
constexpr uint8_t SmsConfiguration = 0x01;   // settings may be changed by SMS
constexpr uint8_t RemoteAccess = 0x02;       // remote access over TCP/IP
constexpr uint8_t UserConsent = 0x04;        // remote access needs the user's consent
constexpr int OwnedBits = 3;
} // namespace CommOption

constexpr int CommPasswordWidth = 6;
constexpr int ServicePasswordWidth = 4;
constexpr int TcpKeyWidth = 16;
constexpr int TestSmsWidth = 20;

// The cipher key of network links: the 16 bytes of the TCP/IP key as the record holds
// them. The connection start and the settings write both take it from here.
inline std::array<uint8_t, TcpKeyWidth> TransferKeyOf(const CommSettings& comm) {
    std::array<uint8_t, TcpKeyWidth> key{};
    for (int k = 0; k < TcpKeyWidth; ++k) key[size_t(k)] = comm.tcpKey[k];
    return key;
}

// Eight bytes from the system's cryptographically secure source as 16 lower-case
// hexadecimal digits and a terminator.
void MakeRandomHexKey(uint8_t target[17]);

// Default options of the system events; the notifications themselves are not touched.
void SetDefaultEventOptions(SystemEventNotifications& events);

} // namespace kyr
