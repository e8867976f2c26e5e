// The MQTT record, the board identifier and the Home Assistant export, checked against
// the known texts and read back by a real YAML parser.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include "image/bytes.h"
#include "image/mqtt_records.h"
#include "image/mqtt_yaml.h"
#include "image/settings_records.h"
#include "image/text_fields.h"
#include "support/python_yaml.h"

using namespace kyr;

namespace {

// Checks the text that BuildMqttYaml makes from a set of settings records, first against literal
// lines, then by writing it to a file and loading it in Python's YAML module. The fixture starts
// each of its tests with board identifier 0x0a and nothing selected; a test then marks inputs,
// outputs, publish bits or zones in the same records r and builds the export from them. Record
// sizes and offsets are often plain numbers here, so a change of layout has to be followed by
// hand. The tests outside the fixture cover what the export rests on: the MQTT defaults, the
// two-digit identifier and the quoting.
struct Export : ::testing::Test {
    SettingsRecords r;
    void SetUp() override {
        // The identifier shows up as "0a" in the topics and in the top key, so the literal texts
        // below depend on this value.
        ResetMqttSettings(r.mqttSettings, 0x0a);
        // The tests mark inputs up to 31 and outputs up to 20, so they all lie inside these two
        // counts.
        r.generalOptions.inputsInUse = 64;
        r.generalOptions.outputsInUse = 40;
    }
    void input(int n, const QString& name) {
        // n counts from 1 as the topics do: input(3) fills input[2] and is expected back as in3.
        InputRecord& in = r.inputs.input[n - 1];
        TextToUtf8Field(name, in.name, 20);
        in.options |= 1u << InputOption::Mqtt;
    }
    void output(int n, const QString& name) {
        OutputRecord& out = r.outputs.output[n - 1];
        TextToUtf8Field(name, out.name, 20);
        // The options are changed as a 32-bit word through the record's bytes, and only one bit is
        // added. Inputs are selected by their Mqtt option, outputs by MobileApp.
        uint8_t* o = out.data() + offsetof(OutputRecord, options);
        putU32(o, getU32(o) | (1u << OutputOption::MobileApp));
    }
    void publish(int bit) {
        uint8_t* p = r.mqttSettings.data() + offsetof(MqttSettings, published);
        // bit is a position, not a mask: publish(2) adds 0x0004. Calls add up, so a test can
        // select several kinds.
        putU16(p, uint16_t(getU16(p) | (1u << bit)));
    }
    // n counts from 0 here, unlike in input() and output(): at("HUMI", 168, 1) is byte 168 of the
    // section and belongs to topic hum2. The size must be that of the section's record, since
    // nothing checks it.
    uint8_t* at(std::string_view section, int size, int n) { return RecordOf(r, section).data() + size * n; }

    // The export as Python's YAML module reads it (as JSON).
    QJsonObject parsed(QString* error = nullptr) {
        // The directory and the file in it are removed when dir goes out of scope, so the YAML has
        // to be loaded before the return.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kyr64config_0a.yaml"));
        QFile f(path);
        // A failed open leaves error unset and returns an empty object, which the caller has to
        // test for.
        if (!f.open(QIODevice::WriteOnly)) return {};
        f.write(MqttYamlFileBytes(BuildMqttYaml(r)));
        // Closing writes out what QFile still buffers; Python could otherwise read a shortened
        // file.
        f.close();
        return test::LoadYaml(path, error);
    }
};

// The lists of entities follow these lines at eight spaces, as children of mqtt.
const char* const Head = "rozoro64ra0a:\n    default_config:\n    mqtt:\n";

} // namespace

TEST(MqttSettings, NewConfigurationDefaults) {
    MqttSettings m;
    // A filler other than zero makes a byte that the reset forgets show up in the loop below.
    m.fill(0xCC);
    ResetMqttSettings(m, 0x3f);
    EXPECT_EQ(getU16(m.data() + 114), 1883);
    EXPECT_EQ(getU16(m.data() + 112), 2);
    EXPECT_EQ(m[116], 0x3f);
    // Byte 113 is not among the exceptions: it is the high byte of the 2 stored at 112 and must be
    // 0, which also fixes the low byte first.
    for (int k = 0; k < 120; ++k)
        if (k != 112 && k != 114 && k != 115 && k != 116) { EXPECT_EQ(m[k], 0) << k; }
}

TEST(MqttSettings, BoardIdentifierIsExactlyTwoHexDigits) {
    // -1 marks a text that must be refused; it cannot be mistaken for an identifier, which lies in
    // 0 to 255.
    struct Case { const char* text; int value; };
    // The refused texts sit on the edges of the digit ranges: in ASCII '/' comes just before '0',
    // ':' just after '9', '@' just before 'A' and 'g' just after 'f'. "ą1" is two characters long
    // once decoded, so a check of the length alone would let it through.
    const Case cases[] = {{"0a", 0x0a}, {"0A", 0x0a}, {"ff", 0xff}, {"00", 0}, {"9F", 0x9f},
                          {"", -1},     {"a", -1},    {"0a0", -1},  {"g0", -1}, {"0:", -1},
                          {"@1", -1},   {"/a", -1},   {"..", -1},   {" a", -1}, {"ą1", -1}};
    for (const Case& c : cases) {
        const auto v = ParseBoardId(QString::fromUtf8(c.text));
        if (c.value < 0) { EXPECT_FALSE(v.has_value()) << c.text; }
        else {
            // An ASSERT, because the next line reads the value and must not do so on an empty
            // optional.
            ASSERT_TRUE(v.has_value()) << c.text;
            EXPECT_EQ(*v, c.value) << c.text;
        }
    }
    EXPECT_EQ(BoardIdText(0x0a), QStringLiteral("0a"));
    EXPECT_EQ(BoardIdText(0xAB), QStringLiteral("ab"));
    for (int id = 0; id < 256; ++id) {
        EXPECT_EQ(ParseBoardId(BoardIdText(uint8_t(id))), std::optional<uint8_t>(uint8_t(id)));
        const QString name = MqttExportBaseName(uint8_t(id));
        EXPECT_TRUE(name.startsWith(QStringLiteral("kyr64config_")));
        // Twelve characters of prefix and two digits: identifiers below 0x10 keep their leading
        // zero.
        EXPECT_EQ(name.size(), 14);
        // Without separators or dots the result is a plain file name, to which an extension can be
        // added.
        EXPECT_FALSE(name.contains(u'/') || name.contains(u'\\') || name.contains(u'.'));
    }
    EXPECT_EQ(MqttExportBaseName(0x0a), QStringLiteral("kyr64config_0a"));
}

// A kind without entries must not leave an empty heading behind; zone control, tested next, is the
// exception.
TEST_F(Export, NothingSelectedGivesTheThreeHeadLines) {
    EXPECT_EQ(BuildMqttYaml(r), QString::fromLatin1(Head));
}

TEST_F(Export, ZoneControlWithoutZonesGivesTheHeaderAlone) {
    // The zone mask is still 0 after the reset, so the heading is written and no entry follows it.
    r.mqttSettings.zoneArming = 1;
    EXPECT_EQ(BuildMqttYaml(r), QString::fromLatin1(Head) + QStringLiteral("        alarm_control_panel:\n"));
}

TEST_F(Export, AnInputEntryAsKnown) {
    input(3, QStringLiteral("Drzwi"));
    const QString expected = QString::fromLatin1(Head) + QStringLiteral(
        "        binary_sensor:\n"
        "           - name: \"Drzwi\"\n"
        "             state_topic: \"k64/0a/in3\"\n"
        "             payload_on: \"1\"\n"
        "             payload_off: \"0\"\n"
        "             qos: 0\n"
        "             device_class: opening\n"
        "             value_template: \"{%if value_json.tmp == 1 or value_json.val == 1%} 1 {%-else%} 0 {%-endif%}\"\n"
        "             availability:\n"
        "                 - topic: \"k64/0a/stat\"\n"
        "                   payload_available: \"online\"\n"
        "                   payload_not_available: \"offline\"\n");
    // The whole text is compared, so the order of the lines, the indentation and the absence of
    // other headings are all checked.
    EXPECT_EQ(BuildMqttYaml(r), expected);
    const QByteArray file = MqttYamlFileBytes(BuildMqttYaml(r));
    // The file form puts a UTF-8 byte order mark before the text and CR LF after it; the text from
    // BuildMqttYaml has neither.
    EXPECT_TRUE(file.startsWith("\xEF\xBB\xBF" "rozoro64ra0a:\n"));
    EXPECT_TRUE(file.endsWith("offline\"\n\r\n"));
}

TEST_F(Export, ZoneEntriesWithCodeLinesEndWithLineFeeds) {
    r.mqttSettings.zoneArming = 1;
    r.mqttSettings.haNeedsCode = 1;
    // Bit k of the mask stands for zone k + 1: 0x02 selects zone[1], exported as part2.
    r.mqttSettings.zones = 0x02;
    TextToUtf8Field(QStringLiteral("Parter"), r.zones.zone[1].name, 20);
    const QString text = BuildMqttYaml(r);
    // With haNeedsCode set, the code and command_template lines come after the availability block
    // and close the entry.
    EXPECT_TRUE(text.endsWith(QStringLiteral(
        "           - name: \"Parter\"\n"
        "             state_topic: \"k64/0a/part2\"\n"
        "             command_topic: \"k64/0a/cmd/part/2\"\n"
        "             availability:\n"
        "                 - topic: \"k64/0a/stat\"\n"
        "                   payload_available: \"online\"\n"
        "                   payload_not_available: \"offline\"\n"
        "             code: REMOTE_CODE\n"
        "             command_template: \"{ action: '{{ action }}', code: '{{ code }}'}\"\n")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(u'\r'));
}

TEST_F(Export, HumidityKeepsItsUnitAndCoversByDriver) {
    publish(MqttPublish::Humidity);
    publish(MqttPublish::Shutters);
    // A word above 0 at byte 160 brings the sensor into the export; the other records stay at 0
    // and are left out.
    putU32(at("HUMI", 168, 1) + 160, 2);
    TextToUtf8Field(QStringLiteral("Łazienka"), at("HUMI", 168, 1), 20);
    // The word at byte 24 chooses the form of the cover: 6 gives state and position topics, 1
    // gives the short optimistic form, 0 gives no entry.
    putU32(at("SHUTT", 32, 0) + 24, 6);
    TextToUtf8Field(QStringLiteral("Salon"), at("SHUTT", 32, 0), 20);
    putU32(at("SHUTT", 32, 4) + 24, 1);
    TextToUtf8Field(QStringLiteral("Kuchnia"), at("SHUTT", 32, 4), 20);
    const QString text = BuildMqttYaml(r);
    EXPECT_TRUE(text.contains(QStringLiteral(
        "        sensor:\n"
        "           - name: \"Łazienka\"\n"
        "             state_topic: \"k64/0a/hum2\"\n"
        "             value_template: \"{{ value_json.val}}\"\n"
        "             unit_of_measurement: \"%\"\n"
        "             device_class: humidity\n")));
    EXPECT_TRUE(text.contains(QStringLiteral(
        "        cover:\n"
        "           - name: \"Salon\"\n"
        "             command_topic: \"k64/0a/cmd/cover/1\"\n"
        "             state_topic: \"k64/0a/cover1\"\n"
        "             position_topic: \"k64/0a/cover/pos/1\"\n"
        "             set_position_topic: \"k64/0a/cover/cmd/pos/1\"\n"
        "             value_template: \"{{ value_json.stat }}\"\n")));
    // Shutters 2 to 4 are left out but still counted, so record 4 keeps the number 5. This form
    // goes from command_topic straight to qos, and its availability list is indented by two spaces
    // less than in the other entries.
    EXPECT_TRUE(text.contains(QStringLiteral(
        "           - name: \"Kuchnia\"\n"
        "             command_topic: \"k64/0a/cmd/cover/5\"\n"
        "             qos: 0\n"
        "             retain: false\n"
        "             payload_open: \"OPEN\"\n"
        "             payload_close: \"CLOSE\"\n"
        "             payload_stop: \"STOP\"\n"
        "             optimistic: true\n"
        "             device_class: shutter\n"
        "             availability:\n"
        "               - topic: \"k64/0a/stat\"\n"
        "                 payload_available: \"online\"\n"
        "                 payload_not_available: \"offline\"\n")));
}

TEST_F(Export, AnalogInputCarriesItsUnitAndTopic) {
    publish(MqttPublish::AnalogInput);
    TextToUtf8Field(QStringLiteral("Ciśnienie"), at("ANINP", 192, 0), 20);
    // The unit is a text field of its own, at byte 40 of the record.
    TextToUtf8Field(QStringLiteral("bar"), at("ANINP", 192, 0) + 40, 5);
    const QString text = BuildMqttYaml(r);
    EXPECT_TRUE(text.contains(QStringLiteral("             state_topic: \"k64/0a/ai1\"\n"
                                             "             value_template: \"{{ value_json.val}}\"\n"
                                             "             unit_of_measurement: \"bar\"\n")));
}

TEST(YamlQuoting, EscapesWhatADoubleQuotedScalarCannotHold) {
    EXPECT_EQ(YamlQuoted(QStringLiteral("a\"b\\c")), QStringLiteral("\"a\\\"b\\\\c\""));
    // Control characters become \x and two hex digits, a line feed \x0a and a tab \x09. A raw line
    // break inside double quotes would be folded into a space on reading.
    EXPECT_EQ(YamlQuoted(QStringLiteral("x\ny\tz")), QStringLiteral("\"x\\x0ay\\x09z\""));
    // Inside the quotes, colons, hashes and letters beyond ASCII need no escape and must pass
    // unchanged.
    EXPECT_EQ(YamlQuoted(QString::fromUtf8("Zażółć %$@: #")), QString::fromUtf8("\"Zażółć %$@: #\""));
}

// Every entity kind, with names that would break a text made by replacement, read by
// Python's YAML module: every name comes back intact and every topic carries the identifier.
TEST_F(Export, AHostileConfigurationLoadsInAYamlParser) {
    if (!test::HavePythonYaml()) GTEST_SKIP() << "python3 with its yaml module (python3-yaml) is not installed";
    // Unquoted, some of these would be read as a mapping, a list or a comment. The Polish name
    // takes 19 bytes in UTF-8, so it fits the 20-byte field uncut.
    const QStringList names = {QStringLiteral("a\"b\\c"), QStringLiteral("key: value"), QStringLiteral("100% $1 @x"),
                               QString::fromUtf8("Zażółć gęślą"), QStringLiteral("#{{ x }}'"),
                               QStringLiteral("- [a, b]"), QStringLiteral("\t@@$$%%")};
    r.mqttSettings.zoneArming = 1;
    r.mqttSettings.haNeedsCode = 1;
    r.mqttSettings.zones = 0x0F;
    for (int z = 0; z < 4; ++z) TextToUtf8Field(names[z], r.zones.zone[z].name, 20);
    // Inputs 1, 6 ... 31 and outputs 2, 5 ... 20: the gaps show that a topic takes its number from
    // the record, not from the place in the list.
    for (int k = 0; k < names.size(); ++k) input(k * 5 + 1, names[k]);
    for (int k = 0; k < names.size(); ++k) output(k * 3 + 2, names[k]);
    for (int bit : {2, 3, 4, 5, 6, 10, 11}) publish(bit);
    for (int n = 0; n < 8; ++n) {
        const QString& name = names[n % names.size()];
        // Records 0, 3 and 6 are selected, giving temp1, temp4 and temp7.
        putU32(at("WIRE", 228, n) + 220, uint32_t(n % 3 == 0 ? 1 : 0));
        TextToUtf8Field(name, at("WIRE", 228, n), 20);
        putU32(at("HUMI", 168, n) + 160, uint32_t(n % 2));
        TextToUtf8Field(name, at("HUMI", 168, n), 20);
        putU32(at("CO2", 172, n) + 164, n == 7 ? 2u : 0u);
        TextToUtf8Field(name, at("CO2", 172, n), 20);
        // -5 is stored as 0xFFFFFFFB: the word has to be read as signed, or these seven sensors
        // would be exported as well.
        putU32(at("TVOC", 172, n) + 164, n == 0 ? 1u : uint32_t(-5));
        TextToUtf8Field(name, at("TVOC", 172, n), 20);
        // Bit 0 selects the thermostat. The high bit is set in all eight, so a mere test for a
        // nonzero byte would export every one.
        at("TERMOST", 132, n)[21] = uint8_t(n == 2 || n == 6 ? 0x81 : 0x80);
        TextToUtf8Field(name, at("TERMOST", 132, n), 20);
    }
    TextToUtf8Field(QStringLiteral("AI \"1\""), at("ANINP", 192, 0), 20);
    TextToUtf8Field(QStringLiteral("%\"$"), at("ANINP", 192, 0) + 40, 5);
    for (int s = 0; s < 32; ++s) {
        // Of the 32 shutters, five get 0 and are left out, five get 1 and take the simple form,
        // and 22 get 2 to 6 and have positions.
        putU32(at("SHUTT", 32, s) + 24, uint32_t(s % 7));
        TextToUtf8Field(names[s % names.size()], at("SHUTT", 32, s), 20);
    }

    QString error;
    const QJsonObject doc = parsed(&error);
    ASSERT_FALSE(doc.isEmpty()) << error.toStdString() << BuildMqttYaml(r).toStdString();
    const QJsonObject mqtt = doc[QStringLiteral("rozoro64ra0a")].toObject()[QStringLiteral("mqtt")].toObject();
    // A missing key gives an empty array, so a lost list fails the checks on its size or content.
    auto list = [&](const char* key) { return mqtt[QLatin1String(key)].toArray(); };

    const QJsonArray zones = list("alarm_control_panel");
    ASSERT_EQ(zones.size(), 4);
    for (int z = 0; z < 4; ++z) {
        const QJsonObject e = zones[z].toObject();
        EXPECT_EQ(e[QStringLiteral("name")].toString(), names[z]);
        EXPECT_EQ(e[QStringLiteral("state_topic")].toString(), QStringLiteral("k64/0a/part%1").arg(z + 1));
        EXPECT_EQ(e[QStringLiteral("command_topic")].toString(), QStringLiteral("k64/0a/cmd/part/%1").arg(z + 1));
        EXPECT_EQ(e[QStringLiteral("code")].toString(), QStringLiteral("REMOTE_CODE"));
        EXPECT_EQ(e[QStringLiteral("availability")].toArray()[0].toObject()[QStringLiteral("topic")].toString(),
                  QStringLiteral("k64/0a/stat"));
    }
    const QJsonArray inputs = list("binary_sensor");
    ASSERT_EQ(inputs.size(), names.size());
    for (int k = 0; k < names.size(); ++k) {
        const QJsonObject e = inputs[k].toObject();
        EXPECT_EQ(e[QStringLiteral("name")].toString(), names[k]);
        EXPECT_EQ(e[QStringLiteral("state_topic")].toString(), QStringLiteral("k64/0a/in%1").arg(k * 5 + 1));
        EXPECT_EQ(e[QStringLiteral("device_class")].toString(), QStringLiteral("opening"));
    }
    const QJsonArray outputs = list("switch");
    ASSERT_EQ(outputs.size(), names.size());
    for (int k = 0; k < names.size(); ++k) {
        const QJsonObject e = outputs[k].toObject();
        EXPECT_EQ(e[QStringLiteral("name")].toString(), names[k]);
        EXPECT_EQ(e[QStringLiteral("command_topic")].toString(), QStringLiteral("k64/0a/cmd/out/%1").arg(k * 3 + 2));
        // The default is true, so a missing key fails too: the export has to say false itself.
        EXPECT_EQ(e[QStringLiteral("optimistic")].toBool(true), false);
    }
    // Temperature 1, 4, 7; humidity 2, 4, 6, 8; the analog input; CO2 8; TVOC 1.
    const QJsonArray sensors = list("sensor");
    QStringList topics;
    for (const auto& s : sensors) topics << s.toObject()[QStringLiteral("state_topic")].toString();
    // One comparison covers which sensors are selected, their numbers and the order of the kinds;
    // the fixed indexes below rely on that order.
    EXPECT_EQ(topics, QStringList({"k64/0a/temp1", "k64/0a/temp4", "k64/0a/temp7", "k64/0a/hum2", "k64/0a/hum4",
                                   "k64/0a/hum6", "k64/0a/hum8", "k64/0a/ai1", "k64/0a/co28", "k64/0a/tvoc1"}));
    EXPECT_EQ(sensors[0].toObject()[QStringLiteral("unit_of_measurement")].toString(), QString::fromUtf8("°C"));
    EXPECT_EQ(sensors[3].toObject()[QStringLiteral("unit_of_measurement")].toString(), QStringLiteral("%"));
    EXPECT_EQ(sensors[7].toObject()[QStringLiteral("name")].toString(), QStringLiteral("AI \"1\""));
    // Units need the same quoting as names: this one holds a double quote.
    EXPECT_EQ(sensors[7].toObject()[QStringLiteral("unit_of_measurement")].toString(), QStringLiteral("%\"$"));
    EXPECT_EQ(sensors[8].toObject()[QStringLiteral("unit_of_measurement")].toString(), QStringLiteral("ppm"));
    EXPECT_EQ(sensors[9].toObject()[QStringLiteral("unit_of_measurement")].toString(), QStringLiteral("ppb"));

    const QJsonArray covers = list("cover");
    int positioned = 0, simple = 0;
    // s runs over the shutters and k over the exported covers: s = 8 is covers[6], with topic
    // number 9.
    for (int s = 0, k = 0; s < 32; ++s) {
        if (s % 7 == 0) continue;
        const QJsonObject e = covers[k++].toObject();
        EXPECT_EQ(e[QStringLiteral("name")].toString(), names[s % names.size()]);
        EXPECT_EQ(e[QStringLiteral("command_topic")].toString(), QStringLiteral("k64/0a/cmd/cover/%1").arg(s + 1));
        if (s % 7 >= 2) {
            ++positioned;
            EXPECT_EQ(e[QStringLiteral("position_topic")].toString(), QStringLiteral("k64/0a/cover/pos/%1").arg(s + 1));
        } else {
            ++simple;
            EXPECT_FALSE(e.contains(QStringLiteral("state_topic")));
        }
    }
    // The loop does not look past the covers it expects; this catches surplus ones.
    EXPECT_EQ(covers.size(), positioned + simple);
    EXPECT_GT(simple, 0);

    const QJsonArray climate = list("climate");
    ASSERT_EQ(climate.size(), 2);
    // Records 2 and 6 were selected, hence the numbers 3 and 7.
    EXPECT_EQ(climate[0].toObject()[QStringLiteral("mode_state_topic")].toString(), QStringLiteral("k64/0a/th_mode3"));
    EXPECT_EQ(climate[1].toObject()[QStringLiteral("current_temperature_topic")].toString(),
              QStringLiteral("k64/0a/th_tempcurr7"));
    EXPECT_EQ(climate[0].toObject()[QStringLiteral("modes")].toArray().size(), 3);
}
