#pragma once
// The screens of the touch panels: the screens block (15552 bytes, kept beside the
// settings image) holds one screen set of 72 widgets per touch panel. The smaller panel
// uses the first 60 (4 screens of 5 x 3 tiles), the seven-inch panel all 72 (3 screens of
// 6 x 4).
//
// The widget types are one table: type -> name -> property page; every property page
// names the parameter bytes it edits as field rows, so the touch-panel editor and the
// mobile-screens window build their pages from the same declaration.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <QString>

#include "image/field_rows.h"
#include "image/record_bytes.h"

namespace kyr {

constexpr int PanelWidgetSize = 54;
constexpr int ScreenSetWidgets = 72;
constexpr int SmallPanelWidgets = 60;
constexpr int ScreenSetBytes = ScreenSetWidgets * PanelWidgetSize;            // 3888
constexpr int SmallScreenSetBytes = SmallPanelWidgets * PanelWidgetSize;      // 3240
constexpr int ScreensBlockBytes = 4 * ScreenSetBytes;                         // 15552
constexpr int WidgetsPerScreen = 15;        // byte 6 = index / 15 for both kinds
constexpr int SmallPanelMaxType = 67;
constexpr int LargePanelMaxType = 88;
constexpr int PanelWidgetTypeCount = 89;
constexpr int WidgetCaptionBytes = 29;      // whole UTF-8 characters, then the terminator
constexpr int ScreenUploadLimit = 6000;     // compressed screens of one panel

#pragma pack(push, 1)
struct PanelWidget : RecordBytesAccess<PanelWidget> {
    uint8_t type;            // index of the type table, 0 empty
    uint8_t zero1;
    uint16_t xOrColour;      // smaller panel: x position; seven-inch: background colour, RGB565
    uint8_t yOrOpacity;      // smaller panel: y position (low byte); seven-inch: opacity 0-255
    uint8_t yHighOrLook;     // smaller panel: y position (high byte); seven-inch: bit 0 underline
    uint8_t screen;          // index / 15
    uint8_t caption[31];     // UTF-8, at most 29 bytes, zero-terminated
    uint8_t parameters[16];  // 38-53: by type; bytes a type does not use are 0
};

struct ScreenSet : RecordBytesAccess<ScreenSet> {
    PanelWidget widget[ScreenSetWidgets];
};
#pragma pack(pop)

static_assert(sizeof(PanelWidget) == PanelWidgetSize);
static_assert(offsetof(PanelWidget, xOrColour) == 2);
static_assert(offsetof(PanelWidget, yOrOpacity) == 4);
static_assert(offsetof(PanelWidget, screen) == 6);
static_assert(offsetof(PanelWidget, caption) == 7);
static_assert(offsetof(PanelWidget, parameters) == 38);
static_assert(sizeof(ScreenSet) == ScreenSetBytes);

// The property pages of the editor; each type has one.
enum class WidgetPage : uint8_t {
    Empty, EmptyConfig, Arm, Disarm, OutputList, Input, TempGraph, InputList, Plan, Thermostat, Lock, Analog,
    GroupOn, GroupOff, Humidity, Fan, Room, Outs, Count
};

struct PanelWidgetType {
    const char* nameKey;   // text identifier of its name
    WidgetPage page;
};
// The type table, index = type byte (0-88).
const std::array<PanelWidgetType, PanelWidgetTypeCount>& PanelWidgetTypes();
// The page of a type; Empty for a type outside the table.
WidgetPage PageOfPanelWidgetType(int type);
// The name in the active language; empty outside the table.
QString PanelWidgetTypeName(int type);
// Highest type a panel kind accepts (0 smaller, other seven-inch).
inline int MaxTypeOfPanelKind(int kind) { return kind == 0 ? SmallPanelMaxType : LargePanelMaxType; }
inline int WidgetCountOfPanelKind(int kind) { return kind == 0 ? SmallPanelWidgets : ScreenSetWidgets; }
inline int ScreenSetBytesOfPanelKind(int kind) { return kind == 0 ? SmallScreenSetBytes : ScreenSetBytes; }

// The parameter bytes of every property page, as rows of the 54-byte widget record.
namespace widget_rows {
constexpr Field P(std::size_t offset, std::size_t size = 1) { return Field{offset, size}; }
// Arming (types 1, 2) and disarming (3).
inline constexpr FieldRow armZones = MaskRow(P(38), 0, 4, 1, "IDS_TOUCH_W_ZONES");
inline constexpr FieldRow armZoneScreen = BitRow(P(38), 4, 0, "IDS_TOUCH_W_ZONE_SCREEN");
inline constexpr FieldRow armCode = FlagRow(P(39), 0, "IDS_TOUCH_W_CODE");
// Output list (4), input list (7).
inline constexpr FieldRow outputList = MaskRow(P(38, 8), 0, 40, 0, "IDS_TOUCH_W_OUTPUTS");
inline constexpr FieldRow inputList = MaskRow(P(38, 8), 0, 64, 0, "IDS_TOUCH_W_INPUTS");
inline constexpr FieldRow inputMatrix = FlagRow(P(46), 0, "IDS_TOUCH_W_MATRIX");
// Input (5).
inline constexpr FieldRow inputNumber = NumberRow(P(38), 1, 64, 1, "IDS_TOUCH_W_INPUT");
inline constexpr FieldRow inputLocks = FlagRow(P(39), 0, "IDS_TOUCH_W_INPUT_LOCKS");
inline constexpr FieldRow inputIcon = NumberRow(P(40), 0, 255, 0, "IDS_TOUCH_W_ICON");
// Temperature chart (6): sensors shown, bit k = sensor k+1.
inline constexpr FieldRow chartSensors = MaskRow(P(38), 0, 8, 0, "IDS_TOUCH_W_SENSORS");
// Plan (8).
inline constexpr FieldRow plan = NumberRow(P(38), 0, 3, 0, "IDS_TOUCH_W_PLAN");
// Thermostat (9).
inline constexpr FieldRow thermostatKind = NumberRow(P(38), 0, 2, 0, "IDS_TOUCH_W_THERMO_KIND");
inline constexpr FieldRow thermostatNumber = NumberRow(P(39), 0, 7, 0, "IDS_TOUCH_W_THERMOSTAT");
// Input blocking (12).
inline constexpr FieldRow lockGroup = FlagRow(P(38), 0, "IDS_TOUCH_W_LOCK_GROUP");
inline constexpr FieldRow lockConfirm = FlagRow(P(39), 0, "IDS_TOUCH_W_LOCK_CONFIRM");
inline constexpr FieldRow lockInputs = MaskRow(P(40, 8), 0, 64, 0, "IDS_TOUCH_W_INPUTS");
inline constexpr FieldRow lockCode = FlagRow(P(48), 0, "IDS_TOUCH_W_LOCK_CODE");
// Analog input (15), seven-inch panels: the scale as two floats.
inline constexpr Field analogMinimum = P(38, 4);
inline constexpr Field analogMaximum = P(42, 4);
// Output groups on (24) and off (25).
inline constexpr FieldRow groupCode = FlagRow(P(38), 0, "IDS_TOUCH_W_CODE");
inline constexpr FieldRow groupOutputs = MaskRow(P(39, 8), 0, 40, 0, "IDS_TOUCH_W_OUTPUTS");
// Humidity, temperature, CO2, TVOC values (26, 43, 44, 45).
inline constexpr FieldRow valueDisplay = NumberRow(P(38), 0, 1, 0, "IDS_TOUCH_W_DISPLAY");
inline constexpr FieldRow valueSensors = MaskRow(P(39), 0, 8, 0, "IDS_TOUCH_W_SENSORS");
inline constexpr FieldRow valueSensor = NumberRow(P(40), 0, 7, 0, "IDS_TOUCH_W_SENSOR");
inline constexpr FieldRow valueIcon = NumberRow(P(41), 0, 3, 0, "IDS_TOUCH_W_ICON");
// Fan (70).
inline constexpr FieldRow fanLevels = NumberRow(P(38), 2, 4, 2, "IDS_TOUCH_W_FAN_LEVELS");
constexpr Field FanOutput(int level) { return P(39 + std::size_t(level)); }   // 1-40
// Room (74-86): inputs, icons, outputs, sensors, thermostat and shutters; 0 none.
constexpr Field RoomField(int k) { return P(38 + std::size_t(k)); }              // k 0-13
inline constexpr int RoomFieldCount = 14;
// Output, shutter or macro control (the "outs" page).
inline constexpr FieldRow outsFunction = NumberRow(P(42), 0, 2, 0, "IDS_TOUCH_W_FUNCTION");
inline constexpr FieldRow outOutput = NumberRow(P(38), 1, 70, 1, "IDS_TOUCH_W_OUTPUT");
inline constexpr FieldRow outCode = FlagRow(P(39), 0, "IDS_TOUCH_W_OUT_CODE");
inline constexpr FieldRow outShowInput = FlagRow(P(40), 0, "IDS_TOUCH_W_SHOW_INPUT");
inline constexpr FieldRow outInput = NumberRow(P(41), 1, 64, 1, "IDS_TOUCH_W_INPUT");
inline constexpr FieldRow outPlcPower = FlagRow(P(43), 0, "IDS_TOUCH_W_PLC");
inline constexpr FieldRow shutterControl = NumberRow(P(43), 0, 3, 0, "IDS_TOUCH_W_SHUTTER_CONTROL");
inline constexpr FieldRow shutterNumber = NumberRow(P(44), 0, 31, 0, "IDS_TOUCH_W_SHUTTER");
inline constexpr FieldRow shutterAction = NumberRow(P(45), 2, 7, 3, "IDS_TOUCH_W_ACTION");
inline constexpr FieldRow shutterShowMove = FlagRow(P(39), 0, "IDS_TOUCH_W_SHOW_MOVE");
inline constexpr FieldRow shutterScreenMask = MaskRow(P(38, 4), 0, 32, 0, "IDS_TOUCH_W_SHUTTERS");
inline constexpr FieldRow shutterPresets = FlagRow(P(44), 0, "IDS_TOUCH_W_PRESETS");
inline constexpr FieldRow macroNumber = NumberRow(P(38), 0, 3, 0, "IDS_TOUCH_W_MACRO");
inline constexpr FieldRow macroFunction = NumberRow(P(39), 0, 2, 0, "IDS_TOUCH_W_MACRO_FUNCTION");
} // namespace widget_rows

// Byte 43 of a shutter tile that shows the shutter control screen.
constexpr uint8_t ShutterScreenControl = 3;
// Shutter action codes in the order of the action list.
inline constexpr uint8_t ShutterActionCodes[] = {3, 2, 5, 6, 7};
// Output numbers a control tile can name: 1-40 the panel's outputs, 41-44 the relays of
// touch panels 1-4, 45-48 the keyfob receiver's outputs, 49-56 the markers, 70 the door
// phone's bolt.
constexpr int DoorBoltOutput = 70;
bool IsDocumentedOutput(int number);

// Screen set n (0-3) of the screens block.
std::span<uint8_t> ScreenSetOf(std::span<uint8_t> screensBlock, int n);
inline PanelWidget& WidgetOf(std::span<uint8_t> set, int index) {
    return *reinterpret_cast<PanelWidget*>(set.data() + std::size_t(index) * PanelWidgetSize);
}

// The defaults of one screen set: all zero, then widgets 0-11 get the types 1, 3, 2, 4,
// 7, 8, 10, 11, 12, 13, 14, 15 and their parameters; captions are empty.
void ResetScreenSet(std::span<uint8_t> set);

// Positions of a smaller panel's widget: x = (index mod 5) x 88 + 28, y = ((index mod 15)
// / 5) x 77 + 18.
int SmallWidgetX(int index);
int SmallWidgetY(int index);
// Bytes 2-6 of widget `index` as TilesToScreenSet writes them for a panel kind: the
// screen number for both kinds, the position on a smaller panel (a seven-inch panel's
// look stays).
void PlaceWidget(PanelWidget& w, int index, int kind);

// Captions: at most 29 bytes of whole UTF-8 characters and a terminator.
void CaptionToWidget(const QString& text, PanelWidget& w);
QString WidgetCaption(const PanelWidget& w);
// The text cut to what the caption field holds.
QString FitWidgetCaption(const QString& text);

// A screen set as it came from a file or a panel, checked: the number of widgets whose
// type the panel kind does not accept (such a widget shows as empty in the editor).
int CountUnknownWidgetTypes(std::span<const uint8_t> set, int kind);

} // namespace kyr
