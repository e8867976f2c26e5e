#pragma once
// Records of the touch panels: the settings of each of the four touch panels ("M_QVD1" ..
// "M_QVD4"), the name tables the panels show ("M_TLAB", built from the other records on
// every build and never loaded) and the screens of each panel (the screens block kept
// beside the settings image: four screen sets of 72 widgets).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "image/field_rows.h"
#include "image/rgb.h"
#include "image/record_bytes.h"

namespace kyr {

struct SettingsRecords;
struct ModuleConfigTable;

constexpr int TouchPanelCount = 4;
constexpr int PanelThermostatCount = 8;
constexpr int SaverSensorCount = 8;
constexpr int SaverSensorKinds = 6;          // "Brak", temperature, humidity, CO2, TVOC, dust
constexpr int MaxLoudAlarmTime = 60000;      // s, in steps of 10
constexpr int MaxSaverDelay = 240;           // min, in steps of 5
// Byte 4 of a thermostat entry: 40 + the panel whose relay drives the thermostat.
constexpr int RelayLinkBase = 40;

#pragma pack(push, 1)
// One thermostat as a touch panel shows it, refreshed from the thermostat record.
struct PanelThermostatEntry {
    uint8_t active;        // bit 0 of the thermostat's flags 1
    uint8_t showMinMax;    // bit 5 of its flags 2
    uint8_t insideSensor;  // low nibble of its sensor byte
    uint8_t outsideSensor; // high nibble
    uint8_t relayPanel;    // 40 + n when touch panel n drives its relay, else 0
};

struct PanelSettings : RecordBytesAccess<PanelSettings> {
    uint16_t loudAlarmTime;      // s, 0-60000 in steps of 10
    uint8_t exitTimeSignal;      // 2
    uint8_t entryTimeSignal;
    uint8_t keyBeep;
    uint8_t wrongCodesTamper;    // 5: mirrored in bit n of GeneralOptions::panelTamperCopies
    uint8_t housingTamper;
    uint8_t backlightOnEntry;
    uint8_t randomKeypad;
    uint8_t askBlockViolated;
    uint8_t outputsNeedCode;     // 10
    uint8_t relayNeedsCode;      // 11: not edited, kept as loaded
    uint8_t blockingNeedsCode;   // 12
    uint8_t troublesNeedCode;
    uint8_t silentTroubles;
    uint8_t saverExitNeedsCode;
    uint8_t sdCardLog;
    uint8_t showMessages;        // 17
    uint8_t zoneStatus;          // bits 0-3: zones 1-4
    uint8_t zoneTimes;           // bits 0-3: entry/exit times of zones 1-4
    uint8_t saverType58[4];      // screen-saver sensors 5-8: kind (seven-inch panels only)
    uint64_t gongInputs;         // 24: bit n = input n+1
    uint64_t backlightInputs;    // 32
    uint8_t unused40[4];
    uint8_t powerlineOutput;     // 44: copy of byte 7 of module slot 7
    uint8_t relayThermostat;     // 45: 0 none, 1-8 thermostat 1-8
    uint8_t unused46[2];
    PanelThermostatEntry thermostat[PanelThermostatCount];   // 48
    uint8_t saverType14[4];      // 88: screen-saver sensors 1-4: kind
    uint8_t saverNumber14[4];    // 92: their numbers, 1-8
    uint8_t controlHardware;     // 96: the control panel's hardware version in tenths
    uint8_t controlFirmware;     // 97: its firmware version
    uint8_t chartInterval;       // 98: minutes, 1-60 (the chart widget of the screen editor)
    uint8_t saverDelay;          // 99: min, 0-240 in steps of 5
    uint8_t saverNumber58[4];    // 100
    uint8_t unused104[4];
};

constexpr int LabelWidth = 21;   // 20 bytes of text and a terminator

// "M_TLAB": the names the touch panels show.
struct PanelLabelTables : RecordBytesAccess<PanelLabelTables> {
    uint8_t inputs[64][LabelWidth];        // 0
    uint8_t outputs[40][LabelWidth];       // 1344
    uint8_t fixedTexts[8][LabelWidth];     // 2184
    uint8_t zones[4][LabelWidth];          // 2352
    uint8_t analogName[LabelWidth];        // 2436
    uint8_t analogUnit[5];                 // 2457: at most 4 bytes and a terminator
    uint8_t thermostats[8][LabelWidth];    // 2462
    uint8_t tempSensors[8][LabelWidth];    // 2630
    uint8_t humiditySensors[8][LabelWidth];// 2798
    uint8_t co2Sensors[8][LabelWidth];     // 2966
    uint8_t tvocSensors[8][LabelWidth];    // 3134
    uint8_t unused3302[105];
    uint8_t shutters[32][LabelWidth];      // 3407
    uint8_t unused4079[31];
};
#pragma pack(pop)

static_assert(sizeof(PanelThermostatEntry) == 5);
static_assert(sizeof(PanelSettings) == 108);
static_assert(offsetof(PanelSettings, zoneStatus) == 18);
static_assert(offsetof(PanelSettings, saverType58) == 20);
static_assert(offsetof(PanelSettings, gongInputs) == 24);
static_assert(offsetof(PanelSettings, backlightInputs) == 32);
static_assert(offsetof(PanelSettings, powerlineOutput) == 44);
static_assert(offsetof(PanelSettings, relayThermostat) == 45);
static_assert(offsetof(PanelSettings, thermostat) == 48);
static_assert(offsetof(PanelSettings, saverType14) == 88);
static_assert(offsetof(PanelSettings, saverNumber14) == 92);
static_assert(offsetof(PanelSettings, controlHardware) == 96);
static_assert(offsetof(PanelSettings, saverDelay) == 99);
static_assert(offsetof(PanelSettings, saverNumber58) == 100);
static_assert(sizeof(PanelLabelTables) == 4110);
static_assert(offsetof(PanelLabelTables, outputs) == 1344);
static_assert(offsetof(PanelLabelTables, fixedTexts) == 2184);
static_assert(offsetof(PanelLabelTables, zones) == 2352);
static_assert(offsetof(PanelLabelTables, analogName) == 2436);
static_assert(offsetof(PanelLabelTables, analogUnit) == 2457);
static_assert(offsetof(PanelLabelTables, thermostats) == 2462);
static_assert(offsetof(PanelLabelTables, tempSensors) == 2630);
static_assert(offsetof(PanelLabelTables, humiditySensors) == 2798);
static_assert(offsetof(PanelLabelTables, co2Sensors) == 2966);
static_assert(offsetof(PanelLabelTables, tvocSensors) == 3134);
static_assert(offsetof(PanelLabelTables, shutters) == 3407);

// The field rows of a touch panel's settings. The option grid's rows 2-16 are the flags
// in `options`, in the grid's order.
namespace panel_rows {
inline constexpr FieldRow loudAlarmTime =
    NumberRow(KYR_FIELD(PanelSettings, loudAlarmTime), 0, MaxLoudAlarmTime, 0, "IDS_TOUCH_LOUD_ALARM").stepping(10).copied();
inline constexpr FieldRow exitTimeSignal = FlagRow(KYR_FIELD(PanelSettings, exitTimeSignal), 1, "IDS_TOUCH_EXIT_SIGNAL").copied();
inline constexpr FieldRow entryTimeSignal = FlagRow(KYR_FIELD(PanelSettings, entryTimeSignal), 1, "IDS_TOUCH_ENTRY_SIGNAL").copied();
inline constexpr FieldRow keyBeep = FlagRow(KYR_FIELD(PanelSettings, keyBeep), 1, "IDS_TOUCH_KEY_BEEP").copied();
inline constexpr FieldRow wrongCodesTamper = FlagRow(KYR_FIELD(PanelSettings, wrongCodesTamper), 0, "IDS_TOUCH_WRONG_CODES").copied();
inline constexpr FieldRow housingTamper = FlagRow(KYR_FIELD(PanelSettings, housingTamper), 1, "IDS_TOUCH_HOUSING_TAMPER").copied();
inline constexpr FieldRow backlightOnEntry = FlagRow(KYR_FIELD(PanelSettings, backlightOnEntry), 0, "IDS_TOUCH_BACKLIGHT_ENTRY").copied();
inline constexpr FieldRow randomKeypad = FlagRow(KYR_FIELD(PanelSettings, randomKeypad), 0, "IDS_TOUCH_RANDOM_KEYS").copied();
inline constexpr FieldRow askBlockViolated = FlagRow(KYR_FIELD(PanelSettings, askBlockViolated), 1, "IDS_TOUCH_ASK_BLOCK").copied();
inline constexpr FieldRow outputsNeedCode = FlagRow(KYR_FIELD(PanelSettings, outputsNeedCode), 0, "IDS_TOUCH_OUTPUTS_CODE").copied();
inline constexpr FieldRow blockingNeedsCode = FlagRow(KYR_FIELD(PanelSettings, blockingNeedsCode), 0, "IDS_TOUCH_BLOCKING_CODE").copied();
inline constexpr FieldRow troublesNeedCode = FlagRow(KYR_FIELD(PanelSettings, troublesNeedCode), 0, "IDS_TOUCH_TROUBLES_CODE").copied();
inline constexpr FieldRow silentTroubles = FlagRow(KYR_FIELD(PanelSettings, silentTroubles), 0, "IDS_TOUCH_SILENT_TROUBLES").copied();
inline constexpr FieldRow saverExitNeedsCode = FlagRow(KYR_FIELD(PanelSettings, saverExitNeedsCode), 0, "IDS_TOUCH_SAVER_CODE").copied();
inline constexpr FieldRow sdCardLog = FlagRow(KYR_FIELD(PanelSettings, sdCardLog), 0, "IDS_TOUCH_SD_LOG").copied();
inline constexpr FieldRow showMessages = FlagRow(KYR_FIELD(PanelSettings, showMessages), 0, "IDS_TOUCH_MESSAGES").copied();
inline constexpr FieldRow saverDelay =
    NumberRow(KYR_FIELD(PanelSettings, saverDelay), 0, MaxSaverDelay, 10, "IDS_TOUCH_SAVER_DELAY").stepping(5).copied();
inline constexpr FieldRow relayThermostat = NumberRow(KYR_FIELD(PanelSettings, relayThermostat), 0, 8, 0, "IDS_TOUCH_RELAY").copied();
// The per-panel defaults of these two are written by ResetPanelSettings.
inline constexpr FieldRow zoneStatus = MaskRow(KYR_FIELD(PanelSettings, zoneStatus), 0, 4, 0, "IDS_TOUCH_ZONE_STATUS").copied().withoutDefault();
inline constexpr FieldRow zoneTimes = MaskRow(KYR_FIELD(PanelSettings, zoneTimes), 0, 4, 0, "IDS_TOUCH_ZONE_TIMES").copied().withoutDefault();
inline constexpr FieldRow gongInputs = MaskRow(KYR_FIELD(PanelSettings, gongInputs), 0, 64, 0, "IDS_TOUCH_GONG").copied();
inline constexpr FieldRow backlightInputs = MaskRow(KYR_FIELD(PanelSettings, backlightInputs), 0, 64, 0, "IDS_TOUCH_BACKLIGHT").copied();
inline constexpr FieldRow chartInterval = NumberRow(KYR_FIELD(PanelSettings, chartInterval), 0, 60, 0, "IDS_TOUCH_CHART_INTERVAL").copied();

// The screen-saver sensor k (0-7): its kind and its number (1-8; 0 as a new configuration
// leaves it).
constexpr Field SaverTypeField(int k) {
    return k < 4 ? Field{offsetof(PanelSettings, saverType14) + std::size_t(k), 1}
                 : Field{offsetof(PanelSettings, saverType58) + std::size_t(k - 4), 1};
}
constexpr Field SaverNumberField(int k) {
    return k < 4 ? Field{offsetof(PanelSettings, saverNumber14) + std::size_t(k), 1}
                 : Field{offsetof(PanelSettings, saverNumber58) + std::size_t(k - 4), 1};
}
inline constexpr FieldRow saverTypes[SaverSensorCount] = {
    NumberRow(SaverTypeField(0), 0, 5, 0, "IDS_TOUCH_SAVER_KIND").copied(), NumberRow(SaverTypeField(1), 0, 5, 0, "IDS_TOUCH_SAVER_KIND").copied(),
    NumberRow(SaverTypeField(2), 0, 5, 0, "IDS_TOUCH_SAVER_KIND").copied(), NumberRow(SaverTypeField(3), 0, 5, 0, "IDS_TOUCH_SAVER_KIND").copied(),
    NumberRow(SaverTypeField(4), 0, 5, 0, "IDS_TOUCH_SAVER_KIND").copied(), NumberRow(SaverTypeField(5), 0, 5, 0, "IDS_TOUCH_SAVER_KIND").copied(),
    NumberRow(SaverTypeField(6), 0, 5, 0, "IDS_TOUCH_SAVER_KIND").copied(), NumberRow(SaverTypeField(7), 0, 5, 0, "IDS_TOUCH_SAVER_KIND").copied(),
};
inline constexpr FieldRow saverNumbers[SaverSensorCount] = {
    NumberRow(SaverNumberField(0), 0, 8, 0, "IDS_TOUCH_SAVER_NUMBER").copied(), NumberRow(SaverNumberField(1), 0, 8, 0, "IDS_TOUCH_SAVER_NUMBER").copied(),
    NumberRow(SaverNumberField(2), 0, 8, 0, "IDS_TOUCH_SAVER_NUMBER").copied(), NumberRow(SaverNumberField(3), 0, 8, 0, "IDS_TOUCH_SAVER_NUMBER").copied(),
    NumberRow(SaverNumberField(4), 0, 8, 0, "IDS_TOUCH_SAVER_NUMBER").copied(), NumberRow(SaverNumberField(5), 0, 8, 0, "IDS_TOUCH_SAVER_NUMBER").copied(),
    NumberRow(SaverNumberField(6), 0, 8, 0, "IDS_TOUCH_SAVER_NUMBER").copied(), NumberRow(SaverNumberField(7), 0, 8, 0, "IDS_TOUCH_SAVER_NUMBER").copied(),
};

// Rows 2-16 of the option grid, in order (bytes 2-10 and 12-17).
inline constexpr FieldRow options[] = {
    exitTimeSignal, entryTimeSignal, keyBeep, wrongCodesTamper, housingTamper, backlightOnEntry, randomKeypad,
    askBlockViolated, outputsNeedCode, blockingNeedsCode, troublesNeedCode, silentTroubles, saverExitNeedsCode,
    sdCardLog, showMessages,
};

inline constexpr FieldRow all[] = {
    loudAlarmTime, exitTimeSignal, entryTimeSignal, keyBeep, wrongCodesTamper, housingTamper, backlightOnEntry,
    randomKeypad, askBlockViolated, outputsNeedCode, blockingNeedsCode, troublesNeedCode, silentTroubles,
    saverExitNeedsCode, sdCardLog, showMessages, zoneStatus, zoneTimes, gongInputs, backlightInputs, relayThermostat,
    chartInterval, saverDelay,
    saverTypes[0], saverTypes[1], saverTypes[2], saverTypes[3], saverTypes[4], saverTypes[5], saverTypes[6], saverTypes[7],
    saverNumbers[0], saverNumbers[1], saverNumbers[2], saverNumbers[3], saverNumbers[4], saverNumbers[5], saverNumbers[6],
    saverNumbers[7],
};
} // namespace panel_rows

// Touch panel n's record (n 0-3).
PanelSettings& PanelSettingsOf(SettingsRecords& r, int n);
const PanelSettings& PanelSettingsOf(const SettingsRecords& r, int n);

// The defaults of touch panel n: zeroes, then the rows' defaults; panel 1 shows zone 1's
// state and times, panel 2 zone 2's, panels 3 and 4 none.
void ResetPanelSettings(PanelSettings& p, int n);
// All four records, and an empty label table (built from the names by the next build).
void ResetAllPanelSettings(SettingsRecords& r);

// The relay link of panel n: byte 4 of every thermostat entry from the panel's own byte
// 45 (40 + n on the entry of the thermostat it drives, 0 on the others). A byte 45
// outside 0-8 links nothing.
void ApplyRelayLink(PanelSettings& p, int n);

// GridToLCDLabels without the page: the label table from the names of inputs, outputs,
// zones, the analog input, thermostats, sensors and shutters, and bytes 0-4 of the
// thermostat entries of all four panels (each panel's relay link from its own byte 45).
void BuildPanelLabelTables(SettingsRecords& r);

// Whether slot n (0-3) holds a zone keypad as the module table says.
bool IsZoneKeypadSlot(const ModuleConfigTable& table, int n);

// RGB565: red in bits 11-15, green in 5-10, blue in 0-4.
Rgb Rgb565ToColor(uint16_t c);
uint16_t ColorToRgb565(const Rgb& c);

} // namespace kyr
