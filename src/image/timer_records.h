#pragma once
// The panel's four timers ("TIMR"): each a program of up to 20 switching entries that
// repeats yearly, monthly, weekly or daily, runs once at a fixed date, is off, or (timer 1
// only) follows sunrise and sunset. The astronomical settings of timer 1 live in "COMM"
// (CommSettings::latitude to onShift).
#include <cstddef>
#include <cstdint>

#include "image/comm_records.h"
#include "image/field_rows.h"
#include "image/record_bytes.h"

namespace kyr {

constexpr int TimerCount = 4;
constexpr int TimerEntryCount = 20;

namespace TimerMode {
constexpr int Yearly = 0, Monthly = 1, Weekly = 2, Daily = 3, FixedDate = 4, Off = 5, Astronomical = 6;
// Timer 1 has all seven modes; timers 2-4 have no astronomical mode.
constexpr int countFor(int timer) { return timer == 0 ? 7 : 6; }
} // namespace TimerMode

#pragma pack(push, 1)
struct TimerEntry : RecordBytesAccess<TimerEntry> {
    uint8_t state;        // bit 0: the state the timer takes
    uint8_t year;         // year minus 1900
    uint8_t month;        // bits 0-3: 1-12
    uint8_t day;          // bits 0-4: 1-31
    uint8_t hour;         // bits 0-5
    uint8_t minute;       // bits 0-5
    uint8_t second;       // bits 0-5
    uint8_t weekDay;      // bits 0-2: 0 Sunday to 6 Saturday
};

struct TimerRecord : RecordBytesAccess<TimerRecord> {
    uint8_t mode;         // TimerMode
    uint8_t count;        // entries in use, 1-20
    TimerEntry entry[TimerEntryCount];
};

struct TimerSection : RecordBytesAccess<TimerSection> {
    TimerRecord timer[TimerCount];
};
#pragma pack(pop)

static_assert(sizeof(TimerEntry) == 8);
static_assert(sizeof(TimerRecord) == 162);
static_assert(offsetof(TimerRecord, entry) == 2);
static_assert(sizeof(TimerSection) == 648);

// Columns of a timer's grid; row r (from 1) is entry r.
namespace TimerColumn {
constexpr int Number = 0, State = 1, Year = 2, Month = 3, Day = 4, Time = 5, WeekDay = 6, Add = 7, Remove = 8,
              Count = 9;
}

// Whether a cell of an entry row can be edited in a mode (the others are fixed cells).
bool TimerCellEditable(int mode, int column);
inline bool TimerCellFixed(int mode, int column) { return !TimerCellEditable(mode, column); }
// Which cells the grid shows for a mode, besides the number and the state.
bool TimerCellShown(int mode, int column);

// Rows of a timer and of its entries. The defaults are a new configuration's: the timer
// off with one entry, which switches to state 1 at 03:50 on Monday. The astronomical
// settings of timer 1 are rows of the communication settings (comm_rows).
namespace timer_rows {
inline constexpr FieldRow mode = NumberRow(KYR_FIELD(TimerRecord, mode), 0, TimerMode::Astronomical, TimerMode::Off, "CAP_timers_mode");
inline constexpr FieldRow count = NumberRow(KYR_FIELD(TimerRecord, count), 1, TimerEntryCount, 1, nullptr);
inline constexpr FieldRow all[] = {mode, count};
} // namespace timer_rows
namespace timer_entry_rows {
inline constexpr FieldRow state = BitRow(KYR_FIELD(TimerEntry, state), 0, 1, nullptr);
inline constexpr FieldRow year = NumberRow(KYR_FIELD(TimerEntry, year), 0, 255, 0, nullptr);
inline constexpr FieldRow month = BitsRow(KYR_FIELD(TimerEntry, month), 0, 4, 0, 12, 0, nullptr);
inline constexpr FieldRow day = BitsRow(KYR_FIELD(TimerEntry, day), 0, 5, 0, 31, 0, nullptr);
inline constexpr FieldRow hour = BitsRow(KYR_FIELD(TimerEntry, hour), 0, 6, 0, 23, 3, nullptr);
inline constexpr FieldRow minute = BitsRow(KYR_FIELD(TimerEntry, minute), 0, 6, 0, 59, 50, nullptr);
inline constexpr FieldRow second = BitsRow(KYR_FIELD(TimerEntry, second), 0, 6, 0, 59, 0, nullptr);
inline constexpr FieldRow weekDay = BitsRow(KYR_FIELD(TimerEntry, weekDay), 0, 3, 0, 6, 1, nullptr);
inline constexpr FieldRow all[] = {state, year, month, day, hour, minute, second, weekDay};
} // namespace timer_entry_rows

// The defaults of a new configuration: each timer off with one entry (state 1 at 03:50 on
// Monday) and every other byte zero.
void ResetTimerRecords(TimerSection& timers);

} // namespace kyr
