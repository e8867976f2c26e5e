/*
 * Gives code that works by section name raw access to the typed settings records. A lookup pairs
 * each section name with a byte view of its record, and the view points into the caller's
 * SettingsRecords, so reads and writes through it act on the record itself. The view's length is
 * the record's own size, which gives a copy its upper limit.
 */
#include "image/settings_records.h"

#include <type_traits>

namespace kyr {

namespace {
// Any record type, typed or still a byte array, seen as its bytes.
template <typename T>
std::span<uint8_t> bytesOf(T& record) {
    // Raw bytes are written straight over the record, so a member such as std::string must stop
    // the build here.
    static_assert(std::is_trivially_copyable_v<T>);
    return {reinterpret_cast<uint8_t*>(&record), sizeof(T)};
}
} // namespace

std::span<uint8_t> RecordOf(SettingsRecords& r, std::string_view name) {
    struct Entry { std::string_view name; std::span<uint8_t> bytes; };
    // Built on each call because the views depend on r. CO2 and TVOC share one type, as do M_QVD1
    // to M_QVD4, so the compiler won't notice swapped rows.
    const Entry table[] = {
        {"INPUT", bytesOf(r.inputs)},           {"ANINP", bytesOf(r.analogInput)},      {"TEST", bytesOf(r.testTransmission)},
        {"STREFY", bytesOf(r.zones)},           {"SMTP", bytesOf(r.emailSettings)},     {"COMM", bytesOf(r.commSettings)},
        {"OPT", bytesOf(r.generalOptions)},     {"GPRSCFG", bytesOf(r.monitoringConfig)}, {"TIMR", bytesOf(r.timers)},
        {"EMAIL", bytesOf(r.emailAddresses)},   {"DEV", bytesOf(r.moduleConfig)},       {"HUMI", bytesOf(r.humiditySensors)},
        {"WIRE", bytesOf(r.tempSensors)},       {"CO2", bytesOf(r.co2Sensors)},         {"TVOC", bytesOf(r.tvocSensors)},
        {"TERMOST", bytesOf(r.thermostats)},    {"OUT", bytesOf(r.outputs)},            {"WIFI", bytesOf(r.wifiSettings)},
        {"QHCFG", bytesOf(r.oldRadioActions)},  {"EVNT", bytesOf(r.systemEvents)},      {"SHUTT", bytesOf(r.shutters)},
        {"MACRO", bytesOf(r.macros)},           {"LOGTXT", bytesOf(r.logicScript)},     {"SMOG", bytesOf(r.smog)},
        {"M_XK4", bytesOf(r.keyfobReceiver)},   {"DPX1", bytesOf(r.doorPhone)},         {"TEL", bytesOf(r.phoneNumbers)},
        {"ARGB", bytesOf(r.channelMaps)},       {"ORUCFG", bytesOf(r.hubKeyfobConfig)}, {"MQTT", bytesOf(r.mqttSettings)},
        {"NFC", bytesOf(r.nfcReaders)},         {"SCREEN", bytesOf(r.mobileScreens)},   {"M_QVD1", bytesOf(r.panelSettings1)},
        {"M_QVD2", bytesOf(r.panelSettings2)},  {"M_QVD3", bytesOf(r.panelSettings3)},  {"M_QVD4", bytesOf(r.panelSettings4)},
        {"M_TLAB", bytesOf(r.panelLabelTables)}, {"NAPIS", bytesOf(r.infoText)},        {"LOGBIN", bytesOf(r.logicModel)},
    };
    for (const auto& e : table)
        if (e.name == name) return e.bytes;
    // Callers have to test for this empty view before they copy.
    return {};
}

} // namespace kyr
