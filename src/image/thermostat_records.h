#pragma once
// The room thermostats ("TERMOST"): 8 records of 132 bytes. Each has a name, an active
// flag, the sensors it reads, five temperature presets and a weekly schedule of four
// daily periods, each picking a preset.
#include <cstddef>
#include <cstdint>
#include <span>
#include <QString>

#include "image/field_rows.h"
#include "image/record_bytes.h"
#include "image/sensor_records.h"

namespace kyr {

constexpr int ThermostatCount = 8;
constexpr int ThermostatNameWidth = 20;
constexpr int ScheduleDays = 7;          // 0 Sunday .. 6 Saturday
constexpr int SchedulePeriods = 4;       // wake-up, leaving, return, sleep
constexpr int ThermostatPresets = 5;     // T1-T5
constexpr int ScheduleDayBytes = SchedulePeriods * 3;

#pragma pack(push, 1)
struct ThermostatRecord : RecordBytesAccess<ThermostatRecord> {
    uint8_t name[21];            // UTF-8, width 20
    uint8_t flags1;              // ThermostatFlag1 bits; 1-4 kept
    uint8_t flags2;              // ThermostatFlag2 bits; 6-7 kept
    uint8_t sensors;             // bits 0-3 inside sensor (0-3), bits 4-7 outside sensor (0 none, 1-4)
    uint8_t wireless;            // bits 0-3 wireless thermostat (0 none, 1-8); bits 4-7 kept
    uint8_t advanceTime;         // minutes, 0-120
    uint8_t unused26[2];
    float preset[ThermostatPresets];    // degrees Celsius
    uint8_t schedule[ScheduleDays][SchedulePeriods][3];   // hour, minute, preset index
};

struct ThermostatSection : RecordBytesAccess<ThermostatSection> {
    ThermostatRecord thermostat[ThermostatCount];
};
#pragma pack(pop)

static_assert(sizeof(ThermostatRecord) == 132);
static_assert(offsetof(ThermostatRecord, flags1) == 21);
static_assert(offsetof(ThermostatRecord, sensors) == 23);
static_assert(offsetof(ThermostatRecord, advanceTime) == 25);
static_assert(offsetof(ThermostatRecord, preset) == 28);
static_assert(offsetof(ThermostatRecord, schedule) == 48);
static_assert(sizeof(ThermostatSection) == 1056);

namespace ThermostatFlag1 {
constexpr int Active = 0, MobileApp = 5, Sms = 6, FullArmSetsTemperature = 7;
}
namespace ThermostatFlag2 {
constexpr int DisarmSetsTemperature = 0, NightArmSetsTemperature = 1, MovementBlocksSleep = 2, WindowDetection = 3,
              SchedulePriority = 4, ShowMinMax = 5;
}

namespace thermostat_rows {
inline constexpr FieldRow name = TextRow(KYR_FIELD(ThermostatRecord, name), ThermostatNameWidth, "CAP_thermo_name");
inline constexpr FieldRow active = BitRow(KYR_FIELD(ThermostatRecord, flags1), ThermostatFlag1::Active, 0, "CAP_thermo_active");
inline constexpr FieldRow mobileApp = BitRow(KYR_FIELD(ThermostatRecord, flags1), ThermostatFlag1::MobileApp, 0, "CAP_thermo_mobile").copied();
inline constexpr FieldRow sms = BitRow(KYR_FIELD(ThermostatRecord, flags1), ThermostatFlag1::Sms, 0, "CAP_thermo_sms").copied();
inline constexpr FieldRow fullArm =
    BitRow(KYR_FIELD(ThermostatRecord, flags1), ThermostatFlag1::FullArmSetsTemperature, 1, "CAP_thermo_full_arm").copied();
inline constexpr FieldRow disarm =
    BitRow(KYR_FIELD(ThermostatRecord, flags2), ThermostatFlag2::DisarmSetsTemperature, 1, "CAP_thermo_disarm").copied();
inline constexpr FieldRow nightArm =
    BitRow(KYR_FIELD(ThermostatRecord, flags2), ThermostatFlag2::NightArmSetsTemperature, 1, "CAP_thermo_night").copied();
inline constexpr FieldRow lockNight =
    BitRow(KYR_FIELD(ThermostatRecord, flags2), ThermostatFlag2::MovementBlocksSleep, 0, "CAP_thermo_lock_night").copied();
inline constexpr FieldRow detectWindow =
    BitRow(KYR_FIELD(ThermostatRecord, flags2), ThermostatFlag2::WindowDetection, 0, "CAP_thermo_window").copied();
inline constexpr FieldRow schedulePriority =
    BitRow(KYR_FIELD(ThermostatRecord, flags2), ThermostatFlag2::SchedulePriority, 0, "CAP_thermo_priority").copied();
inline constexpr FieldRow showMinMax =
    BitRow(KYR_FIELD(ThermostatRecord, flags2), ThermostatFlag2::ShowMinMax, 0, "CAP_thermo_minmax").copied();
inline constexpr FieldRow inside = BitsRow(KYR_FIELD(ThermostatRecord, sensors), 0, 4, 0, 3, 0, "CAP_thermo_inside").copied();
inline constexpr FieldRow outside = BitsRow(KYR_FIELD(ThermostatRecord, sensors), 4, 4, 0, 4, 0, "CAP_thermo_outside").copied();
inline constexpr FieldRow wireless = BitsRow(KYR_FIELD(ThermostatRecord, wireless), 0, 4, 0, 8, 0, "CAP_thermo_wireless").copied();
inline constexpr FieldRow advanceTime = NumberRow(KYR_FIELD(ThermostatRecord, advanceTime), 0, 120, 0, "CAP_thermo_advance").copied();
inline constexpr FieldRow all[] = {name,     active,  mobileApp, sms,       fullArm,        disarm,
                                   nightArm, lockNight, detectWindow, schedulePriority, showMinMax, inside,
                                   outside,  wireless, advanceTime};

constexpr ValueRow presetRow(int k, double def) {
    ValueRow r;
    r.field = Field{offsetof(ThermostatRecord, preset) + 4 * std::size_t(k), 4};
    r.type = ValueType::F32;
    r.minimum = 5.0;
    r.maximum = 50.0;
    r.defaultValue = def;
    r.step = 0.5;
    r.decimals = 1;
    r.captionKey = "CAP_thermo_preset";
    return r;
}
inline constexpr ValueRow presets[ThermostatPresets] = {presetRow(0, 23.0), presetRow(1, 21.0), presetRow(2, 20.0),
                                                        presetRow(3, 19.0), presetRow(4, 10.0)};
} // namespace thermostat_rows

struct SchedulePeriod {
    int hour = 0, minute = 0, preset = 0;
    bool operator==(const SchedulePeriod&) const = default;
};
SchedulePeriod ReadPeriod(const ThermostatRecord& t, int day, int period);
// Hour 0-23, minute 0-59 and preset 0-4 are stored as given (the pickers keep them in range).
void WritePeriod(ThermostatRecord& t, int day, int period, const SchedulePeriod& p);

// "1. Termostat" .. "8. Termostat", the same in every language.
QString DefaultThermostatName(int n);
// Every day: 06:00 T1, 07:30 T4, 16:00 T2, 22:00 T3.
void ResetThermostatSchedule(ThermostatRecord& t);
// All eight: cleared, then the rows' defaults, the presets, the name and the schedule.
void ResetThermostats(ThermostatSection& s);
// The periods of `day` onto the other six days of the same thermostat.
void CopyScheduleDay(ThermostatRecord& t, int day);
// Thermostat `from` onto the others, each keeping its name and its active bit.
void CopyThermostatToOthers(ThermostatSection& s, int from);
// The caption of list entry n: the name, or the number alone when it is empty.
QString ThermostatListCaption(const ThermostatSection& s, int n);

} // namespace kyr
