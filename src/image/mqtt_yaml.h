#pragma once
// The configuration of Home Assistant's MQTT integration for the panel: zones, inputs,
// outputs, sensors, shutters and thermostats as entities on the panel's "k64/<id>/..."
// topics. Names go in as quoted YAML strings put in place, so any name gives a valid file.
#include <QByteArray>
#include <QString>

namespace kyr {

struct SettingsRecords;

// The text, every line ending with a line feed.
QString BuildMqttYaml(const SettingsRecords& records);
// A text as a YAML double-quoted scalar, quotes included.
QString YamlQuoted(const QString& text);
// The file's bytes: the UTF-8 signature, the text, and a carriage return and line feed.
QByteArray MqttYamlFileBytes(const QString& yaml);

} // namespace kyr
