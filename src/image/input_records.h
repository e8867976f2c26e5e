#pragma once
// The inputs ("INPUT"): 64 records of 124 bytes, input 1 first. Each holds the input's
// name, line kind and type, options, zones, times and the two notifications sent when the
// input is violated and restored.
#include <array>
#include <cstddef>
#include <cstdint>

#include "image/field_rows.h"
#include "image/notification_record.h"
#include "image/record_bytes.h"

namespace kyr {

constexpr int InputCount = 64;
constexpr int BoardInputCount = 16;    // inputs on the panel's own board
constexpr int InputNameWidth = 20;     // UTF-8 bytes

#pragma pack(push, 1)
struct InputRecord : RecordBytesAccess<InputRecord> {
    uint8_t name[21];              // UTF-8, width 20
    uint8_t kind;                  // bits 0-2 LineKind, bits 3-7 input type (0-13)
    uint8_t options;               // InputOption bits 0-6; bit 7 kept as loaded
    uint8_t zones[4];              // 1 when the input belongs to zone 1-4
    uint8_t lockAfterAlarm;        // minutes, 0-255
    uint16_t sensitivity;          // ms, 100-60000; line kind 5: the driving output 1-40
    uint16_t maxViolationTime;     // minutes, 0-600
    uint16_t maxQuietTime;         // minutes without a violation, 0-600
    uint16_t inputDelay;           // seconds, 0-600
    uint8_t unused36[2];
    EventNotification violation;   // sent on a change 0 -> 1
    EventNotification restore;     // sent on a change 1 -> 0
};

struct InputSection : RecordBytesAccess<InputSection> {
    InputRecord input[InputCount];
};
#pragma pack(pop)

static_assert(sizeof(InputRecord) == 124);
static_assert(offsetof(InputRecord, kind) == 21);
static_assert(offsetof(InputRecord, zones) == 23);
static_assert(offsetof(InputRecord, lockAfterAlarm) == 27);
static_assert(offsetof(InputRecord, sensitivity) == 28);
static_assert(offsetof(InputRecord, inputDelay) == 34);
static_assert(offsetof(InputRecord, violation) == 38);
static_assert(offsetof(InputRecord, restore) == 81);
static_assert(sizeof(InputSection) == 7936);

// Line kinds, in the order of the line-kind list.
enum LineKind : int {
    LineNO = 0, LineNC = 1, LineEOL = 2, Line2EolNc = 3, Line2EolNo = 4, LineOutputDriven = 5, LineNone = 6,
    LineKindCount = 7
};
constexpr int InputTypeCount = 14;
// Types whose zone logic has no meaning: "10.24H", "11.Informacyjna", "12.Dymowa".
constexpr bool TypeIgnoresZoneLogic(int type) { return type >= 9 && type <= 11; }
constexpr int ArmToggleType = 5;   // "6.Załącz/wyłącz czuwanie"

namespace InputOption {
constexpr int NightLine = 0;
constexpr int ZoneLogicOr = 1;       // "Aktywna gdy": 0 zone 1 and zone 2, 1 zone 1 or zone 2
constexpr int CheckWhenArming = 2;
constexpr int UserCannotLock = 3;
constexpr int OnlyThreeAlarms = 4;
constexpr int Mqtt = 5;
constexpr int RadioLossFailure = 6;  // lost radio link: 0 tamper, 1 failure and violation
} // namespace InputOption

inline int LineKindOf(const InputRecord& r) { return r.kind & 0x07; }
inline int InputTypeOf(const InputRecord& r) { return r.kind >> 3; }
inline void SetLineKind(InputRecord& r, int kind) { r.kind = uint8_t((r.kind & ~0x07) | (kind & 0x07)); }

// The rows of an input record. The copy and paste of an input carries the line kind and
// type, the times, the lock, options 0-4 and the zones (not the name, the MQTT bit, the
// radio-link choice or the output number). Bytes 28-29 hold the sensitivity, or for an
// input driven by an output that output's number.
namespace input_rows {
inline constexpr FieldRow name = TextRow(KYR_FIELD(InputRecord, name), InputNameWidth, "CAP_in_name");
inline constexpr FieldRow lineKind = BitsRow(KYR_FIELD(InputRecord, kind), 0, 3, 0, LineKindCount - 1, LineNO, "CAP_in_line_kind").copied();
inline constexpr FieldRow type = BitsRow(KYR_FIELD(InputRecord, kind), 3, 5, 0, InputTypeCount - 1, 0, "CAP_in_type").copied();
inline constexpr FieldRow nightLine = BitRow(KYR_FIELD(InputRecord, options), InputOption::NightLine, 0, "CAP_in_night_line").copied();
inline constexpr FieldRow zoneLogic = BitRow(KYR_FIELD(InputRecord, options), InputOption::ZoneLogicOr, 0, "CAP_in_zone_logic").copied();
inline constexpr FieldRow checkWhenArming = BitRow(KYR_FIELD(InputRecord, options), InputOption::CheckWhenArming, 0, "CAP_in_check_arming").copied();
inline constexpr FieldRow userCannotLock = BitRow(KYR_FIELD(InputRecord, options), InputOption::UserCannotLock, 0, "CAP_in_no_lock").copied();
inline constexpr FieldRow onlyThreeAlarms = BitRow(KYR_FIELD(InputRecord, options), InputOption::OnlyThreeAlarms, 0, "CAP_in_three_alarms").copied();
inline constexpr FieldRow mqtt = BitRow(KYR_FIELD(InputRecord, options), InputOption::Mqtt, 0, "CAP_in_mqtt");
inline constexpr FieldRow radioLoss = BitRow(KYR_FIELD(InputRecord, options), InputOption::RadioLossFailure, 0, "CAP_in_radio_loss");
inline constexpr FieldRow zone1 = FlagRow(KYR_ELEMENT(InputRecord, zones, 0), 1, "CAP_in_zone").copied();
inline constexpr FieldRow zone2 = FlagRow(KYR_ELEMENT(InputRecord, zones, 1), 0, "CAP_in_zone").copied();
inline constexpr FieldRow zone3 = FlagRow(KYR_ELEMENT(InputRecord, zones, 2), 0, "CAP_in_zone").copied();
inline constexpr FieldRow zone4 = FlagRow(KYR_ELEMENT(InputRecord, zones, 3), 0, "CAP_in_zone").copied();
inline constexpr FieldRow zones[] = {zone1, zone2, zone3, zone4};
inline constexpr FieldRow lock = NumberRow(KYR_FIELD(InputRecord, lockAfterAlarm), 0, 255, 0, "CAP_in_lock").copied();
inline constexpr FieldRow sensitivity =
    NumberRow(KYR_FIELD(InputRecord, sensitivity), 100, 60000, 500, "CAP_in_sensitivity").stepping(250).copied().shared();
inline constexpr FieldRow outputNumber =
    NumberRow(KYR_FIELD(InputRecord, sensitivity), 1, 40, 1, "CAP_in_output_number").shared().withoutDefault();
inline constexpr FieldRow maxViolation = NumberRow(KYR_FIELD(InputRecord, maxViolationTime), 0, 600, 0, "CAP_in_max_violation").copied();
inline constexpr FieldRow maxQuiet = NumberRow(KYR_FIELD(InputRecord, maxQuietTime), 0, 600, 0, "CAP_in_max_quiet").copied();
inline constexpr FieldRow delay = NumberRow(KYR_FIELD(InputRecord, inputDelay), 0, 600, 0, "CAP_in_delay").stepping(10).copied();
inline constexpr FieldRow all[] = {name, lineKind, type, nightLine, zoneLogic, checkWhenArming, userCannotLock,
                                   onlyThreeAlarms, mqtt, radioLoss, zone1, zone2, zone3, zone4, lock,
                                   sensitivity, outputNumber, maxViolation, maxQuiet, delay};
} // namespace input_rows

// Defaults: all zero, the name "Wejscie " and the number, then the rows' defaults
// (sensitivity 500 ms, zone 1).
void ResetInput(int n, InputRecord& record);

} // namespace kyr
