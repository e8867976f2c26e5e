#pragma once
// The outputs ("OUT"): 40 records of 200 bytes, output 1 first. Each holds the output's
// name, the control sources that switch it with their parameters, its zones and the two
// notifications sent when it switches on and off.
#include <array>
#include <cstddef>
#include <cstdint>

#include "image/field_rows.h"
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

// The rows of an output record.
namespace output_rows {
constexpr FieldRow option(int bit, const char* captionKey) {
    return BitRow(KYR_FIELD(OutputRecord, options), bit, 0, captionKey);
}
inline constexpr FieldRow name = TextRow(KYR_FIELD(OutputRecord, name), OutputNameWidth, "CAP_out_name");
inline constexpr FieldRow pulsing = option(OutputOption::Pulsing, "CAP_out_pulsing");
inline constexpr FieldRow burglaryAlarm = option(OutputOption::BurglaryAlarm, "CAP_out_burglary");
inline constexpr FieldRow nightAlarm = option(OutputOption::NightAlarm, "CAP_out_night_alarm");
inline constexpr FieldRow fullArmIndicator = option(OutputOption::FullArmIndicator, "CAP_out_full_arm");
inline constexpr FieldRow nightArmIndicator = option(OutputOption::NightArmIndicator, "CAP_out_night_arm");
inline constexpr FieldRow entryTime = option(OutputOption::EntryTime, "CAP_out_entry_time");
inline constexpr FieldRow exitTime = option(OutputOption::ExitTime, "CAP_out_exit_time");
inline constexpr FieldRow armPulses = option(OutputOption::ArmPulses, "CAP_out_arm_pulses");
inline constexpr FieldRow tamperAlarm = option(OutputOption::TamperAlarm, "CAP_out_tamper");
inline constexpr FieldRow sms = option(OutputOption::Sms, "CAP_out_sms");
inline constexpr FieldRow smsNeedsCode = option(OutputOption::SmsNeedsCode, "CAP_out_sms_code");
inline constexpr FieldRow clip = option(OutputOption::Clip, "CAP_out_clip");
inline constexpr FieldRow dtmf = option(OutputOption::Dtmf, "CAP_out_dtmf");
inline constexpr FieldRow mobileApp = option(OutputOption::MobileApp, "CAP_out_mobile_app");
inline constexpr FieldRow keyfobs = option(OutputOption::Keyfobs, "CAP_out_keyfobs");
inline constexpr FieldRow thermostats = option(OutputOption::Thermostats, "CAP_out_thermostats");
inline constexpr FieldRow controlInputsOn = option(OutputOption::ControlInputs, "CAP_out_control_inputs");
// Bit 17 has no control and is always written 0.
inline constexpr FieldRow alwaysZero = option(OutputOption::AlwaysZero, nullptr);
inline constexpr FieldRow smokePower = option(OutputOption::SmokePower, "CAP_out_smoke_power");
inline constexpr FieldRow logicProcessor = option(OutputOption::LogicProcessor, "CAP_out_logic");
inline constexpr FieldRow commonFailure = option(OutputOption::CommonFailure, "CAP_out_common_failure");
inline constexpr FieldRow noAcPower = option(OutputOption::NoAcPower, "CAP_out_no_ac");
inline constexpr FieldRow noInternet = option(OutputOption::NoInternet, "CAP_out_no_internet");
inline constexpr FieldRow gsmJamming = option(OutputOption::GsmJamming, "CAP_out_jamming");
inline constexpr FieldRow humidity = option(OutputOption::Humidity, "CAP_out_humidity");
inline constexpr FieldRow shutterModule = option(OutputOption::ShutterModule, "CAP_out_shutter");
inline constexpr FieldRow co2 = option(OutputOption::Co2, "CAP_out_co2");
inline constexpr FieldRow hydrocarbons = option(OutputOption::Hydrocarbons, "CAP_out_hydrocarbons");
inline constexpr FieldRow smokeAlarm = option(OutputOption::SmokeAlarm, "CAP_out_smoke_alarm");
inline constexpr FieldRow panicAlarm = option(OutputOption::PanicAlarm, "CAP_out_panic");
inline constexpr FieldRow polarity = BitsRow(KYR_FIELD(OutputRecord, modes), 0, 1, 0, 1, 0, "CAP_out_polarity");
inline constexpr FieldRow mode = BitsRow(KYR_FIELD(OutputRecord, modes), 1, 1, 0, 1, 0, "CAP_out_mode");
inline constexpr FieldRow keyfobButton = BitsRow(KYR_FIELD(OutputRecord, modes), 2, 3, 0, 7, 0, "CAP_out_keyfob_button");
inline constexpr FieldRow thermostatMode = BitsRow(KYR_FIELD(OutputRecord, modes), 5, 3, 0, 2, 0, "CAP_out_thermostat_mode");
inline constexpr FieldRow humidityThreshold = BitsRow(KYR_FIELD(OutputRecord, thresholds), 0, 2, 0, 3, 0, "CAP_out_threshold");
inline constexpr FieldRow co2Threshold = BitsRow(KYR_FIELD(OutputRecord, thresholds), 2, 2, 0, 3, 0, "CAP_out_threshold");
inline constexpr FieldRow hydrocarbonThreshold = BitsRow(KYR_FIELD(OutputRecord, thresholds), 4, 2, 0, 3, 0, "CAP_out_threshold");
// Stored as the number less one.
inline constexpr FieldRow thermostatNumber = BitsRow(KYR_FIELD(OutputRecord, sensorsA), 0, 3, 0, 7, 0, "CAP_out_thermostat_number");
inline constexpr FieldRow humiditySensor = BitsRow(KYR_FIELD(OutputRecord, sensorsA), 3, 3, 0, 7, 0, "CAP_out_sensor_number");
// Sensors 1-8, sensor 8 stored as 0.
inline constexpr FieldRow co2Sensor = BitsRow(KYR_FIELD(OutputRecord, sensorsB), 0, 3, 0, 7, 0, "CAP_out_sensor_number");
inline constexpr FieldRow hydrocarbonSensor = BitsRow(KYR_FIELD(OutputRecord, sensorsB), 3, 3, 0, 7, 0, "CAP_out_sensor_number");
inline constexpr FieldRow controlLogic = BitsRow(KYR_FIELD(OutputRecord, sensorsB), 6, 2, 0, 3, 0, "CAP_out_control_logic");
inline constexpr FieldRow timers = MaskRow(KYR_FIELD(OutputRecord, timers), 0, 4, 0, "CAP_out_timers");
inline constexpr FieldRow onTime = NumberRow(KYR_FIELD(OutputRecord, onTime), 0, MaxOnTime, 360, "CAP_out_on_time");
inline constexpr FieldRow alarmDelay = NumberRow(KYR_FIELD(OutputRecord, alarmDelay), 0, 65535, 0, "CAP_out_alarm_delay");
inline constexpr FieldRow smsOn = TextRow(KYR_FIELD(OutputRecord, smsOn), OutputSmsWidth, "CAP_out_sms_on");
inline constexpr FieldRow smsOff = TextRow(KYR_FIELD(OutputRecord, smsOff), OutputSmsWidth, "CAP_out_sms_off");
inline constexpr FieldRow dtmfOn = TextRow(KYR_FIELD(OutputRecord, dtmfOn), OutputDtmfWidth, "CAP_out_dtmf_on");
inline constexpr FieldRow dtmfOff = TextRow(KYR_FIELD(OutputRecord, dtmfOff), OutputDtmfWidth, "CAP_out_dtmf_off");
inline constexpr FieldRow zone1 = FlagRow(KYR_ELEMENT(OutputRecord, zones, 0), 1, "CAP_in_zone");
inline constexpr FieldRow zone2 = FlagRow(KYR_ELEMENT(OutputRecord, zones, 1), 0, "CAP_in_zone");
inline constexpr FieldRow zone3 = FlagRow(KYR_ELEMENT(OutputRecord, zones, 2), 0, "CAP_in_zone");
inline constexpr FieldRow zone4 = FlagRow(KYR_ELEMENT(OutputRecord, zones, 3), 0, "CAP_in_zone");
inline constexpr FieldRow zones[] = {zone1, zone2, zone3, zone4};
inline constexpr FieldRow nfcRelays = MaskRow(KYR_FIELD(OutputRecord, nfc), 0, 4, 0, "CAP_out_nfc_relay");
inline constexpr FieldRow nfcButtons = MaskRow(KYR_FIELD(OutputRecord, nfc), 4, 4, 0, "CAP_out_nfc_button");
// Phones 1-8 and "any number"; the word is rebuilt from the nine items.
inline constexpr FieldRow clipNumbers = MaskRow(KYR_FIELD(OutputRecord, clipNumbers), 0, 16, 0, "CAP_out_clip");
// Inputs 33-64 cannot be chosen in the list; their bits are kept as loaded.
inline constexpr FieldRow controlInputs = MaskRow(KYR_FIELD(OutputRecord, controlInputs), 0, 64, 0, "CAP_out_control_inputs");
inline constexpr FieldRow all[] = {
    name, pulsing, burglaryAlarm, nightAlarm, fullArmIndicator, nightArmIndicator, entryTime, exitTime, armPulses,
    tamperAlarm, sms, smsNeedsCode, clip, dtmf, mobileApp, keyfobs, thermostats, controlInputsOn, alwaysZero,
    smokePower, logicProcessor, commonFailure, noAcPower, noInternet, gsmJamming, humidity, shutterModule, co2,
    hydrocarbons, smokeAlarm, panicAlarm, polarity, mode, keyfobButton, thermostatMode, humidityThreshold,
    co2Threshold, hydrocarbonThreshold, thermostatNumber, humiditySensor, co2Sensor, hydrocarbonSensor, controlLogic,
    timers, onTime, alarmDelay, smsOn, smsOff, dtmfOn, dtmfOff, zone1, zone2, zone3, zone4, nfcRelays, nfcButtons,
    clipNumbers, controlInputs};
} // namespace output_rows

// Defaults: all zero, the name "Wyjscie " and the number, then the rows' defaults (NO and
// MONO, 360 s, zone 1).
void ResetOutput(int n, OutputRecord& record);

} // namespace kyr
