#include "image/settings_records.h"

namespace kyr {

std::span<uint8_t> RecordOf(SettingsRecords& r, std::string_view name) {
    struct Entry { std::string_view name; std::span<uint8_t> bytes; };
    const Entry table[] = {
        {"INPUT", r.inputs},           {"ANINP", r.analogInput},      {"TEST", r.testTransmission},
        {"STREFY", r.zones},           {"SMTP", r.emailSettings},     {"COMM", r.commSettings},
        {"OPT", r.generalOptions},     {"GPRSCFG", r.monitoringConfig}, {"TIMR", r.timers},
        {"EMAIL", r.emailAddresses},   {"DEV", r.moduleConfig},       {"HUMI", r.humiditySensors},
        {"WIRE", r.tempSensors},       {"CO2", r.co2Sensors},         {"TVOC", r.tvocSensors},
        {"TERMOST", r.thermostats},    {"OUT", r.outputs},            {"WIFI", r.wifiSettings},
        {"QHCFG", r.oldRadioActions},  {"EVNT", r.systemEvents},      {"SHUTT", r.shutters},
        {"MACRO", r.macros},           {"LOGTXT", r.logicScript},     {"SMOG", r.smog},
        {"M_XK4", r.keyfobReceiver},   {"DPX1", r.doorPhone},         {"TEL", r.phoneNumbers},
        {"ARGB", r.channelMaps},       {"ORUCFG", r.hubKeyfobConfig}, {"MQTT", r.mqttSettings},
        {"NFC", r.nfcReaders},         {"SCREEN", r.mobileScreens},   {"M_QVD1", r.panelSettings1},
        {"M_QVD2", r.panelSettings2},  {"M_QVD3", r.panelSettings3},  {"M_QVD4", r.panelSettings4},
        {"M_TLAB", r.panelLabelTables}, {"NAPIS", r.infoText},        {"LOGBIN", r.logicModel},
    };
    for (const auto& e : table)
        if (e.name == name) return e.bytes;
    return {};
}

} // namespace kyr
