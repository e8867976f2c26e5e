// The Home Assistant export from settings as a panel or a file holds them (any bytes in the
// MQTT record, the names, the sensor, shutter and thermostat records), and the captions of
// the mobile application's tiles.
#include <cstdint>
#include <cstring>

#include <QRegularExpression>
#include <QStringList>

#include "image/mobile_records.h"
#include "image/mqtt_yaml.h"
#include "image/settings_records.h"

using namespace kyr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 200000) return 0;
    static SettingsRecords r;
    size_t at = 0;
    for (const char* section : {"MQTT", "OPT", "STREFY", "INPUT", "OUT", "WIRE", "HUMI", "CO2", "TVOC", "ANINP",
                                "SHUTT", "TERMOST", "SCREEN"}) {
        for (uint8_t& b : RecordOf(r, section)) b = data[at++ % size];
    }
    const QString yaml = BuildMqttYaml(r);
    static const QRegularExpression nameLine(QStringLiteral("^ {11}- name: \"(\\\\.|[^\"\\\\])*\"$"));
    const QStringList lines = yaml.split(u'\n');
    if (!lines.last().isEmpty()) __builtin_trap();   // every line ends with a line feed
    for (const QString& line : lines) {
        if (line.contains(u'\r')) __builtin_trap();
        if (line.contains(QStringLiteral("- name: ")) && !nameLine.match(line).hasMatch()) __builtin_trap();
    }
    for (const MobileWidget& tile : r.mobileScreens.tile)
        if (MobileCaption(tile).toUtf8().size() > MobileCaptionWidth) __builtin_trap();
    return 0;
}
