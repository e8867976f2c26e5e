/*
 * Describes the four environment sensor kinds in one constant table and moves their numbers
 * between packed record bytes and the units shown to the user. ReadValue and WriteValue are the
 * two directions of that conversion, and ApplyValueDefaults sends row defaults through WriteValue,
 * so stored and default values follow one rule. ResetSensorSection walks the eight records of a
 * section with the rows of its table entry, clearing the temperature section before any default
 * goes in. The analog input has its own reset but shares the row functions.
 */
#include "image/sensor_records.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "image/bytes.h"
#include "image/text_fields.h"
#include "image/texts.h"

namespace kyr {

namespace {

// The limits, default and step are in shown units. Scale, bias and writesDefault stay at
// ValueRow's own 1, 0 and true, so a row that stores something else must set them afterwards, as
// numberRow and offsetRow do.
constexpr ValueRow valueRow(Field f, ValueType type, double lo, double hi, double def, double step, int decimals,
                            const char* key) {
    ValueRow r;
    r.field = f;
    r.type = type;
    r.minimum = lo;
    r.maximum = hi;
    r.defaultValue = def;
    r.step = step;
    r.decimals = decimals;
    r.captionKey = key;
    return r;
}
// Stands for a field the kind lacks: ReadValue gives 0 for such a row and WriteValue leaves the
// record alone, so shared code needs no test per kind.
constexpr ValueRow none() { return ValueRow{}; }
// The record holds the sensor number from 0 and the user sees it from 1: stored 2 is shown as 3,
// and entering 8 stores 7.
constexpr ValueRow numberRow(Field f, const char* key) {
    ValueRow r = valueRow(f, ValueType::U8, 1, EnvSensorCount, 1, 1, 0, key);
    r.bias = 1;
    r.writesDefault = false;   // cleared with the record, or kept
    return r;
}
// One stored step is half a degree, so the shown range -5.0 to 5.0 becomes -10 to 10 in the signed
// byte; 2.5 is stored as 5.
constexpr ValueRow offsetRow(Field f) {
    ValueRow r = valueRow(f, ValueType::I8, -5.0, 5.0, 0, 0.5, 1, "CAP_sensors_offset");
    r.scale = 0.5;
    return r;
}

#define SENSOR_FIELD(Record, member) KYR_FIELD(Record, member)

// CO2 and TVOC share the record; they differ in the hysteresis default and the options' texts.
constexpr EnvSensorKind airKind(SensorKind kind, std::string_view section, std::string_view key, double hysteresis,
                                const char* optionKey) {
    // The values are matched to EnvSensorKind by position. The two none() rows fill gradient and
    // offset, and the empty Field fills notifyGradient. Neighbours of the same type, such as
    // levelA and levelB, would still compile if swapped.
    return {kind, section, key, sizeof(AirSensorSettings), SENSOR_FIELD(AirSensorSettings, name),
            valueRow(SENSOR_FIELD(AirSensorSettings, levelA), ValueType::U16, 0, 20000, 700, 1, 0, "CAP_sensors_level_a"),
            valueRow(SENSOR_FIELD(AirSensorSettings, levelB), ValueType::U16, 0, 20000, 0, 1, 0, "CAP_sensors_level_b"),
            valueRow(SENSOR_FIELD(AirSensorSettings, hysteresis), ValueType::U16, 100, 10000, hysteresis, 1, 0,
                     "CAP_sensors_hysteresis"),
            none(), none(),
            NumberRow(SENSOR_FIELD(AirSensorSettings, modeA), 0, 2, SensorMode::NoAlarm, "CAP_sensors_mode_a"),
            NumberRow(SENSOR_FIELD(AirSensorSettings, modeB), 0, 2, SensorMode::NoAlarm, "CAP_sensors_mode_b"),
            MaskRow(SENSOR_FIELD(AirSensorSettings, options), 0, 5, 0, "CAP_sensors_options").withoutDefault(),
            NumberRow(SENSOR_FIELD(AirSensorSettings, interval), 1, 1440, 30, "CAP_sensors_interval"),
            SignedRow(SENSOR_FIELD(AirSensorSettings, source), 0, 2, 0, "CAP_sensors_source").withoutDefault(),
            numberRow(SENSOR_FIELD(AirSensorSettings, number), "CAP_sensors_number"),
            SENSOR_FIELD(AirSensorSettings, notifyA), SENSOR_FIELD(AirSensorSettings, notifyB), Field{},
            SENSOR_FIELD(AirSensorSettings, notifyFailure), 3, optionKey, "CAP_sensors_air_source",
            "CAP_sensors_air_mode"};
}

// SensorKindOf and SensorFieldRows index this table with the enumerator's value, so the entries
// must stay in the order of SensorKind.
const EnvSensorKind kinds[SensorKindCount] = {
    {SensorKind::Temperature, "WIRE", "temp", sizeof(TempSensorRecord), SENSOR_FIELD(TempSensorRecord, name),
     valueRow(SENSOR_FIELD(TempSensorRecord, levelA), ValueType::F32, -55.0, 120.0, 99.0, 0.5, 1, "CAP_sensors_level_a"),
     valueRow(SENSOR_FIELD(TempSensorRecord, levelB), ValueType::F32, -55.0, 120.0, 0.0, 0.5, 1, "CAP_sensors_level_b"),
     valueRow(SENSOR_FIELD(TempSensorRecord, hysteresis), ValueType::F32, 0.0, 20.0, 1.0, 0.2, 1, "CAP_sensors_hysteresis"),
     valueRow(SENSOR_FIELD(TempSensorRecord, gradient), ValueType::F32, -100.0, 100.0, 10.0, 0.1, 1, "CAP_sensors_gradient"),
     offsetRow(SENSOR_FIELD(TempSensorRecord, offset)),
     NumberRow(SENSOR_FIELD(TempSensorRecord, modeA), 0, 2, SensorMode::NoAlarm, "CAP_sensors_mode_a"),
     NumberRow(SENSOR_FIELD(TempSensorRecord, modeB), 0, 2, SensorMode::NoAlarm, "CAP_sensors_mode_b"),
     MaskRow(SENSOR_FIELD(TempSensorRecord, options), 0, 4, 0, "CAP_sensors_options").withoutDefault(),
     NumberRow(SENSOR_FIELD(TempSensorRecord, interval), 1, 1440, 30, "CAP_sensors_interval"),
     SignedRow(SENSOR_FIELD(TempSensorRecord, source), 0, 4, 0, "CAP_sensors_source").withoutDefault(),
     numberRow(SENSOR_FIELD(TempSensorRecord, number), "CAP_sensors_number"),
     SENSOR_FIELD(TempSensorRecord, notifyA), SENSOR_FIELD(TempSensorRecord, notifyB),
     SENSOR_FIELD(TempSensorRecord, notifyGradient), SENSOR_FIELD(TempSensorRecord, notifyFailure), 5,
     "CAP_sensors_temp_option", "CAP_sensors_temp_source", "CAP_sensors_temp_mode"},
    {SensorKind::Humidity, "HUMI", "humidity", sizeof(HumiditySensor), SENSOR_FIELD(HumiditySensor, name),
     valueRow(SENSOR_FIELD(HumiditySensor, levelA), ValueType::U8, 0, 100, 80, 1, 0, "CAP_sensors_level_a"),
     valueRow(SENSOR_FIELD(HumiditySensor, levelB), ValueType::U8, 0, 100, 20, 1, 0, "CAP_sensors_level_b"),
     valueRow(SENSOR_FIELD(HumiditySensor, hysteresis), ValueType::U8, 0, 20, 5, 1, 0, "CAP_sensors_hysteresis"),
     none(), none(),
     NumberRow(SENSOR_FIELD(HumiditySensor, modeA), 0, 2, SensorMode::NoAlarm, "CAP_sensors_mode_a"),
     NumberRow(SENSOR_FIELD(HumiditySensor, modeB), 0, 2, SensorMode::NoAlarm, "CAP_sensors_mode_b"),
     MaskRow(SENSOR_FIELD(HumiditySensor, options), 0, 4, 0, "CAP_sensors_options").withoutDefault(),
     NumberRow(SENSOR_FIELD(HumiditySensor, interval), 1, 1440, 30, "CAP_sensors_interval"),
     SignedRow(SENSOR_FIELD(HumiditySensor, source), 0, 3, 0, "CAP_sensors_source").withoutDefault(),
     numberRow(SENSOR_FIELD(HumiditySensor, number), "CAP_sensors_number"),
     SENSOR_FIELD(HumiditySensor, notifyA), SENSOR_FIELD(HumiditySensor, notifyB), Field{},
     SENSOR_FIELD(HumiditySensor, notifyFailure), 4, "CAP_sensors_humidity_option", "CAP_sensors_humidity_source",
     "CAP_sensors_humidity_mode"},
    airKind(SensorKind::Co2, "CO2", "co2", 200, "CAP_sensors_co2_option"),
    airKind(SensorKind::Tvoc, "TVOC", "tvoc", 100, "CAP_sensors_tvoc_option"),
};

#undef SENSOR_FIELD

// Brings a number into range before it is cast, because casting NaN or an out-of-range double to
// an integer type is undefined. std::clamp would let NaN through, hence the separate test; its
// result 0 lies inside every range used below.
double limitTo(double v, double lo, double hi) {
    if (std::isnan(v)) return 0;
    return std::clamp(v, lo, hi);
}

} // namespace

// Returns 0 for an absent field and for one that does not fit the record, which a caller cannot
// tell from a stored 0. The bounds test uses the field's size while the switch reads by type, so
// the two must agree in each row.
double ReadValue(const ValueRow& row, std::span<const uint8_t> record) {
    if (row.field.size == 0 || row.field.offset + row.field.size > record.size()) return 0;
    const uint8_t* p = record.data() + row.field.offset;
    double raw = 0;
    switch (row.type) {
    case ValueType::U8: raw = p[0]; break;
    // The cast restores the sign: byte 0xFB is -5, which a scale of 0.5 turns into -2.5.
    case ValueType::I8: raw = int8_t(p[0]); break;
    case ValueType::U16: raw = getU16(p); break;
    case ValueType::I32: raw = int32_t(getU32(p)); break;
    case ValueType::F32: raw = getF32(p); break;
    }
    return raw * row.scale + row.bias;
}

// Inverts ReadValue and skips absent or misfitting fields silently. The row's minimum and maximum
// are not applied, only the limits of the stored type: 300 written to a U8 humidity level is
// stored as 255. Callers that need the narrower range must limit the value first.
void WriteValue(const ValueRow& row, std::span<uint8_t> record, double shown) {
    if (row.field.size == 0 || row.field.offset + row.field.size > record.size()) return;
    uint8_t* p = record.data() + row.field.offset;
    // The bias comes off before the division, the reverse of the order in ReadValue.
    const double raw = (shown - row.bias) / row.scale;
    switch (row.type) {
    case ValueType::U8: p[0] = uint8_t(limitTo(std::trunc(raw), 0, 255)); break;
    // Truncation acts on the stored unit, not the shown one: an offset of -1.3 gives -2.6, is
    // stored as -2 and reads back as -1.0.
    case ValueType::I8: p[0] = uint8_t(int8_t(limitTo(std::trunc(raw), -128, 127))); break;
    case ValueType::U16: putU16(p, uint16_t(limitTo(std::trunc(raw), 0, 65535))); break;
    case ValueType::I32:
        putU32(p, uint32_t(int32_t(limitTo(std::trunc(raw), std::numeric_limits<int32_t>::min(),
                                           std::numeric_limits<int32_t>::max()))));
        break;
    case ValueType::F32: putF32(p, float(raw)); break;
    }
}

// Rows with writesDefault off keep the bytes they find, so the caller decides by clearing the
// record beforehand or not.
void ApplyValueDefaults(std::span<const ValueRow> rows, std::span<uint8_t> record) {
    for (const ValueRow& row : rows)
        if (row.writesDefault && row.field.size != 0) WriteValue(row, record, row.defaultValue);
}

const EnvSensorKind& SensorKindOf(SensorKind kind) { return kinds[int(kind)]; }
std::span<const EnvSensorKind> SensorKinds() { return kinds; }

std::span<const FieldRow> SensorFieldRows(SensorKind kind) {
    using Rows = std::array<FieldRow, 6>;
    // Built on the first call and kept for the life of the program, which is why the returned span
    // stays valid.
    static const std::array<Rows, SensorKindCount> rows = [] {
        std::array<Rows, SensorKindCount> all{};
        for (int k = 0; k < SensorKindCount; ++k) {
            const EnvSensorKind& d = kinds[k];
            all[size_t(k)] = {TextRow(d.name, SensorNameWidth, "CAP_sensors_name"), d.modeA, d.modeB, d.options, d.interval, d.source};
        }
        return all;
    }();
    return rows[size_t(int(kind))];
}

// Gives an empty span when n is out of range or the section is too short for all eight records,
// even if record n itself would fit. Temperature record 2 starts at byte 228 x 2 = 456.
std::span<uint8_t> SensorRecord(const EnvSensorKind& kind, std::span<uint8_t> section, int n) {
    if (n < 0 || n >= EnvSensorCount || section.size() < kind.recordSize * EnvSensorCount) return {};
    return section.subspan(kind.recordSize * std::size_t(n), kind.recordSize);
}

// Refers straight into the record's memory and checks no bounds. Callers must first see that
// field.size is not 0, as it is for notifyGradient on kinds without a gradient.
EventNotification& NotificationAt(std::span<uint8_t> record, Field field) {
    // The notification is a record of single bytes: any address is aligned for it.
    return *reinterpret_cast<EventNotification*>(record.data() + field.offset);
}

QString DefaultSensorName(int n) {
    QString text = Tr(QStringLiteral("IDS_431"));
    // Handles translations with and without a placeholder: for n = 2, "Sensor %i" and plain
    // "Sensor" both become "Sensor 3".
    if (text.contains(QLatin1String("%i"))) return text.replace(QLatin1String("%i"), QString::number(n + 1));
    return text + u' ' + QString::number(n + 1);
}

void ResetSensorSection(const EnvSensorKind& kind, std::span<uint8_t> section) {
    // The temperature sensors start from nothing; the other kinds keep what their reset
    // does not set (notifications, options, source, sensor number), as the panel expects.
    const bool temperature = kind.kind == SensorKind::Temperature;
    // Must come before the loop, or it would wipe the defaults. It also sets the sensor number,
    // whose row writes no default: stored 0 is shown as 1.
    if (temperature) std::fill(section.begin(), section.end(), uint8_t(0));
    const FieldRow rows[] = {kind.modeA, kind.modeB, kind.interval};
    const ValueRow values[] = {kind.levelA, kind.levelB, kind.hysteresis};
    const FieldRow temperatureRows[] = {kind.options, kind.source};
    const ValueRow temperatureValues[] = {kind.gradient, kind.offset, kind.number};
    for (int n = 0; n < EnvSensorCount; ++n) {
        std::span<uint8_t> r = SensorRecord(kind, section, n);
        // The length test is the same for each n, so a short section ends the reset in the first
        // pass with no defaults written.
        if (r.empty()) return;
        ApplyRowDefaults(rows, r);
        ApplyValueDefaults(values, r);
        if (temperature) {
            ApplyRowDefaults(temperatureRows, r);
            ApplyValueDefaults(temperatureValues, r);
        }
        // The name is stored as text in the language active now; a later language change does not
        // alter it.
        TextToUtf8Field(DefaultSensorName(n), r.data() + kind.name.offset, SensorNameWidth);
    }
}

// An invalid n or short section gives an empty caption, whereas record 2 with an empty name gives
// "3".
QString SensorListCaption(const EnvSensorKind& kind, std::span<const uint8_t> section, int n) {
    if (n < 0 || n >= EnvSensorCount || section.size() < kind.recordSize * EnvSensorCount) return {};
    const QString name = Utf8FieldToText(section.data() + kind.recordSize * std::size_t(n) + kind.name.offset, SensorNameWidth);
    return name.isEmpty() ? QString::number(n + 1) : name;
}

void ResetAnalogInput(AnalogInputRecord& r) {
    std::fill(r.begin(), r.begin() + 4, uint8_t(0));
    r.modeA = r.modeB = int8_t(SensorMode::NoAlarm);
    // Writes the hysteresis and both physical points; the levels and the gradient have
    // writesDefault off and are kept.
    ApplyValueDefaults(analog_rows::values, r);
    TextToUtf8Field(QStringLiteral("V"), r.unit, AnalogUnitWidth);
    putU16(r.data() + offsetof(AnalogInputRecord, point1Measured), 0);
    // Pairs 10000 mV with the physical default 10.0 and the unit "V" set above. The same numbers
    // are the defaults of the measured point rows in analog_rows, so change them together.
    putU16(r.data() + offsetof(AnalogInputRecord, point2Measured), 10000);
}

MeasuredRange ProposedPoints(bool currentInput) { return currentInput ? MeasuredRange{4, 20} : MeasuredRange{0, 10000}; }

GaugeRange AnalogGaugeRange(const AnalogInputRecord& r) {
    const double a = getF32(r.data() + offsetof(AnalogInputRecord, point1Physical));
    const double b = getF32(r.data() + offsetof(AnalogInputRecord, point2Physical));
    return {std::min(a, b), std::max(a, b)};
}

} // namespace kyr
