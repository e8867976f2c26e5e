#pragma once
// The field rows of a zone record (zone_records.h).
#include "image/field_rows.h"
#include "image/zone_records.h"

namespace kyr::zone_rows {

inline constexpr FieldRow name = TextRow(KYR_FIELD(ZoneRecord, name), ZoneNameWidth, "CAP_zones_name");
inline constexpr FieldRow entryTime = NumberRow(KYR_FIELD(ZoneRecord, entryTime), 0, MaxZoneTime, 0, "CAP_zones_entry_time");
inline constexpr FieldRow exitTime = NumberRow(KYR_FIELD(ZoneRecord, exitTime), 0, MaxZoneTime, 0, "CAP_zones_exit_time");
// Timers 1-4 that arm the zone fully and at night; bits 4-7 kept as loaded.
inline constexpr FieldRow fullArmTimers = MaskRow(KYR_FIELD(ZoneRecord, fullArmTimers), 0, 4, 0, "CAP_zones_full_timers");
inline constexpr FieldRow nightArmTimers = MaskRow(KYR_FIELD(ZoneRecord, nightArmTimers), 0, 4, 0, "CAP_zones_night_timers");
// ZoneOption bits 0-4, one box each; bits 5-7 kept as loaded.
inline constexpr FieldRow options =
    MaskRow(KYR_FIELD(ZoneRecord, options), ZoneOption::TimerOnlyArms, ZoneOption::OwnedBits, 0, nullptr);
inline constexpr FieldRow all[] = {name, entryTime, exitTime, fullArmTimers, nightArmTimers, options};

} // namespace kyr::zone_rows
