#pragma once
// The outputs ("OUT"): 40 records of 200 bytes, output 1 first. Each holds the output's
// name, the control sources that switch it with their parameters, its zones and the two
// notifications sent when it switches on and off.
#include <array>
#include <cstddef>
#include <cstdint>

#include "image/notification_record.h"
#include "image/record_bytes.h"

namespace kyr {

constexpr int OutputCount = 40;
constexpr int BoardOutputCount = 8;
constexpr int OutputNameWidth = 20;     // UTF-8 bytes
constexpr int OutputSmsWidth = 20;
constexpr int OutputDtmfWidth = 4;
constexpr uint32_t MaxOnTime = 1000000; // seconds
constexpr int ControlInputItems = 32;   // the control-input list offers inputs 1-32
constexpr int ClipItems = 9;            // phones 1-8 and "any number"

#pragma pack(push, 1)
struct OutputRecord : RecordBytesAccess<OutputRecord> {
    uint8_t name[21];              // UTF-8, width 20
    uint8_t unused21[3];
    uint32_t options;              // OutputOption bits; 17 written 0, 30-31 kept as loaded
    uint8_t modes;                 // bit 0 NC, bit 1 BI, bits 2-4 keyfob button, bits 5-7 thermostat mode
    uint8_t thresholds;            // bits 0-1 humidity, 2-3 CO2, 4-5 hydrocarbons; 6-7 kept
    uint8_t sensorsA;              // bits 0-2 thermostat - 1, bits 3-5 humidity sensor - 1; 6-7 kept
    uint8_t sensorsB;              // bits 0-2 CO2 sensor, 3-5 hydrocarbon sensor (8 as 0); 6-7 logic
    uint8_t timers;                // bits 0-3 timers 1-4; 4-7 kept
    uint8_t unused33[3];
    uint32_t onTime;               // seconds, MONO mode
    uint16_t alarmDelay;           // seconds before the burglary alarm switches it on
    uint8_t smsOn[21];             // narrow, width 20
    uint8_t smsOff[21];
    uint8_t dtmfOn[5];             // narrow, width 4
    uint8_t dtmfOff[5];
    uint8_t zones[4];              // 1 when the output belongs to zone 1-4
    uint8_t nfc;                   // bits 0-3 reader relays 1-4, bits 4-7 touch buttons 1-4
    uint8_t unused99;
    uint16_t clipNumbers;          // bits 0-7 phones 1-8, bit 8 any number
    uint8_t unused102[2];
    uint64_t controlInputs;        // bit n: input n+1
    EventNotification switchOn;    // sent on a change 0 -> 1
    EventNotification switchOff;   // sent on a change 1 -> 0
    uint8_t unused198[2];
};

struct OutputSection : RecordBytesAccess<OutputSection> {
    OutputRecord output[OutputCount];
};
#pragma pack(pop)

static_assert(sizeof(OutputRecord) == 200);
static_assert(offsetof(OutputRecord, options) == 24);
static_assert(offsetof(OutputRecord, modes) == 28);
static_assert(offsetof(OutputRecord, timers) == 32);
static_assert(offsetof(OutputRecord, onTime) == 36);
static_assert(offsetof(OutputRecord, alarmDelay) == 40);
static_assert(offsetof(OutputRecord, smsOn) == 42);
static_assert(offsetof(OutputRecord, smsOff) == 63);
static_assert(offsetof(OutputRecord, dtmfOn) == 84);
static_assert(offsetof(OutputRecord, dtmfOff) == 89);
static_assert(offsetof(OutputRecord, zones) == 94);
static_assert(offsetof(OutputRecord, nfc) == 98);
static_assert(offsetof(OutputRecord, clipNumbers) == 100);
static_assert(offsetof(OutputRecord, controlInputs) == 104);
static_assert(offsetof(OutputRecord, switchOn) == 112);
static_assert(offsetof(OutputRecord, switchOff) == 155);
static_assert(sizeof(OutputSection) == 8000);

// Bits of the option word.
namespace OutputOption {
constexpr int Pulsing = 0, BurglaryAlarm = 1, NightAlarm = 2, FullArmIndicator = 3, NightArmIndicator = 4,
              EntryTime = 5, ExitTime = 6, ArmPulses = 7, TamperAlarm = 8, Sms = 9, SmsNeedsCode = 10, Clip = 11,
              Dtmf = 12, MobileApp = 13, Keyfobs = 14, Thermostats = 15, ControlInputs = 16, AlwaysZero = 17,
              SmokePower = 18, LogicProcessor = 19, CommonFailure = 20, NoAcPower = 21, NoInternet = 22,
              GsmJamming = 23, Humidity = 24, ShutterModule = 25, Co2 = 26, Hydrocarbons = 27, SmokeAlarm = 28,
              PanicAlarm = 29;
// Bits 0-16 and 18-29 belong to controls of the page.
constexpr uint32_t PageBits = 0x3FFFFFFFu & ~(1u << AlwaysZero);
} // namespace OutputOption

// Defaults: all zero, the name "Wyjscie " and the number, NO and MONO, 360 s, zone 1.
void ResetOutput(int n, OutputRecord& record);

} // namespace kyr
