/*
 * Reads and writes single record fields as described by FieldRow, working on raw bytes instead of
 * struct members. ReadRow and WriteRow both check that the field lies inside the record, then go
 * through a 64-bit little-endian word. ApplyRowDefaults is WriteRow repeated over a list of rows,
 * and AllRecordRows gathers the row lists of the record types in one table.
 */
#include "image/field_rows.h"

#include "image/comm_records.h"
#include "image/input_records.h"
#include "image/module_records.h"
#include "image/module_tab_records.h"
#include "image/mobile_records.h"
#include "image/monitoring_records.h"
#include "image/mqtt_records.h"
#include "image/old_radio_records.h"
#include "image/options_records.h"
#include "image/output_records.h"
#include "image/sensor_records.h"
#include "image/shutter_records.h"
#include "image/thermostat_records.h"
#include "image/panel_records.h"
#include "image/timer_records.h"
#include "image/zone_rows.h"

namespace kyr {

namespace {

// Assembled byte by byte, so neither the host's byte order nor the field's alignment matters:
// bytes 58 02 (hex) give 0x0258, which is 600.
uint64_t readWord(std::span<const uint8_t> record, const Field& f) {
    uint64_t v = 0;
    for (std::size_t k = 0; k < f.size && k < 8; ++k) v |= uint64_t(record[f.offset + k]) << (8 * k);
    return v;
}

// Bits of the value above the field's size are dropped.
void writeWord(std::span<uint8_t> record, const Field& f, uint64_t v) {
    for (std::size_t k = 0; k < f.size && k < 8; ++k) record[f.offset + k] = uint8_t(v >> (8 * k));
}

// A shift by 64 is undefined, so the full mask is a case of its own; 3 bits give 7.
uint64_t maskOf(int bitCount) { return bitCount >= 64 ? ~uint64_t(0) : (uint64_t(1) << bitCount) - 1; }

// Refusing size 0 also keeps the sign bit shift in ReadRow from going negative.
bool inside(const FieldRow& row, std::size_t size) { return row.field.size > 0 && row.field.offset + row.field.size <= size; }

} // namespace

// A field outside the record reads as 0, which a caller can't tell from a stored 0.
int64_t ReadRow(const FieldRow& row, std::span<const uint8_t> record) {
    if (!inside(row, record.size())) return 0;
    const uint64_t word = readWord(record, row.field);
    switch (row.kind) {
    case RowKind::Unsigned: return int64_t(word);
    case RowKind::Signed: {
        if (row.field.size >= 8) return int64_t(word);
        const uint64_t sign = uint64_t(1) << (8 * row.field.size - 1);
        // Flipping the sign bit and subtracting it extends the sign: for one byte 0xFE, 0xFE ^
        // 0x80 is 0x7E, and less 0x80 that is -2.
        return int64_t((word ^ sign) - sign);
    }
    case RowKind::Bits: return int64_t((word >> row.firstBit) & maskOf(row.bitCount));
    case RowKind::Text: return 0;
    }
    return 0;
}

// The row's minimum and maximum are not applied here; a value too wide for its place is cut, so 5
// written to two bits is stored as 1.
void WriteRow(const FieldRow& row, std::span<uint8_t> record, int64_t value) {
    if (!inside(row, record.size()) || row.kind == RowKind::Text) return;
    if (row.kind == RowKind::Bits) {
        const uint64_t mask = maskOf(row.bitCount) << row.firstBit;
        // Only the masked bits change: writing 1 to two bits from bit 4 of 0xB5 clears 0x30,
        // leaving 0x85, then sets 0x10, giving 0x95.
        const uint64_t word = (readWord(record, row.field) & ~mask) | ((uint64_t(value) << row.firstBit) & mask);
        writeWord(record, row.field, word);
        return;
    }
    // A negative value keeps its low bytes, so -2 in one byte is stored as 0xFE and a Signed row
    // reads it back as -2.
    writeWord(record, row.field, uint64_t(value));
}

// Rows are written in list order, so where two rows name the same bits and both write a default,
// the later one stays.
void ApplyRowDefaults(std::span<const FieldRow> rows, std::span<uint8_t> record) {
    for (const FieldRow& row : rows)
        if (row.writesDefault) WriteRow(row, record, row.defaultValue);
}

std::span<const RecordRows> AllRecordRows() {
    // Static because the returned span points into it; it is filled on the first call. A record
    // type missing from this table is not seen by anything that walks it, so a new one needs its
    // line here.
    static const RecordRows all[] = {
        {"InputRecord", sizeof(InputRecord), input_rows::all},
        {"OutputRecord", sizeof(OutputRecord), output_rows::all},
        {"GeneralOptions", sizeof(GeneralOptions), general_option_rows::all},
        {"WifiSettings", sizeof(WifiSettings), wifi_rows::all},
        {"ZoneRecord", sizeof(ZoneRecord), zone_rows::all},
        {"MobileWidget", sizeof(MobileWidget), mobile_rows::all},
        {"MqttSettings", sizeof(MqttSettings), mqtt_rows::all},
        {"EmailSettings", sizeof(EmailSettings), email_rows::all},
        {"TestTransmissionSettings", sizeof(TestTransmissionSettings), test_transmission_rows::all},
        {"CommSettings", sizeof(CommSettings), comm_rows::all},
        {"SystemEventNotifications", sizeof(SystemEventNotifications), event_option_rows::all},
        {"MonitoringConfig", sizeof(MonitoringConfig), monitoring_rows::all},
        {"TimerRecord", sizeof(TimerRecord), timer_rows::all},
        {"TimerEntry", sizeof(TimerEntry), timer_entry_rows::all},
        {"KeyfobButtonConfig", sizeof(KeyfobButtonConfig), keyfob_rows::all},
        {"KeyfobReceiverConfig", sizeof(KeyfobReceiverConfig), keyfob_receiver_rows::all},
        {"DoorPhoneSettings", sizeof(DoorPhoneSettings), door_phone_rows::all},
        {"NFCRecord", sizeof(NFCRecord), nfc_rows::all},
        {"ModuleRecord", sizeof(ModuleRecord), module_rows::all},
        {"TempSensorRecord", sizeof(TempSensorRecord), SensorFieldRows(SensorKind::Temperature)},
        {"HumiditySensor", sizeof(HumiditySensor), SensorFieldRows(SensorKind::Humidity)},
        {"AirSensorSettings", sizeof(AirSensorSettings), SensorFieldRows(SensorKind::Co2)},
        {"AnalogInputRecord", sizeof(AnalogInputRecord), analog_rows::all},
        {"ThermostatRecord", sizeof(ThermostatRecord), thermostat_rows::all},
        {"ShutterRecord", sizeof(ShutterRecord), shutter_rows::all},
        {"ShutterGroupRecord", sizeof(ShutterGroupRecord), shutter_group_rows::all},
        {"LightChannelRecord", sizeof(LightChannelRecord), light_rows::all},
        {"PanelSettings", sizeof(PanelSettings), panel_rows::all},
        {"OldRadioButtonAction", sizeof(OldRadioButtonAction), old_radio_button_rows::all},
        {"OldRadioActions", sizeof(OldRadioActions), old_radio_action_rows::all},
    };
    return all;
}

} // namespace kyr
