/*
 * Edits the thermostat records of a settings section in place: schedule periods, defaults, copies
 * and list captions. Schedule defaults go through WritePeriod, which, like the other functions
 * taking an index, checks its range and does nothing or returns an empty result when it is
 * outside. Day, period and thermostat indexes count from 0, while the names and captions shown
 * count from 1.
 */
#include "image/thermostat_records.h"

#include <algorithm>
#include <cstring>

#include "image/text_fields.h"

namespace kyr {

SchedulePeriod ReadPeriod(const ThermostatRecord& t, int day, int period) {
    if (day < 0 || day >= ScheduleDays || period < 0 || period >= SchedulePeriods) return {};
    const uint8_t* p = t.schedule[day][period];
    return {p[0], p[1], p[2]};
}

void WritePeriod(ThermostatRecord& t, int day, int period, const SchedulePeriod& v) {
    if (day < 0 || day >= ScheduleDays || period < 0 || period >= SchedulePeriods) return;
    uint8_t* p = t.schedule[day][period];
    // Each value is cut to one byte with no check of its meaning: 256 would be stored as 0.
    p[0] = uint8_t(v.hour);
    p[1] = uint8_t(v.minute);
    p[2] = uint8_t(v.preset);
}

QString DefaultThermostatName(int n) { return QString::number(n + 1) + QStringLiteral(". Termostat"); }

void ResetThermostatSchedule(ThermostatRecord& t) {
    // Hour, minute, preset: 6:00 with preset 0, 7:30 with 3, 16:00 with 1 and 22:00 with 2, the
    // same for each day.
    constexpr SchedulePeriod periods[SchedulePeriods] = {{6, 0, 0}, {7, 30, 3}, {16, 0, 1}, {22, 0, 2}};
    for (int d = 0; d < ScheduleDays; ++d)
        for (int k = 0; k < SchedulePeriods; ++k) WritePeriod(t, d, k, periods[k]);
}

void ResetThermostats(ThermostatSection& s) {
    // Must come first, as it would wipe the defaults written below.
    s.fill(0);
    for (int n = 0; n < ThermostatCount; ++n) {
        ThermostatRecord& t = s.thermostat[n];
        ApplyRowDefaults(thermostat_rows::all, t);
        ApplyValueDefaults(thermostat_rows::presets, t);
        TextToUtf8Field(DefaultThermostatName(n), t.name, ThermostatNameWidth);
        ResetThermostatSchedule(t);
    }
}

void CopyScheduleDay(ThermostatRecord& t, int day) {
    if (day < 0 || day >= ScheduleDays) return;
    // The source day is skipped because memcpy must not be given overlapping memory.
    for (int d = 0; d < ScheduleDays; ++d)
        if (d != day) std::memcpy(t.schedule[d], t.schedule[day], ScheduleDayBytes);
}

void CopyThermostatToOthers(ThermostatSection& s, int from) {
    if (from < 0 || from >= ThermostatCount) return;
    // A full copy, from which each target is overwritten whole; its own name and Active bit are
    // saved before that and put back after it.
    const ThermostatRecord source = s.thermostat[from];
    for (int n = 0; n < ThermostatCount; ++n) {
        if (n == from) continue;
        ThermostatRecord& t = s.thermostat[n];
        uint8_t name[sizeof t.name];
        std::memcpy(name, t.name, sizeof name);
        const uint8_t active = t.flags1 & (1u << ThermostatFlag1::Active);
        t = source;
        std::memcpy(t.name, name, sizeof name);
        // Clears the copied Active bit, then sets the saved one, so an inactive thermostat stays
        // inactive when the source is active.
        t.flags1 = uint8_t((t.flags1 & ~(1u << ThermostatFlag1::Active)) | active);
    }
}

QString ThermostatListCaption(const ThermostatSection& s, int n) {
    if (n < 0 || n >= ThermostatCount) return {};
    const QString name = Utf8FieldToText(s.thermostat[n].name, ThermostatNameWidth);
    // An unnamed thermostat shows its number alone: n = 0 gives "1".
    return name.isEmpty() ? QString::number(n + 1) : name;
}

} // namespace kyr
