#pragma once
// The environment sensors and the analog input: "WIRE" (8 temperature sensors), "HUMI"
// (8 humidity sensors), "CO2" and "TVOC" (8 air-quality sensors each) and "ANINP" (the
// analog input). The four sensor kinds are one family: a name, two alarm levels with a
// hysteresis, alarm modes, option bits, notifications, a save interval, a source and a
// sensor number. Each kind is described once by an EnvSensorKind, which the sensor page
// and the resets read instead of four copies of the same code.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <QString>

#include "image/field_rows.h"
#include "image/notification_record.h"
#include "image/record_bytes.h"

namespace kyr {

constexpr int EnvSensorCount = 8;
constexpr int SensorNameWidth = 20;     // UTF-8 bytes
constexpr int AnalogUnitWidth = 5;      // UTF-8 bytes

// Alarm modes: the index of the mode list.
namespace SensorMode {
constexpr int Above = 0, Below = 1, NoAlarm = 2, Count = 3;
}

#pragma pack(push, 1)
struct TempSensorRecord : RecordBytesAccess<TempSensorRecord> {
    uint8_t name[21];              // UTF-8, width 20
    uint8_t unused21[3];
    float levelA;                  // degrees Celsius
    float levelB;
    float gradient;                // degrees Celsius per minute
    float hysteresis;
    int8_t modeA;                  // SensorMode
    int8_t modeB;
    uint8_t options;               // bits 0-3 owned by the page, 4-7 kept
    EventNotification notifyA;
    EventNotification notifyB;
    EventNotification notifyGradient;
    EventNotification notifyFailure;
    uint8_t unused215;
    uint16_t interval;             // minutes
    int8_t offset;                 // half degrees, -10..10
    uint8_t unused219;
    int32_t source;                // index of the source list, -1 none chosen
    uint8_t number;                // sensor number - 1
    uint8_t unused225[3];
};

struct HumiditySensor : RecordBytesAccess<HumiditySensor> {
    uint8_t name[21];
    uint8_t levelA;                // % RH
    uint8_t levelB;
    uint8_t hysteresis;
    int8_t modeA;
    int8_t modeB;
    uint8_t options;               // bits 0-3
    EventNotification notifyA;
    EventNotification notifyB;
    EventNotification notifyFailure;
    uint16_t interval;
    uint8_t unused158[2];
    int32_t source;
    uint8_t number;
    uint8_t unused165[3];
};

// CO2 (ppm) and TVOC (ppb) sensors share the layout.
struct AirSensorSettings : RecordBytesAccess<AirSensorSettings> {
    uint8_t name[21];
    uint8_t unused21;
    uint16_t levelA;
    uint16_t levelB;
    uint16_t hysteresis;
    int8_t modeA;
    int8_t modeB;
    uint8_t options;               // bits 0-4
    EventNotification notifyA;
    EventNotification notifyB;
    EventNotification notifyFailure;
    uint16_t interval;
    uint8_t unused162[2];
    int32_t source;
    uint8_t number;
    uint8_t unused169[3];
};

struct TempSensorSection : RecordBytesAccess<TempSensorSection> {
    TempSensorRecord sensor[EnvSensorCount];
};
struct HumiditySection : RecordBytesAccess<HumiditySection> {
    HumiditySensor sensor[EnvSensorCount];
};
struct AirSensorSection : RecordBytesAccess<AirSensorSection> {
    AirSensorSettings sensor[EnvSensorCount];
};

struct AnalogInputRecord : RecordBytesAccess<AnalogInputRecord> {
    uint8_t name[21];              // UTF-8, width 20
    uint8_t options;               // bit 0 input type (0 "0-10V", 1 "4-20mA"), bit 1 value in messages; 2-7 kept
    int8_t modeA;
    int8_t modeB;
    float levelA;                  // physical units
    float levelB;
    float gradient;                // physical units per minute
    float hysteresis;
    uint8_t unit[6];               // UTF-8, width 5
    uint16_t point1Measured;       // mV or mA
    float point1Physical;
    uint16_t point2Measured;
    uint8_t unused54[2];
    float point2Physical;
    uint16_t delay;                // milliseconds
    EventNotification notifyA;
    EventNotification notifyB;
    EventNotification notifyGradient;
    uint8_t unused191;
};
#pragma pack(pop)

static_assert(sizeof(TempSensorRecord) == 228);
static_assert(offsetof(TempSensorRecord, levelA) == 24);
static_assert(offsetof(TempSensorRecord, modeA) == 40);
static_assert(offsetof(TempSensorRecord, options) == 42);
static_assert(offsetof(TempSensorRecord, notifyA) == 43);
static_assert(offsetof(TempSensorRecord, notifyFailure) == 172);
static_assert(offsetof(TempSensorRecord, interval) == 216);
static_assert(offsetof(TempSensorRecord, offset) == 218);
static_assert(offsetof(TempSensorRecord, source) == 220);
static_assert(offsetof(TempSensorRecord, number) == 224);
static_assert(sizeof(HumiditySensor) == 168);
static_assert(offsetof(HumiditySensor, modeA) == 24);
static_assert(offsetof(HumiditySensor, notifyA) == 27);
static_assert(offsetof(HumiditySensor, notifyFailure) == 113);
static_assert(offsetof(HumiditySensor, interval) == 156);
static_assert(offsetof(HumiditySensor, source) == 160);
static_assert(offsetof(HumiditySensor, number) == 164);
static_assert(sizeof(AirSensorSettings) == 172);
static_assert(offsetof(AirSensorSettings, levelA) == 22);
static_assert(offsetof(AirSensorSettings, modeA) == 28);
static_assert(offsetof(AirSensorSettings, notifyA) == 31);
static_assert(offsetof(AirSensorSettings, notifyFailure) == 117);
static_assert(offsetof(AirSensorSettings, interval) == 160);
static_assert(offsetof(AirSensorSettings, source) == 164);
static_assert(offsetof(AirSensorSettings, number) == 168);
static_assert(sizeof(TempSensorSection) == 1824);
static_assert(sizeof(HumiditySection) == 1344);
static_assert(sizeof(AirSensorSection) == 1376);
static_assert(sizeof(AnalogInputRecord) == 192);
static_assert(offsetof(AnalogInputRecord, levelA) == 24);
static_assert(offsetof(AnalogInputRecord, unit) == 40);
static_assert(offsetof(AnalogInputRecord, point1Measured) == 46);
static_assert(offsetof(AnalogInputRecord, point2Physical) == 56);
static_assert(offsetof(AnalogInputRecord, delay) == 60);
static_assert(offsetof(AnalogInputRecord, notifyA) == 62);
static_assert(offsetof(AnalogInputRecord, notifyGradient) == 148);

// A number field shown as a decimal: shown = stored x scale + bias (the offset in half
// degrees has scale 0.5, the 0-based sensor number bias 1). Floats are stored as they are.
enum class ValueType : uint8_t { U8, I8, U16, I32, F32 };
struct ValueRow {
    Field field;
    ValueType type = ValueType::U8;
    double minimum = 0, maximum = 0;   // in shown units
    double defaultValue = 0;
    double step = 1;
    int decimals = 0;
    double scale = 1, bias = 0;
    const char* captionKey = nullptr;
    bool writesDefault = true;
};
// The stored value in shown units, and the shown value stored (truncated toward zero
// into an integer field, limited to the field's type).
double ReadValue(const ValueRow& row, std::span<const uint8_t> record);
void WriteValue(const ValueRow& row, std::span<uint8_t> record, double shown);
void ApplyValueDefaults(std::span<const ValueRow> rows, std::span<uint8_t> record);

enum class SensorKind { Temperature, Humidity, Co2, Tvoc };
constexpr int SensorKindCount = 4;

// One sensor kind: its section, its record's fields and the lists its page shows.
struct EnvSensorKind {
    SensorKind kind;
    std::string_view section;      // "WIRE", "HUMI", "CO2", "TVOC"
    std::string_view key;          // object names and caption keys: "temp", "humidity", "co2", "tvoc"
    std::size_t recordSize;
    Field name;
    ValueRow levelA, levelB, hysteresis;
    ValueRow gradient;             // field size 0: the kind has none
    ValueRow offset;               // field size 0: the kind has none
    FieldRow modeA, modeB;
    FieldRow options;              // a mask of the owned option bits
    FieldRow interval;
    FieldRow source;
    ValueRow number;               // shown 1-8
    Field notifyA, notifyB, notifyGradient, notifyFailure;   // size 0: none
    int sourceCount;
    const char* optionKey;         // caption keys "<optionKey>_<bit>"
    const char* sourceKey;         // "<sourceKey>_<index>"
    const char* modeKey;           // "<modeKey>_<index>"
};
const EnvSensorKind& SensorKindOf(SensorKind kind);
// The integer rows of a kind's record (name, modes, options, interval, source), for the
// tests that walk every record's rows.
std::span<const FieldRow> SensorFieldRows(SensorKind kind);
std::span<const EnvSensorKind> SensorKinds();

// Record n (0-7) of a kind's section, and the embedded notification at `field`.
std::span<uint8_t> SensorRecord(const EnvSensorKind& kind, std::span<uint8_t> section, int n);
EventNotification& NotificationAt(std::span<uint8_t> record, Field field);

// "czujnik 1" .. "czujnik 8" in the active language.
QString DefaultSensorName(int n);
// The defaults of a kind's section: levels, hysteresis, interval, modes and the name.
// The temperature section is cleared first and also gets its gradient, offset, options,
// source and number; the humidity, CO2 and TVOC sensors keep those fields as they were.
void ResetSensorSection(const EnvSensorKind& kind, std::span<uint8_t> section);
// The caption of list entry n: the name, or the number alone when it is empty.
QString SensorListCaption(const EnvSensorKind& kind, std::span<const uint8_t> section, int n);

// Analog input.
namespace AnalogOption {
constexpr int CurrentInput = 0;     // 4-20 mA instead of 0-10 V
constexpr int ValueInMessage = 1;
}
// The reset leaves everything but the name's first bytes, the unit, the points, the
// hysteresis and the modes as it finds them.
void ResetAnalogInput(AnalogInputRecord& r);
// The points an input type proposes: 0-10 V is 0..10000 mV, 4-20 mA is 4..20 mA.
struct MeasuredRange { int low, high; };
MeasuredRange ProposedPoints(bool currentInput);
// The gauge's range: the smaller and the larger physical value.
struct GaugeRange { double minimum, maximum; };
GaugeRange AnalogGaugeRange(const AnalogInputRecord& r);

namespace analog_rows {
inline constexpr FieldRow name = TextRow(KYR_FIELD(AnalogInputRecord, name), SensorNameWidth, "CAP_analog_name");
inline constexpr FieldRow unit = TextRow(KYR_FIELD(AnalogInputRecord, unit), AnalogUnitWidth, "CAP_analog_unit");
inline constexpr FieldRow inputType =
    BitRow(KYR_FIELD(AnalogInputRecord, options), AnalogOption::CurrentInput, 0, "CAP_analog_type").withoutDefault();
inline constexpr FieldRow valueInMessage =
    BitRow(KYR_FIELD(AnalogInputRecord, options), AnalogOption::ValueInMessage, 0, "CAP_analog_value_in_message").withoutDefault();
inline constexpr FieldRow modeA = NumberRow(KYR_FIELD(AnalogInputRecord, modeA), 0, 2, SensorMode::NoAlarm, "CAP_analog_mode_a");
inline constexpr FieldRow modeB = NumberRow(KYR_FIELD(AnalogInputRecord, modeB), 0, 2, SensorMode::NoAlarm, "CAP_analog_mode_b");
inline constexpr FieldRow point1Measured = NumberRow(KYR_FIELD(AnalogInputRecord, point1Measured), 0, 20000, 0, "CAP_analog_x1");
inline constexpr FieldRow point2Measured = NumberRow(KYR_FIELD(AnalogInputRecord, point2Measured), 0, 20000, 10000, "CAP_analog_x2");
inline constexpr FieldRow delay = NumberRow(KYR_FIELD(AnalogInputRecord, delay), 200, 60000, 200, "CAP_analog_delay").withoutDefault();
inline constexpr FieldRow all[] = {name, unit, inputType, valueInMessage, modeA, modeB, point1Measured, point2Measured, delay};

constexpr ValueRow floatRow(Field f, double lo, double hi, double def, const char* key, bool writes = true) {
    ValueRow r;
    r.field = f;
    r.type = ValueType::F32;
    r.minimum = lo;
    r.maximum = hi;
    r.defaultValue = def;
    r.step = 0.1;
    r.decimals = 2;
    r.captionKey = key;
    r.writesDefault = writes;
    return r;
}
inline constexpr ValueRow levelA = floatRow(KYR_FIELD(AnalogInputRecord, levelA), -100000, 100000, 0, "CAP_analog_level_a", false);
inline constexpr ValueRow levelB = floatRow(KYR_FIELD(AnalogInputRecord, levelB), -100000, 100000, 0, "CAP_analog_level_b", false);
inline constexpr ValueRow gradient = floatRow(KYR_FIELD(AnalogInputRecord, gradient), -100000, 100000, 0, "CAP_analog_gradient", false);
inline constexpr ValueRow hysteresis = floatRow(KYR_FIELD(AnalogInputRecord, hysteresis), 0, 100000, 1.0, "CAP_analog_hysteresis");
inline constexpr ValueRow point1Physical = floatRow(KYR_FIELD(AnalogInputRecord, point1Physical), -100000, 100000, 0, "CAP_analog_y1");
inline constexpr ValueRow point2Physical = floatRow(KYR_FIELD(AnalogInputRecord, point2Physical), -100000, 100000, 10.0, "CAP_analog_y2");
inline constexpr ValueRow values[] = {levelA, levelB, gradient, hysteresis, point1Physical, point2Physical};
} // namespace analog_rows

} // namespace kyr
