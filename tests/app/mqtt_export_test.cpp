// The Home Assistant export of a configuration read from the simulated panel: the file the
// MQTT page writes loads in Python's YAML module with every entity the panel's settings name.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include "image/bytes.h"
#include "image/mqtt_records.h"
#include "image/settings_records.h"
#include "image/text_fields.h"
#include "pages/mqtt/mqtt_page.h"
#include "support/python_yaml.h"
#include "support/settings_fixture.h"

using namespace kyr;
using namespace kyr::test;

// Carries one configuration through the whole round trip: records are filled in the model, handed
// to a simulated panel, replaced on the pages, read back over USB and exported as YAML. The
// exported file is then parsed by Python and its entities are compared with the settings made at
// the start. The steps depend on their order, since the simulator starts only after the records
// are filled and the export follows a completed read.
struct MqttExportSession : SettingsFixture {};

TEST_F(MqttExportSession, AnExportOfAReadConfigurationLoadsWithEveryEntity) {
    if (!HavePythonYaml()) GTEST_SKIP() << "python3 with its yaml module (python3-yaml) is not installed";
    Tokno& w = startWindow();
    SettingsRecords& r = w.model().records;
    // Quotes, a backslash, a colon, non-ASCII letters and symbols would expose wrong escaping in
    // the YAML. Each name fits the 20-byte fields in UTF-8; the longest takes 16 bytes.
    const QStringList names = {QStringLiteral("Drzwi \"frontowe\""), QStringLiteral("C:\\ścieżka"), QStringLiteral("50% $ @")};
    ResetMqttSettings(r.mqttSettings, 0x3c);
    r.mqttSettings.zoneArming = 1;
    // 0x05 sets bits 0 and 2, so zones 0 and 2 are exported and zone 1 is left out although it has
    // a name.
    r.mqttSettings.zones = 0x05;
    putU16(r.mqttSettings.data() + offsetof(MqttSettings, published),
           uint16_t((1u << MqttPublish::Temperature) | (1u << MqttPublish::Shutters) | (1u << MqttPublish::Thermostats)));
    for (int k = 0; k < 3; ++k) {
        TextToUtf8Field(names[k], r.zones.zone[k].name, 20);
        TextToUtf8Field(names[k], r.inputs.input[k * 4].name, 20);
        r.inputs.input[k * 4].options |= 1u << InputOption::Mqtt;
        TextToUtf8Field(names[k], r.outputs.output[k + 1].name, 20);
        uint8_t* o = r.outputs.output[k + 1].data() + offsetof(OutputRecord, options);
        // The bit is OR-ed in so that the output's other options survive.
        putU32(o, getU32(o) | (1u << OutputOption::MobileApp));
    }
    // Entry 2 counted from zero, at 228 bytes an entry; its topic below ends in temp3 because
    // topics count from one.
    putU32(RecordOf(r, "WIRE").data() + 228 * 2 + 220, 1);
    putU32(RecordOf(r, "SHUTT").data() + 32 * 3 + 24, 6);
    putU32(RecordOf(r, "SHUTT").data() + 32 * 5 + 24, 1);
    RecordOf(r, "TERMOST")[132 * 1 + 21] |= 1;
    w.codecs().SettingsToGUI();
    startSimulator(sim::SimConfig(), sim::SimFraming::Xmodem);

    // Other settings on the pages, then the panel's read over them.
    w.codecs().Nowy();
    ASSERT_TRUE(connectUsb());
    ASSERT_TRUE(readSettings());
    ASSERT_TRUE(feedback.statuses.contains(Ids(133)));
    EXPECT_EQ(pages.mqtt->controls().idHexEdit->text(), QStringLiteral("3c"));

    QTemporaryDir dir;
    QString offered;
    // Stands in for the file choice: it keeps the suggested name for the check and directs the
    // file into the temporary directory.
    pages.mqtt->chooseSaveFile = [&](const QString& name) {
        offered = name;
        return dir.filePath(name);
    };
    ASSERT_TRUE(pages.mqtt->makeYAMLButtonClick());
    EXPECT_EQ(offered, QStringLiteral("kyr64config_3c.yaml"));

    QString error;
    const QJsonObject doc = LoadYaml(dir.filePath(offered), &error);
    ASSERT_FALSE(doc.isEmpty()) << error.toStdString();
    // A missing key yields an empty object here, so a wrong top-level name shows up as failed list
    // comparisons below.
    const QJsonObject mqtt = doc[QStringLiteral("rozoro64ra3c")].toObject()[QStringLiteral("mqtt")].toObject();
    auto names_of = [&](const char* key) {
        QStringList out;
        for (const auto& e : mqtt[QLatin1String(key)].toArray()) out << e.toObject()[QStringLiteral("name")].toString();
        return out;
    };
    EXPECT_EQ(names_of("alarm_control_panel"), QStringList({names[0], names[2]}));
    EXPECT_EQ(names_of("binary_sensor"), names);
    EXPECT_EQ(names_of("switch"), names);
    EXPECT_EQ(mqtt[QStringLiteral("sensor")].toArray().size(), 1);
    EXPECT_EQ(mqtt[QStringLiteral("sensor")].toArray()[0].toObject()[QStringLiteral("state_topic")].toString(),
              QStringLiteral("k64/3c/temp3"));
    EXPECT_EQ(mqtt[QStringLiteral("cover")].toArray().size(), 2);
    EXPECT_EQ(mqtt[QStringLiteral("climate")].toArray().size(), 1);
    // The second named input has index 4, hence in5.
    EXPECT_EQ(mqtt[QStringLiteral("binary_sensor")].toArray()[1].toObject()[QStringLiteral("state_topic")].toString(),
              QStringLiteral("k64/3c/in5"));
}
