#pragma once
// The mobile application's screens ("SCREEN"): 48 tiles of 51 bytes that the maker's
// application reads from the panel, and the connection text of its site data screen.
#include <cstddef>
#include <cstdint>
#include <QByteArray>
#include <QString>

#include "image/field_rows.h"
#include "image/record_bytes.h"

namespace kyr {

constexpr int MobileTileCount = 48;
constexpr int MobileTilesPerPage = 24;
constexpr int MobileWidgetTypeCount = 77;   // types 0-76
// Captions are typed, shown and stored with one width: the width the panel has always
// been sent, to which "Zatwierdź" cuts every caption. The field itself holds up to 30 bytes.
constexpr int MobileCaptionWidth = 20;
constexpr int MobileCaptionFieldWidth = 30;
constexpr int MobileOutputNumberMaximum = 70;

#pragma pack(push, 1)
struct MobileWidget : RecordBytesAccess<MobileWidget> {
    uint8_t type;            // 0-76; 0 "Brak/pusty" is an empty tile
    uint8_t x;               // the tile's place in the editor's list, pixels, 8 bits
    uint8_t y;
    uint8_t page;            // 0 first page, 1 second
    uint8_t caption[31];     // UTF-8, zero-terminated
    uint8_t parameter[16];   // by type (mobile_rows below); what a type does not use stays as it is
};

struct MobileScreens : RecordBytesAccess<MobileScreens> {
    MobileWidget tile[MobileTileCount];
};
#pragma pack(pop)

static_assert(sizeof(MobileWidget) == 51);
static_assert(offsetof(MobileWidget, caption) == 4);
static_assert(offsetof(MobileWidget, parameter) == 35);
static_assert(sizeof(MobileScreens) == 2448);

// Widget types that the property pages tell apart.
namespace MobileType {
constexpr int Empty = 0, ArmFull = 1, ArmNight = 2, Disarm = 3, OutputList = 4, Input = 5, Temperature = 6,
              InputList = 7, Thermostat = 9, AnalogInput = 14, FirstOutput = 15, LastOutput = 33,
              GroupOn = 34, GroupOff = 35, WirelessClimate = 36, AnalogThresholds = 45, Humidity = 46,
              HumidityThreshold = 47, Co2 = 48, Co2Threshold = 49, Tvoc = 50, TvocThreshold = 51,
              FirstControl = 54, LastControl = 76;
}

// The property page a type uses.
enum class MobileProperties {
    None, AnalogInput, Zones, OutputList, InputList, Input, Temperature, SensorValue, Thermostat,
    Thresholds, SensorThresholds, GroupOn, GroupOff, WirelessClimate, Control,
};
MobileProperties MobilePropertiesOf(int type);

// Function of an output or shutter control tile (byte 39).
namespace MobileControl {
constexpr int Output = 0, Shutters = 1, Macro = 2;
}

// Field rows of a tile. The parameter bytes mean different things by type, so every
// parameter row shares its bits with the rows of the other types; a new configuration
// writes them through ResetMobileScreens.
namespace mobile_rows {
constexpr Field P(int offset, int size = 1) { return Field{std::size_t(offset), std::size_t(size)}; }
constexpr FieldRow param(FieldRow r) { return r.shared().withoutDefault(); }

inline constexpr FieldRow type = NumberRow(KYR_FIELD(MobileWidget, type), 0, MobileWidgetTypeCount - 1, 0, "IDS_MOBILE_tile_type");
inline constexpr FieldRow x = NumberRow(KYR_FIELD(MobileWidget, x), 0, 255, 0, nullptr);
inline constexpr FieldRow y = NumberRow(KYR_FIELD(MobileWidget, y), 0, 255, 0, nullptr);
inline constexpr FieldRow page = FlagRow(KYR_FIELD(MobileWidget, page), 0, nullptr).withoutDefault();
inline constexpr FieldRow caption = TextRow(KYR_FIELD(MobileWidget, caption), MobileCaptionWidth, "IDS_MOBILE_tile_caption");
// Arming tiles: zones 1-4, the zone choice screen, code required.
inline constexpr FieldRow zones = param(MaskRow(P(35), 0, 4, 0, nullptr));
inline constexpr FieldRow zoneChoice = param(BitRow(P(35), 4, 0, "IDS_MOBILE_zone_choice"));
inline constexpr FieldRow zoneCode = param(BitRow(P(35), 5, 0, "IDS_MOBILE_code_required"));
// Lists: outputs 1-40 and inputs 1-64.
inline constexpr FieldRow outputList = param(MaskRow(P(35, 8), 0, 40, 0, nullptr));
inline constexpr FieldRow inputList = param(MaskRow(P(35, 8), 0, 64, 0, nullptr));
// One input.
inline constexpr FieldRow inputNumber = param(NumberRow(P(35), 1, 64, 1, "IDS_MOBILE_input_number"));
inline constexpr FieldRow inputLocks = param(FlagRow(P(36), 0, "IDS_MOBILE_input_locks"));
// Temperature, humidity, CO2 and TVOC values.
inline constexpr FieldRow display = param(NumberRow(P(35), 0, 1, 0, "IDS_MOBILE_display"));
inline constexpr FieldRow sensorsListed = param(MaskRow(P(36), 0, 8, 0, nullptr));
inline constexpr FieldRow sensorShown = param(NumberRow(P(37), 0, 7, 0, "IDS_MOBILE_sensor_number"));
inline constexpr FieldRow icon = param(NumberRow(P(38), 0, 3, 0, "IDS_MOBILE_icon"));
// Thermostat.
inline constexpr FieldRow thermostatKind = param(NumberRow(P(35), 0, 3, 0, "IDS_MOBILE_thermostat_kind"));
inline constexpr FieldRow thermostatNumber = param(NumberRow(P(36), 0, 7, 0, "IDS_MOBILE_thermostat_number"));
// Thresholds (with a sensor for humidity, CO2 and TVOC).
inline constexpr FieldRow threshold = param(NumberRow(P(35), 0, 2, 0, "IDS_MOBILE_threshold"));
inline constexpr FieldRow thresholdSensor = param(NumberRow(P(36), 0, 7, 0, "IDS_MOBILE_sensor_number"));
// Output groups switched on or off.
inline constexpr FieldRow groupCode = param(FlagRow(P(35), 0, "IDS_MOBILE_code_required"));
inline constexpr FieldRow groupOutputs = param(MaskRow(P(36, 8), 0, 40, 0, nullptr));
// Wireless temperature and humidity.
inline constexpr FieldRow wirelessTemperature = param(MaskRow(P(35), 0, 8, 0, nullptr));
inline constexpr FieldRow wirelessHumidity = param(MaskRow(P(36), 0, 8, 0, nullptr));
// Output and shutter control: the function, then its bytes.
inline constexpr FieldRow function = param(NumberRow(P(39), 0, 2, 0, "IDS_MOBILE_function"));
inline constexpr FieldRow outputNumber = param(NumberRow(P(35), 1, MobileOutputNumberMaximum, 1, "IDS_MOBILE_output_number"));
inline constexpr FieldRow outputCode = param(FlagRow(P(36), 0, "IDS_MOBILE_output_code"));
inline constexpr FieldRow outputShowsInput = param(FlagRow(P(37), 0, "IDS_MOBILE_show_input"));
inline constexpr FieldRow outputInput = param(NumberRow(P(38), 1, 64, 1, "IDS_MOBILE_input_number"));
inline constexpr FieldRow shutterScreen = param(FlagRow(P(35), 0, "IDS_MOBILE_shutter_screen"));
inline constexpr FieldRow shutterTarget = param(NumberRow(P(36), 0, 2, 0, "IDS_MOBILE_shutter_target"));
inline constexpr FieldRow shutterAction = param(NumberRow(P(37), 0, 2, 0, "IDS_MOBILE_shutter_action"));
inline constexpr FieldRow shutterDot = param(FlagRow(P(38), 0, "IDS_MOBILE_shutter_dot"));
inline constexpr FieldRow shutters = param(MaskRow(P(40, 4), 0, 32, 0, nullptr));
inline constexpr FieldRow shutterInput = param(NumberRow(P(44), 0, 32, 0, "IDS_MOBILE_show_input"));
inline constexpr FieldRow macroNumber = param(NumberRow(P(35), 0, 3, 0, "IDS_MOBILE_macro_number"));
inline constexpr FieldRow macroFunction = param(NumberRow(P(36), 0, 2, 0, "IDS_MOBILE_macro_function"));

inline constexpr FieldRow all[] = {
    type, x, y, page, caption, zones, zoneChoice, zoneCode, outputList, inputList, inputNumber, inputLocks,
    display, sensorsListed, sensorShown, icon, thermostatKind, thermostatNumber, threshold, thresholdSensor,
    groupCode, groupOutputs, wirelessTemperature, wirelessHumidity, function, outputNumber, outputCode,
    outputShowsInput, outputInput, shutterScreen, shutterTarget, shutterAction, shutterDot, shutters, shutterInput,
    macroNumber, macroFunction,
};
} // namespace mobile_rows

// The default screens: every byte cleared, tiles 24-47 on the second page, then the
// eleven tiles of a new configuration.
void ResetMobileScreens(MobileScreens& screens);

// The caption of a tile as the editor shows it (the stored width).
QString MobileCaption(const MobileWidget& tile);
// Stores a caption with the stored width; bytes after its terminator stay as they are.
void SetMobileCaption(MobileWidget& tile, const QString& caption);

// Text identifier of a widget type's name (types 15-33 share one).
QString MobileTypeNameId(int type);

// The connection text of the mobile application's site data screen: TCP/IP key, modem
// phone number, panel identifier, panel IP address and site name, joined by ";".
QString MobileConnectionText(const QString& tcpKey, const QString& modemNumber, const QString& panelId,
                             const QString& panelIp, const QString& siteName);
// A text as a QR code carries it: the panel's code page, at most 512 characters, no zero bytes.
constexpr int QrTextMaximum = 512;
QByteArray QrPayload(const QString& text);

} // namespace kyr
