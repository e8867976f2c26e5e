#include "image/timer_records.h"

namespace kyr {

bool TimerCellEditable(int mode, int column) {
    using namespace TimerMode;
    if (mode < Yearly || mode > FixedDate) return false;   // off, astronomical, unknown
    switch (column) {
    case TimerColumn::State:
    case TimerColumn::Time: return true;
    case TimerColumn::Year: return mode == FixedDate;
    case TimerColumn::Month: return mode == Yearly || mode == FixedDate;
    case TimerColumn::Day: return mode == Yearly || mode == Monthly || mode == FixedDate;
    case TimerColumn::WeekDay: return mode == Weekly;
    default: return false;
    }
}

bool TimerCellShown(int mode, int column) {
    if (column == TimerColumn::Number || column == TimerColumn::State) return true;
    return column != TimerColumn::State && TimerCellEditable(mode, column);
}

void ResetTimerRecords(TimerSection& timers) {
    for (TimerRecord& t : timers.timer) {
        // A new configuration starts clean: no entry of the panel read before stays behind
        // the single default one.
        t.fill(0);
        ApplyRowDefaults(timer_rows::all, t);
        ApplyRowDefaults(timer_entry_rows::all, t.entry[0]);
    }
}

} // namespace kyr
