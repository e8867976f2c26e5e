/*
 * Builds the text of a Home Assistant configuration from the settings records and turns it into
 * file bytes. BuildMqttYaml goes through zones, inputs, outputs, sensors, shutters and thermostats
 * in that order and collects the entries of a section in a YamlWriter of its own, which it then
 * appends to the main one. From the inputs on, a section without entries leaves no header behind.
 * The board identifier is fixed when a writer is made and goes into its topics, so the writers
 * must share one identifier. Indentation carries the YAML structure, so the blank counts in the
 * writer belong together.
 */
#include "image/mqtt_yaml.h"

#include <QStringList>

#include "image/bytes.h"
#include "image/mqtt_records.h"
#include "image/settings_records.h"
#include "image/text_fields.h"

namespace kyr {

namespace {

constexpr int YamlNameWidth = 20;
constexpr int YamlSensorCount = 8;
constexpr int YamlShutterCount = 32;
constexpr int YamlThermostatCount = 8;

// Layouts of the records read here (sizes and offsets in their sections).
constexpr int TempSize = 228, TempSource = 220;
// The source fields are read as signed 32-bit numbers at these offsets from the record's start.
// The third humidity record starts at 2 * 168 = 336, so its source lies at 336 + 160 = 496.
constexpr int HumiditySize = 168, HumiditySource = 160;
constexpr int AirSize = 172, AirSource = 164;
constexpr int AnalogUnit = 40, YamlAnalogUnitWidth = 5;
constexpr int YamlShutterSize = 32, YamlShutterDriver = 24;
constexpr int YamlThermostatSize = 132, ThermostatFlags = 21;

// The two indents depend on each other: "- " takes two columns, so keys at 11 + 2 = 13 blanks line
// up with "name" and belong to the same entry.
const QString YamlEntryIndent = QStringLiteral("           ");   // 11 blanks: "- name:"
const QString YamlKeyIndent = QStringLiteral("             ");   // 13 blanks: the entry's keys

// Collects lines of YAML under one board identifier. Only start() escapes its text; the other
// methods write theirs as given, so a caller must quote a free text with YamlQuoted first.
class YamlWriter {
public:
    explicit YamlWriter(QString id) : id_(std::move(id)) {}

    void line(const QString& text) { out_ += text + u'\n'; }
    void header(const char* key) { line(QStringLiteral("        ") + QLatin1String(key) + u':'); }
    void start(const QString& name) { line(YamlEntryIndent + QStringLiteral("- name: ") + YamlQuoted(name)); }
    void key(const QString& text) { line(YamlKeyIndent + text); }
    // A key whose value is a topic under the panel's prefix.
    void topic(const char* key, const QString& rest) {
        // With identifier "0a", the key "state_topic" and the rest "in3" give state_topic:
        // "k64/0a/in3". The rest is not escaped, so it has to stay free of quotes and backslashes;
        // the callers build it from fixed words and numbers.
        line(YamlKeyIndent + QLatin1String(key) + QStringLiteral(": \"k64/") + id_ + u'/' + rest + u'"');
    }
    // Both variants put the list deeper than the 13 blanks of the entry's keys, so it stays the
    // value of "availability".
    void tailA() { tail(17); }
    void tailB() { tail(15); }
    QString text() const { return out_; }
    bool empty() const { return out_.isEmpty(); }
    // Takes over the text only; the other writer's identifier is already part of its topics.
    void append(const YamlWriter& other) { out_ += other.out_; }

private:
    // The payload keys stand two columns right of the dash, level with "topic", which makes the
    // three of them one list item.
    void tail(int dash) {
        key(QStringLiteral("availability:"));
        line(QString(dash, u' ') + QStringLiteral("- topic: \"k64/") + id_ + QStringLiteral("/stat\""));
        line(QString(dash + 2, u' ') + QStringLiteral("payload_available: \"online\""));
        line(QString(dash + 2, u' ') + QStringLiteral("payload_not_available: \"offline\""));
    }

    QString id_;
    QString out_;
};

// The conversion keeps the bits, so 0xFFFFFFFF becomes -1 and fails the callers' tests for a
// positive source or driver.
int32_t yamlSigned(const uint8_t* p) { return int32_t(getU32(p)); }

// Leaves the entry open: the caller may still add keys such as device_class and then closes it
// with the availability block.
void yamlValueEntry(YamlWriter& w, const QString& name, const QString& topic, const QString& unit) {
    w.start(name);
    w.topic("state_topic", topic);
    w.key(QStringLiteral("value_template: \"{{ value_json.val}}\""));
    w.key(QStringLiteral("unit_of_measurement: ") + YamlQuoted(unit));
}

} // namespace

QString YamlQuoted(const QString& text) {
    QString out = QStringLiteral("\"");
    // Works on whole code points, so that a character outside the 16-bit range is judged once and
    // not as two surrogate halves.
    const QList<uint> points = text.toUcs4();
    for (uint c : points) {
        if (c == u'"') out += QStringLiteral("\\\"");
        else if (c == u'\\') out += QStringLiteral("\\\\");
        else if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFEFF || c == 0xFFFE ||
                 c == 0xFFFF || c == 0x2028 || c == 0x2029)
            out += c <= 0xFF ? QStringLiteral("\\x%1").arg(c, 2, 16, QLatin1Char('0'))
                             : QStringLiteral("\\u%1").arg(c, 4, 16, QLatin1Char('0'));
        else {
            // fromUcs4 writes a surrogate pair where the point needs one, so an emoji in a name
            // survives.
            const char32_t ch = char32_t(c);
            out += QString::fromUcs4(&ch, 1);
        }
    }
    return out + u'"';
}

QString BuildMqttYaml(const SettingsRecords& records) {
    auto& r = const_cast<SettingsRecords&>(records);   // RecordOf hands out spans; nothing is written
    const MqttSettings& m = records.mqttSettings;
    const QString id = BoardIdText(m.boardId);
    // A mask of 0x0006 has bits 1 and 2 set, so publishes() is true for Temperature (2) and false
    // for Humidity (3).
    const uint16_t published = getU16(m.data() + offsetof(MqttSettings, published));
    auto publishes = [published](int bit) { return (published >> bit) & 1; };
    auto name = [](const uint8_t* field) { return Utf8FieldToText(field, YamlNameWidth); };
    auto number = [](int n) { return QString::number(n); };

    YamlWriter all(id);
    // The top-level key contains the identifier, so the files of two panels with different
    // identifiers have different keys.
    all.line(QStringLiteral("rozoro64ra") + id + u':');
    all.line(QStringLiteral("    default_config:"));
    all.line(QStringLiteral("    mqtt:"));

    if (m.zoneArming == 1) {
        YamlWriter w(id);
        w.header("alarm_control_panel");
        for (int z = 0; z < MqttZoneCount; ++z) {
            // Skipped zones keep their numbers: with zones = 5 (binary 0101) the entries are for
            // zones 1 and 3, on the topics part1 and part3.
            if (!((m.zones >> z) & 1)) continue;
            w.start(name(records.zones.zone[z].name));
            w.topic("state_topic", QStringLiteral("part") + number(z + 1));
            w.topic("command_topic", QStringLiteral("cmd/part/") + number(z + 1));
            w.tailA();
            // These keys follow the availability list but return to 13 blanks, so they belong to
            // the zone's entry again. REMOTE_CODE makes Home Assistant ask for a code and leave
            // checking it to the receiver, which is why the command carries the code along with
            // the action.
            if (m.haNeedsCode == 1) {
                w.key(QStringLiteral("code: REMOTE_CODE"));
                w.key(QStringLiteral("command_template: \"{ action: '{{ action }}', code: '{{ code }}'}\""));
            }
        }
        all.append(w);
    }

    {
        const int used = records.generalOptions.inputsInUse;
        // A stored count of 0 or one above InputCount selects the full table, so the loop stays
        // within the array.
        const int count = used >= 1 && used <= InputCount ? used : InputCount;
        YamlWriter w(id);
        for (int n = 0; n < count; ++n) {
            const InputRecord& in = records.inputs.input[n];
            if (!((in.options >> InputOption::Mqtt) & 1)) continue;
            // The writer is empty only before the first entry, so the header is written once, and
            // not at all when no input has the option.
            if (w.empty()) w.header("binary_sensor");
            w.start(name(in.name));
            w.topic("state_topic", QStringLiteral("in") + number(n + 1));
            w.key(QStringLiteral("payload_on: \"1\""));
            w.key(QStringLiteral("payload_off: \"0\""));
            w.key(QStringLiteral("qos: 0"));
            w.key(QStringLiteral("device_class: opening"));
            // Either field being 1 counts as on; the template reduces both to the 1 or 0 that
            // payload_on and payload_off name.
            w.key(QStringLiteral(
                "value_template: \"{%if value_json.tmp == 1 or value_json.val == 1%} 1 {%-else%} 0 {%-endif%}\""));
            w.tailA();
        }
        all.append(w);
    }

    {
        const int used = records.generalOptions.outputsInUse;
        const int count = used >= 1 && used <= OutputCount ? used : OutputCount;
        YamlWriter w(id);
        for (int n = 0; n < count; ++n) {
            const OutputRecord& out = records.outputs.output[n];
            const uint32_t options = getU32(out.data() + offsetof(OutputRecord, options));
            // Outputs are chosen by their MobileApp option, unlike the inputs, which have an Mqtt
            // option. Changing who sees an output in one place therefore changes it here too.
            if (!((options >> OutputOption::MobileApp) & 1)) continue;
            if (w.empty()) w.header("switch");
            w.start(name(out.name));
            w.topic("state_topic", QStringLiteral("out") + number(n + 1));
            w.topic("command_topic", QStringLiteral("cmd/out/") + number(n + 1));
            for (const char* k : {"payload_on: \"1\"", "payload_off: \"0\"", "state_on: \"1\"", "state_off: \"0\"",
                                  "optimistic: false", "qos: 0", "retain: false"})
                w.key(QLatin1String(k));
            w.tailA();
        }
        all.append(w);
    }

    {
        // All sensor kinds share this writer because they belong under a single "sensor" key; a
        // header for each kind would repeat the key in one mapping.
        YamlWriter w(id);
        if (publishes(MqttPublish::Temperature)) {
            const uint8_t* s = RecordOf(r, "WIRE").data();
            // The pointer advances in the loop header, so a record skipped with continue still
            // moves it and n + 1 stays the sensor's number.
            for (int n = 0; n < YamlSensorCount; ++n, s += TempSize) {
                if (yamlSigned(s + TempSource) <= 0) continue;
                yamlValueEntry(w, name(s), QStringLiteral("temp") + number(n + 1), QStringLiteral("°C"));
                w.key(QStringLiteral("device_class: temperature"));
                w.tailA();
            }
        }
        if (publishes(MqttPublish::Humidity)) {
            const uint8_t* s = RecordOf(r, "HUMI").data();
            for (int n = 0; n < YamlSensorCount; ++n, s += HumiditySize) {
                if (yamlSigned(s + HumiditySource) <= 0) continue;
                yamlValueEntry(w, name(s), QStringLiteral("hum") + number(n + 1), QStringLiteral("%"));
                w.key(QStringLiteral("device_class: humidity"));
                w.tailA();
            }
        }
        if (publishes(MqttPublish::AnalogInput)) {
            const uint8_t* a = RecordOf(r, "ANINP").data();
            // There is one analog input and no source to test, so the publication bit alone
            // decides. Its unit is text from the record, which yamlValueEntry quotes.
            yamlValueEntry(w, name(a), QStringLiteral("ai1"), Utf8FieldToText(a + AnalogUnit, YamlAnalogUnitWidth));
            w.tailA();
        }
        // The two air sensor kinds share a record layout and differ only in these values. The
        // number follows the topic word directly, so the second CO2 sensor is on "co22".
        const struct { int bit; const char* section; const char* topic; const char* unit; } air[] = {
            {MqttPublish::Co2, "CO2", "co2", "ppm"}, {MqttPublish::Tvoc, "TVOC", "tvoc", "ppb"}};
        for (const auto& kind : air) {
            if (!publishes(kind.bit)) continue;
            const uint8_t* s = RecordOf(r, kind.section).data();
            for (int n = 0; n < YamlSensorCount; ++n, s += AirSize) {
                if (yamlSigned(s + AirSource) <= 0) continue;
                yamlValueEntry(w, name(s), QLatin1String(kind.topic) + number(n + 1), QLatin1String(kind.unit));
                w.tailA();
            }
        }
        // Whether there are entries is known only now, so the header goes to the main text just
        // before they are appended.
        if (!w.empty()) all.header("sensor");
        all.append(w);
    }

    if (publishes(MqttPublish::Shutters)) {
        YamlWriter w(id);
        const uint8_t* s = RecordOf(r, "SHUTT").data();
        for (int n = 0; n < YamlShutterCount; ++n, s += YamlShutterSize) {
            const int32_t driver = yamlSigned(s + YamlShutterDriver);
            // A driver below 1 gives no entry, 1 gives a shutter that only takes commands, and 2
            // or more adds the state and position topics.
            if (driver < 1) continue;
            const QString k = number(n + 1);
            w.start(name(s));
            w.topic("command_topic", QStringLiteral("cmd/cover/") + k);
            if (driver >= 2) {
                w.topic("state_topic", QStringLiteral("cover") + k);
                w.topic("position_topic", QStringLiteral("cover/pos/") + k);
                w.topic("set_position_topic", QStringLiteral("cover/cmd/pos/") + k);
                w.key(QStringLiteral("value_template: \"{{ value_json.stat }}\""));
            }
            for (const char* line : {"qos: 0", "retain: false", "payload_open: \"OPEN\"", "payload_close: \"CLOSE\"",
                                     "payload_stop: \"STOP\"", "optimistic: true", "device_class: shutter"})
                w.key(QLatin1String(line));
            w.tailB();
        }
        if (!w.empty()) all.header("cover");
        all.append(w);
    }

    if (publishes(MqttPublish::Thermostats)) {
        YamlWriter w(id);
        const uint8_t* t = RecordOf(r, "TERMOST").data();
        for (int n = 0; n < YamlThermostatCount; ++n, t += YamlThermostatSize) {
            // Bit 0 of the flags byte decides whether the thermostat appears; its number in the
            // topics is its place in the table.
            if (!(t[ThermostatFlags] & 1)) continue;
            const QString k = number(n + 1);
            w.start(name(t));
            w.key(QStringLiteral("modes:"));
            for (const char* mode : {"off", "heat", "auto"})
                w.line(QStringLiteral("               - \"") + QLatin1String(mode) + u'"');
            w.topic("mode_command_topic", QStringLiteral("cmd/tmode/") + k);
            w.topic("mode_state_topic", QStringLiteral("th_mode") + k);
            w.topic("temperature_command_topic", QStringLiteral("cmd/setpoint/") + k);
            w.topic("temperature_state_topic", QStringLiteral("th_setpoint") + k);
            w.topic("current_temperature_topic", QStringLiteral("th_tempcurr") + k);
            for (const char* line : {"precision: 0.1", "temp_step: 0.5", "min_temp: 5", "max_temp: 35"})
                w.key(QLatin1String(line));
            w.tailA();
        }
        if (!w.empty()) all.header("climate");
        all.append(w);
    }
    return all.text();
}

QByteArray MqttYamlFileBytes(const QString& yaml) {
    // The text from BuildMqttYaml already ends with a line feed, so the added pair leaves an empty
    // last line.
    return QByteArray("\xEF\xBB\xBF") + yaml.toUtf8() + QByteArray("\r\n");
}

} // namespace kyr
