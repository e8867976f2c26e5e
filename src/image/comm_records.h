#pragma once
// Records of the communication page: the system-event notifications and options ("EVNT"),
// the periodic test transmission ("TEST") and the communication passwords with the TCP/IP
// key ("COMM"), with the defaults a new configuration gets for them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "image/field_rows.h"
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
    // Timer 1's astronomical mode (timers page).
    int16_t latitude;             // degrees, -180..180
    int16_t longitude;            // degrees, -180..180
    int16_t offShift;             // minutes, -60..60
    uint8_t sunReference;         // 0 sunrise/sunset, 1 civil dawn/dusk
    uint8_t unused37;
    int16_t onShift;              // minutes, -60..60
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
static_assert(offsetof(CommSettings, latitude) == 30);
static_assert(offsetof(CommSettings, sunReference) == 36);
static_assert(offsetof(CommSettings, onShift) == 38);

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

// Rows of the test transmission. The SMS text's default ("System ok") is the reset's; the
// contents of the state message keep what the panel's defaults leave.
namespace test_transmission_rows {
inline constexpr FieldRow kind = NumberRow(KYR_FIELD(TestTransmissionSettings, kind), 0, 5, 0, "CAP_comm_test_kind");
inline constexpr FieldRow schedule = NumberRow(KYR_FIELD(TestTransmissionSettings, schedule), 0, 2, 0, "CAP_comm_test_mode");
inline constexpr FieldRow hour = NumberRow(KYR_FIELD(TestTransmissionSettings, hour), 0, 168, 24, "CAP_comm_test_hours");
inline constexpr FieldRow minute = NumberRow(KYR_FIELD(TestTransmissionSettings, minute), 0, 59, 0, "CAP_comm_test_minutes");
inline constexpr FieldRow recipients = MaskRow(KYR_FIELD(TestTransmissionSettings, recipients), 0, 8, 0x01, "CAP_comm_test_recipients");
inline constexpr FieldRow smsText = TextRow(KYR_FIELD(TestTransmissionSettings, smsText), TestSmsWidth, "CAP_comm_test_sms");
inline constexpr FieldRow firstInput = NumberRow(KYR_FIELD(TestTransmissionSettings, firstInput), 1, 48, 1, "CAP_comm_range_inputs");
inline constexpr FieldRow lastInput = NumberRow(KYR_FIELD(TestTransmissionSettings, lastInput), 1, 64, 8, "CAP_comm_range_inputs");
inline constexpr FieldRow firstOutput = NumberRow(KYR_FIELD(TestTransmissionSettings, firstOutput), 1, 32, 1, "CAP_comm_range_outputs");
inline constexpr FieldRow lastOutput = NumberRow(KYR_FIELD(TestTransmissionSettings, lastOutput), 0, 40, 8, "CAP_comm_range_outputs");
inline constexpr FieldRow contents =
    MaskRow(KYR_FIELD(TestTransmissionSettings, contents), 0, 24, 0, "CAP_comm_state_group").withoutDefault();
inline constexpr FieldRow all[] = {kind, schedule, hour, minute, recipients, smsText,
                                   firstInput, lastInput, firstOutput, lastOutput, contents};
} // namespace test_transmission_rows

// Rows of the communication settings. The passwords' and the key's defaults are the
// reset's (the program's settings, a new random key); of the options a new configuration
// only switches the SMS configuration on; the astronomical settings keep what the panel's
// defaults leave.
namespace comm_rows {
constexpr FieldRow option(int bit, int on, const char* key) { return BitRow(KYR_FIELD(CommSettings, options), bit, on, key); }
inline constexpr FieldRow smsConfiguration = option(0, 1, "CAP_comm_opt_sms_config");
inline constexpr FieldRow remoteAccess = option(1, 0, "CAP_comm_opt_remote").withoutDefault();
inline constexpr FieldRow userConsent = option(2, 0, "CAP_comm_opt_consent").withoutDefault();
inline constexpr FieldRow commPassword = TextRow(KYR_FIELD(CommSettings, commPassword), CommPasswordWidth, "CAP_comm_password");
inline constexpr FieldRow servicePassword =
    TextRow(KYR_FIELD(CommSettings, servicePassword), ServicePasswordWidth, "CAP_comm_service_password");
inline constexpr FieldRow tcpKey = TextRow(KYR_FIELD(CommSettings, tcpKey), TcpKeyWidth, "CAP_comm_tcp_key");
inline constexpr FieldRow latitude = SignedRow(KYR_FIELD(CommSettings, latitude), -180, 180, 0, "CAP_timers_latitude").withoutDefault();
inline constexpr FieldRow longitude = SignedRow(KYR_FIELD(CommSettings, longitude), -180, 180, 0, "CAP_timers_longitude").withoutDefault();
inline constexpr FieldRow offShift = SignedRow(KYR_FIELD(CommSettings, offShift), -60, 60, 0, "CAP_timers_off_shift").withoutDefault();
inline constexpr FieldRow sunReference = NumberRow(KYR_FIELD(CommSettings, sunReference), 0, 1, 0, "CAP_timers_reference").withoutDefault();
inline constexpr FieldRow onShift = SignedRow(KYR_FIELD(CommSettings, onShift), -60, 60, 0, "CAP_timers_on_shift").withoutDefault();
inline constexpr FieldRow all[] = {smsConfiguration, remoteAccess, userConsent, commPassword, servicePassword, tcpKey,
                                   latitude, longitude, offShift, sunReference, onShift};
} // namespace comm_rows

// Rows of the system-event options: byte `index` of the options of event `block`. The
// defaults are those of a new configuration; the options without one keep what the
// panel's defaults leave.
namespace event_option_rows {
constexpr Field optionField(int block, int index) {
    return {offsetof(SystemEventNotifications, block) + std::size_t(block) * sizeof(SystemEventBlock) +
                offsetof(SystemEventBlock, options) + std::size_t(index),
            1};
}
constexpr FieldRow flag(int block, int index, int on, const char* key) { return FlagRow(optionField(block, index), on, key); }
// Zones 1-4 on bits 0-3; the whole byte takes the default.
constexpr FieldRow zones(int block, int index, int on, const char* key) { return MaskRow(optionField(block, index), 0, 8, uint64_t(on), key); }
using namespace EventOption;
inline constexpr FieldRow alarmAddZone = flag(EventAlarm, AlarmAddZone, 1, "CAP_comm_opt_add_zone");
inline constexpr FieldRow alarmOnlyOne = flag(EventAlarm, AlarmOnlyOne, 1, "CAP_comm_opt_only_one");
inline constexpr FieldRow alarmZones = zones(EventAlarm, AlarmZones, 0x01, "CAP_comm_opt_alarm_zones");
inline constexpr FieldRow alarmAddInputName = flag(EventAlarm, AlarmAddInputName, 0, "CAP_comm_opt_add_input_name").withoutDefault();
inline constexpr FieldRow armingAddZone = flag(EventArming, ArmingAddZone, 1, "CAP_comm_opt_add_zone");
inline constexpr FieldRow armingAddUser = flag(EventArming, ArmingAddUser, 1, "CAP_comm_opt_add_user");
inline constexpr FieldRow armingZones = zones(EventArming, ArmingZones, 0x01, "CAP_comm_opt_arming_zones");
inline constexpr FieldRow failureAddInput = flag(EventInputFailure, FailureAddInput, 1, "CAP_comm_opt_add_input");
inline constexpr FieldRow tamperAddSource = flag(EventTamper, TamperAddSource, 1, "CAP_comm_opt_add_source");
inline constexpr FieldRow tamperAddZone = flag(EventTamper, TamperAddZone, 1, "CAP_comm_opt_add_zone");
inline constexpr FieldRow lowBatteryAddDevice = flag(EventLowBattery, LowBatteryAddDevice, 1, "CAP_comm_opt_add_device");
inline constexpr FieldRow panicLoud = flag(EventPanic, LoudAlarm, 0, "CAP_comm_opt_loud_panic");
inline constexpr FieldRow fireLoud = flag(EventFire, LoudAlarm, 1, "CAP_comm_opt_loud_fire");
inline constexpr FieldRow all[] = {alarmAddZone, alarmOnlyOne, alarmZones, alarmAddInputName, armingAddZone, armingAddUser,
                                   armingZones, failureAddInput, tamperAddSource, tamperAddZone, lowBatteryAddDevice,
                                   panicLoud, fireLoud};
} // namespace event_option_rows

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
