#pragma once
// What the online grids show for the values of one status poll: pictures, texts and
// counts, as pure functions of the records. Every value that comes from the panel is
// checked before it indexes a table; a value no table knows is shown as its number.
#include <array>
#include <cstdint>

#include <QString>
#include <QStringList>

#include "image/line_values.h"
#include "protocol/online_status.h"

namespace kyr {

// The state pictures of the online grids (20 x 20 each).
enum class StateImage : int {
    Normal = 0,       // green ball: normal, off
    Active = 1,       // red ball: violated, on, connected
    Inactive = 2,     // grey ball: blocked, inactive
    Tamper = 3,       // orange ball
    Warning = 4,      // yellow warning sign: failure, second state
    AlarmMemory = 5,  // bell
    UpArrow = 6,
    DownArrow = 7,
    None = -1,        // no picture
};
constexpr int StateImageCount = 8;

// Fills a text of the table with its arguments in the order of its placeholders (%i, %u,
// %d, %s; %% is a percent sign). A placeholder without an argument stays as it is; the
// arguments never act as a format.
QString FillPlaceholders(const QString& format, const QStringList& args);

// A picture and its caption (the current input and output, timers, thermostat).
struct ImageText {
    StateImage image = StateImage::None;
    QString text;
    bool operator==(const ImageText&) const = default;
};

// Input n (0-63): blocked before tamper before failure before violated.
StateImage InputStateImage(const OnlineStateMasks& masks, int input);
bool InputHasAlarmMemory(const OnlineStateMasks& masks, int input);
// Output m (0-39 of the grid; 0-63 accepted): second state before on.
StateImage OutputStateImage(const OnlineStateMasks& masks, int output);
// The inputs window's value column: "Awaria" for an input in failure, else the line value.
QString InputValueText(const OnlineStateMasks& masks, const LineValues& values, int input);
// The inputs page's current input: picture and word.
ImageText CurrentInputState(const OnlineStateMasks& masks, int input);
// ... and its line text ("awaria" or the line value).
QString CurrentInputLineText(const OnlineStateMasks& masks, const LineValues& values, int input);
ImageText CurrentOutputState(const OnlineStateMasks& masks, int output);

// Bars of the modem's signal for a CSQ value: 0-5.
int SignalBars(int csq);
// The modem grid's signal row: "4, 25 dbm"; empty while not logged in.
QString SignalText(const SystemStatus& s);

// Modem grid: the status row and the activity row.
QString ModemStatusText(uint8_t modemBits);
QString ModemActivityText(const SystemStatus& s);

// Panel grid: the clock row ("2026-12-17 08:30:00" or "Czas nieustawiony").
QString ClockText(const SystemStatus& s);

// Partition p (0-3): its state text.
QString PartitionStateText(const SystemStatus& s, int partition);

// WiFi/LAN grid.
QString IpAddressText(const std::array<uint8_t, 4>& ip);   // "Brak" for 0.0.0.0
QString MacText(const MacAddress& mac);
QString WifiModeText(int mode);                            // empty for a mode outside 0-2

// Remote links grid: bridge, mobile application through the bridge, local mobile
// applications (count), monitoring station, MQTT broker.
QStringList RemoteConnectionTexts(const SystemStatus& s);

// NFC tag event of SystemStatus byte 169.
struct NfcTagEvent {
    enum class Kind { None, AlreadyProgrammed, Assigned, Deleted };
    Kind kind = Kind::None;
    int user = 0;     // 1-32; 0: the master code
    bool operator==(const NfcTagEvent&) const = default;
};
NfcTagEvent DecodeNfcTagEvent(uint8_t value);
// Empty for Kind::None.
QString NfcTagEventText(const NfcTagEvent& event);

// An NFC card read: "hh:mm:ss 0123456789ABCDEF użytkownik 5" (`time` already formatted).
QString NfcCardLine(const NfcCardRecord& card, const QString& time);

// Timers and thermostat.
ImageText PanelTimerState(const AuxiliaryStatus& aux, int timer);
// thermostat 0-7; `active` is the record's own option bit.
ImageText ThermostatState(uint8_t mask, int thermostat, bool active);

// Environment sensor rows.
struct EnvSensorRow {
    bool present = false;       // false: the row is cleared
    QString value;              // empty when the sensor has no value
    QString state;              // "ok", "brak czujnika", "Problem z zasilaniem"
    bool fault = false;         // the state names a fault (no sensor, supply problem)
    std::array<StateImage, 3> alarms{StateImage::None, StateImage::None, StateImage::None};   // (a), (b), gradient
};
enum class EnvKind { Temperature, Humidity, Co2, Tvoc };
EnvSensorRow EnvSensorRowOf(const EnvSensorReadings& r, EnvKind kind, int sensor);

// Module grids.
bool IsExpanderSlot(int slot);                        // input and output expanders, slots 8-17
QString ModuleFaultText(const ModuleRecord& module);  // the joined fault texts, or empty
QString VersionText(int tenths);                      // one decimal
QString TenthsText(int tenths);                       // a voltage in tenths, one decimal
QString PowerSupplyStateText(int code);
QString KeyfobEventText(int code);                    // empty for 0
QString KeyfobSupplyText(const KeyfobReceiverStatus& k);
// The keyfob battery row; empty while no keyfob has been heard (the row keeps its text).
QString KeyfobBatteryText(const KeyfobReceiverStatus& k);
// A touch panel's line: "przerwa" above 10000 mV, else the line value text.
QString TouchPanelLineText(uint16_t millivolts);
// Rows 3-7 of an environment sensor module (byte 27 of its slot): sensor kind, then the
// temperature, humidity, CO2 and TVOC sensors.
QStringList EnvModuleRows(uint8_t flags);
// A PLC node's output picture (255: none fitted, shown orange); a number no picture has is
// shown as text beside no picture.
ImageText PlcNodeOutput(const IoNodeStatus& node);
QString PlcInputEventText(const IoNodeStatus& node);
// The cells of a node's row in a PLC node grid, columns 1-9 (column 8, the local-control
// box, is left to the grid), with the pictures of the output and input event columns. An
// empty place shows "Brak" in column 1 and nothing else.
struct PlcNodeCells {
    std::array<QString, 10> text;
    StateImage output = StateImage::None, input = StateImage::None;
};
PlcNodeCells PlcNodeRowCells(const IoNodeStatus& node);

// Shutter rows: the fault index of a shutter-module channel (0-9, see the texts) and the
// state of a radio shutter controller.
int ShutterFaultIndex(const ShutterStatus& s);
QString ShutterFaultText(int index);
QString RadioShutterStateText(int code);
// The picture of a shutter row for a module channel (`moduleChannel`) or a radio controller.
StateImage ShutterImage(const ShutterStatus& s, bool moduleChannel);
// The online cells of one row of the shutters page's grid ("I[mA]", "Pos[%]", "Stan") for
// the row's driver (index of the driver list: 0 none, 1 panel output, 2-5 shutter module
// 1-4, 6 radio controller; any other has no online values).
struct ShutterOnlineCells {
    bool shown = false;        // false: the row's online cells (and "Toff") are emptied
    QString current;           // motor current in mA; empty for a radio controller
    int progress = -1;         // the position as a bar, 0-100; -1: no bar
    QString position;          // the position cell's text where there is no bar
    QString state;
    StateImage image = StateImage::None;
    bool operator==(const ShutterOnlineCells&) const = default;
};
ShutterOnlineCells ShutterOnlineRow(int driver, const ShutterStatus& s);

// The modem's cell-information answer made readable (2G and LTE forms). `timeText` is the
// local date and time; every received character is kept.
QString FormatCellInfo(const QByteArray& answer, const QString& timeText);
QString FormatLteCellInfo(const QByteArray& answer, const QString& timeText);
QString StrReplaceAll(QString text, const QString& old, const QString& replacement);

} // namespace kyr
