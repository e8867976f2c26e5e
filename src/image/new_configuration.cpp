#include "image/new_configuration.h"

#include <algorithm>
#include <iterator>
#include <QRandomGenerator>
#include <QString>

#include "image/bytes.h"
#include "image/page_codecs.h"
#include "image/panel_widgets.h"
#include "image/settings_model.h"
#include "image/text_fields.h"
#include "image/texts.h"

namespace kyr {

namespace {

constexpr int SensorCount = 8;
constexpr int NameWidth = 20;

std::span<uint8_t> cleared(SettingsRecords& r, std::string_view section) {
    std::span<uint8_t> bytes = RecordOf(r, section);
    std::fill(bytes.begin(), bytes.end(), uint8_t(0));
    return bytes;
}

// "czujnik 1" .. "czujnik 8" in the active language.
QString sensorName(int n) {
    QString text = Tr(QStringLiteral("IDS_431"));
    if (text.contains(QLatin1String("%i"))) return text.replace(QLatin1String("%i"), QString::number(n + 1));
    return text + u' ' + QString::number(n + 1);
}

// The fields the integer-valued sensor kinds share, at their own offsets.
struct SensorLayout {
    int size, levelA, levelB, hysteresis, modeA, interval, levelWidth;
};

void resetSensors(SettingsRecords& r, std::string_view section, const SensorLayout& l, unsigned levelA, unsigned levelB,
                  unsigned hysteresis) {
    std::span<uint8_t> all = cleared(r, section);
    for (int n = 0; n < SensorCount; ++n) {
        uint8_t* s = all.data() + l.size * n;
        TextToUtf8Field(sensorName(n), s, NameWidth);
        if (l.levelWidth == 1) {
            s[l.levelA] = uint8_t(levelA);
            s[l.levelB] = uint8_t(levelB);
            s[l.hysteresis] = uint8_t(hysteresis);
        } else {
            putU16(s + l.levelA, uint16_t(levelA));
            putU16(s + l.levelB, uint16_t(levelB));
            putU16(s + l.hysteresis, uint16_t(hysteresis));
        }
        s[l.modeA] = s[l.modeA + 1] = 2;   // "Brak alarmu"
        putU16(s + l.interval, 30);
    }
}

constexpr SensorLayout HumidityLayout{168, 21, 22, 23, 24, 156, 1};
constexpr SensorLayout AirLayout{172, 22, 24, 26, 28, 160, 2};

} // namespace

void ResetTempSensorRecords(SettingsRecords& r) {
    std::span<uint8_t> all = cleared(r, "WIRE");
    for (int n = 0; n < SensorCount; ++n) {
        uint8_t* s = all.data() + 228 * n;
        TextToUtf8Field(sensorName(n), s, NameWidth);
        putF32(s + 24, 99.0f);   // level (a)
        putF32(s + 28, 0.0f);    // level (b)
        putF32(s + 32, 10.0f);   // gradient
        putF32(s + 36, 1.0f);    // hysteresis
        s[40] = s[41] = 2;
        putU16(s + 216, 30);
    }
}

void ResetHumiditySensorRecords(SettingsRecords& r) { resetSensors(r, "HUMI", HumidityLayout, 80, 20, 5); }
void ResetCo2SensorRecords(SettingsRecords& r) { resetSensors(r, "CO2", AirLayout, 700, 0, 200); }
void ResetTvocSensorRecords(SettingsRecords& r) { resetSensors(r, "TVOC", AirLayout, 700, 0, 100); }

void ResetAnalogInputRecord(SettingsRecords& r) {
    uint8_t* a = cleared(r, "ANINP").data();
    a[22] = a[23] = 2;
    putF32(a + 36, 1.0f);
    TextToUtf8Field(QStringLiteral("V"), a + 40, 5);
    putU16(a + 46, 0);
    putF32(a + 48, 0.0f);
    putU16(a + 52, 10000);
    putF32(a + 56, 10.0f);
}

void ResetThermostatRecords(SettingsRecords& r) {
    std::span<uint8_t> all = cleared(r, "TERMOST");
    constexpr float presets[] = {23.0f, 21.0f, 20.0f, 19.0f, 10.0f};
    // Wake-up, leaving, return, sleep: hour, minute, preset.
    constexpr uint8_t periods[4][3] = {{6, 0, 0}, {7, 30, 3}, {16, 0, 1}, {22, 0, 2}};
    for (int n = 0; n < 8; ++n) {
        uint8_t* t = all.data() + 132 * n;
        TextToUtf8Field(QString::number(n + 1) + QStringLiteral(". Termostat"), t, NameWidth);
        t[21] = 0x80;
        t[22] = 0x03;
        for (int k = 0; k < 5; ++k) putF32(t + 28 + 4 * k, presets[k]);
        for (int d = 0; d < 7; ++d)
            for (int k = 0; k < 4; ++k) std::copy_n(periods[k], 3, t + 48 + 12 * d + 3 * k);
    }
}

void ResetDoorPhoneRecord(SettingsRecords& r) {
    uint8_t* d = cleared(r, "DPX1").data();
    // The first maker's preset: impedance, echo level, microphone gain, earphone gain.
    d[8] = 2;
    d[9] = 98;
    d[10] = 8;
    d[11] = 50;
}

void ResetKeyfobReceiverRecord(SettingsRecords& r) { cleared(r, "M_XK4"); }

void ResetNfcReaderRecords(SettingsRecords& r) {
    std::span<uint8_t> all = cleared(r, "NFC");
    for (int i = 0; i < 4; ++i) {
        uint8_t* n = all.data() + 7 * i;
        n[0] = uint8_t(i + 1);          // zones: reader 1 zone 1, 2 zone 2, 3 zones 1+2, 4 zone 3
        n[1] = 2;                       // relay time
        n[3] = uint8_t(7 + i);          // controlling output
        n[4] = uint8_t(0x01 | 0x80);    // relay mode 1, housing tamper
        n[5] = 0x02;                    // buzzer
    }
}

void ResetMqttRecord(SettingsRecords& r, uint8_t boardIdentifier) {
    uint8_t* m = cleared(r, "MQTT").data();
    putU16(m + 112, 2);      // interval
    putU16(m + 114, 1883);   // port
    m[116] = boardIdentifier;
}

void ResetShutterRecords(SettingsRecords& r) {
    uint8_t* s = cleared(r, "SHUTT").data();
    for (int k = 0; k < 32; ++k) s[32 * k + 28] = uint8_t(k + 3);   // channel: shutter number + 2
    uint8_t* group = s + 1024;   // group 1, the one shown after a reset
    putU32(group + 24, 0x07);    // shutters 1-3
    group[35] = 0x04;            // control from local inputs
}

void ResetShutterModuleRows(SettingsRecords& r) {
    std::span<uint8_t> maps = RecordOf(r, "ARGB");
    std::fill(maps.begin(), maps.begin() + 68, uint8_t(0));
    std::fill(maps.begin() + 324, maps.end(), uint8_t(0));
    for (int m = 0; m < 4; ++m)
        for (int i = 0; i < 8; ++i) maps[size_t(17 * m + i)] = uint8_t(1u << i);   // input I(i+1) drives motor M(i+1)
}

void ResetLightModuleRecords(SettingsRecords& r) {
    std::span<uint8_t> maps = RecordOf(r, "ARGB");
    std::fill(maps.begin() + 68, maps.begin() + 324, uint8_t(0));
    for (int l = 0; l < 2; ++l) {
        for (int k = 0; k < 16; ++k) {
            uint8_t* c = maps.data() + 68 + 128 * l + 8 * k;
            putU16(c, uint16_t(1u << k));   // input I(k+1) switches output O(k+1)
            c[4] = 0;                       // short press "ON<->OFF"
            c[5] = 4;                       // long press "brak"
        }
    }
}

void ResetOldRadioActionRecord(SettingsRecords& r) {
    uint8_t* q = cleared(r, "QHCFG").data();
    for (int b = 0; b < 4; ++b) q[64 * b] = uint8_t(4 + b);   // buttons A-D; E stays "brak funkcji"
    q[320] = 1;                                             // SMS to phone 1
}

void ResetHubKeyfobRecord(SettingsRecords& r) { cleared(r, "ORUCFG"); }

void ResetLogicRecords(SettingsRecords& r) {
    uint8_t* logic = cleared(r, "LOGBIN").data();
    logic[320] = 1;   // start actions in use
    for (int b = 0; b < 20; ++b) {
        uint8_t* block = logic + 324 + 520 * b;
        block[516] = block[517] = block[518] = 1;   // conditions, then- and else-actions in use
    }
    logic[11932] = 1;   // logic timers in use
    cleared(r, "LOGTXT");
    cleared(r, "MACRO");
}

void ResetPanelSettingRecords(SettingsRecords& r) { ResetAllPanelSettings(r); }

void ResetMobileScreens(SettingsRecords& r) {
    uint8_t* s = cleared(r, "SCREEN").data();
    constexpr int TileSize = 51;
    for (int t = 24; t < 48; ++t) s[TileSize * t + 3] = 1;   // second page
    struct Tile { uint8_t type; int parameter; uint8_t value; int parameter2; uint8_t value2; };
    constexpr Tile tiles[] = {
        {1, 35, 1, 36, 1}, {3, 35, 1, 36, 1}, {40, 0, 0, 0, 0}, {7, 35, 255, 0, 0}, {9, 0, 0, 0, 0},
        {13, 0, 0, 0, 0},  {17, 35, 3, 0, 0}, {6, 0, 0, 0, 0},   {11, 0, 0, 0, 0}, {15, 35, 4, 0, 0}, {12, 0, 0, 0, 0},
    };
    for (int t = 0; t < int(std::size(tiles)); ++t) {
        uint8_t* tile = s + TileSize * t;
        tile[0] = tiles[t].type;
        if (tiles[t].parameter) tile[tiles[t].parameter] = tiles[t].value;
        if (tiles[t].parameter2) tile[tiles[t].parameter2] = tiles[t].value2;
    }
}

void ClearForNewConfiguration(SettingsRecords& r) {
    const ModuleConfigTable before = r.moduleConfig;
    r = SettingsRecords{};
    constexpr int SlotSize = 28, Slots = 45;
    auto keep = [&](int slot, int byte) { r.moduleConfig.data()[SlotSize * slot + byte] = before.data()[SlotSize * slot + byte]; };
    for (int slot = 0; slot < Slots; ++slot) {
        keep(slot, 0);
        keep(slot, 1);
    }
    for (int slot : {6, 24, 25, 28, 29, 30, 31}) keep(slot, 10);
    for (int slot : {24, 25}) {
        keep(slot, 4);
        keep(slot, 6);
    }
}

void ResetScreenSetBytes(std::span<uint8_t> set) { ResetScreenSet(set); }

void InstallNewConfigurationDefaults(PageCodecs& codecs, SettingsModel& model) {
    SettingsRecords& r = model.records;
    using Reset = void (*)(SettingsRecords&);
    const std::pair<std::string_view, Reset> resets[] = {
        {"ResetPanelSettings", ResetPanelSettingRecords}, {"ResetKeyfobReceiver", ResetKeyfobReceiverRecord},
        {"InitOldRadioTexts", ResetOldRadioActionRecord}, {"ResetHubSettings", ResetHubKeyfobRecord},
        {"InitShutterPage", ResetShutterRecords},         {"ResetShutterModules", ResetShutterModuleRows},
        {"ResetLightModules", ResetLightModuleRecords},   {"ResetAnalogInput", ResetAnalogInputRecord},
        {"ResetTempSensors", ResetTempSensorRecords},     {"ResetHumiditySensors", ResetHumiditySensorRecords},
        {"ResetCo2Sensors", ResetCo2SensorRecords},       {"ResetTvocSensors", ResetTvocSensorRecords},
        {"ResetDoorPhone", ResetDoorPhoneRecord},         {"ResetThermostats", ResetThermostatRecords},
        {"ResetLogicModel", ResetLogicRecords},
    };
    for (const auto& [name, reset] : resets) codecs.set(name, [&r, reset = reset] { reset(r); });
    codecs.set("ResetMqttSettings", [&r] { ResetMqttRecord(r, uint8_t(QRandomGenerator::global()->bounded(255))); });
    // The readers are on the modules page already: show what the reset set.
    codecs.set("ResetNFCReaders", [&r, &codecs] {
        ResetNfcReaderRecords(r);
        codecs.runUntraced("NFCToGUI");
    });
    codecs.set("ResetScreenSet", PageCodecs::Step([&model](int n) {
        constexpr int SetSize = 3888;
        if (n < 0 || n > 3) return;
        ResetScreenSetBytes(std::span<uint8_t>(model.screens).subspan(size_t(SetSize * n), SetSize));
    }));
}

} // namespace kyr
