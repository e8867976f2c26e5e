#pragma once
// The panel's MQTT client ("MQTT") and the board identifier its topics carry.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <QString>

#include "image/field_rows.h"
#include "image/record_bytes.h"

namespace kyr {

constexpr int MqttBrokerWidth = 40;
constexpr int MqttClientIdWidth = 20;
constexpr int MqttUserWidth = 20;
constexpr int MqttPasswordWidth = 16;
constexpr int MqttZoneCount = 4;
constexpr int MqttPublicationCount = 12;

#pragma pack(push, 1)
struct MqttSettings : RecordBytesAccess<MqttSettings> {
    uint8_t broker[41];          // narrow, width 40: address or URI
    uint8_t clientId[21];        // narrow, width 20
    uint8_t user[21];            // narrow, width 20
    uint8_t password[17];        // narrow, width 16
    uint8_t active;              // 0/1
    uint8_t cleanSession;        // 0/1
    uint8_t retain;              // 0/1
    uint8_t useSsl;              // 0/1 (not shown)
    uint8_t commandsAsSms;       // 0/1: commands taken as virtual SMS
    uint8_t haNeedsCode;         // 0/1: arming from Home Assistant needs a code
    uint8_t zoneArming;          // 0/1: zone arming control
    uint8_t zones;               // bit n = zone n+1
    uint8_t connectionPath;      // 0 WiFi/LAN only, 1 LTE only, 2 LTE when WiFi/LAN is down
    uint8_t qos;                 // 0-2
    uint16_t published;          // bit n = item n of the publication list
    uint16_t interval;           // seconds, 1-3600
    uint16_t port;
    uint8_t boardId;             // shown as two lower-case hexadecimal digits
    uint8_t smsThroughModem;     // 0/1
    uint8_t numericInputStatus;  // 0/1
    uint8_t unused119;
};
#pragma pack(pop)

static_assert(sizeof(MqttSettings) == 120);
static_assert(offsetof(MqttSettings, clientId) == 41);
static_assert(offsetof(MqttSettings, user) == 62);
static_assert(offsetof(MqttSettings, password) == 83);
static_assert(offsetof(MqttSettings, active) == 100);
static_assert(offsetof(MqttSettings, zones) == 107);
static_assert(offsetof(MqttSettings, qos) == 109);
static_assert(offsetof(MqttSettings, published) == 110);
static_assert(offsetof(MqttSettings, interval) == 112);
static_assert(offsetof(MqttSettings, port) == 114);
static_assert(offsetof(MqttSettings, boardId) == 116);
static_assert(offsetof(MqttSettings, numericInputStatus) == 118);

// Bits of the publication list.
namespace MqttPublish {
constexpr int Zones = 0, AlarmMessages = 1, Temperature = 2, Humidity = 3, Co2 = 4, Tvoc = 5, AnalogInput = 6,
              Inputs = 7, Outputs = 8, PanelStatus = 9, Shutters = 10, Thermostats = 11;
}

namespace mqtt_rows {
inline constexpr FieldRow broker = TextRow(KYR_FIELD(MqttSettings, broker), MqttBrokerWidth, "IDS_MQTT_broker");
inline constexpr FieldRow clientId = TextRow(KYR_FIELD(MqttSettings, clientId), MqttClientIdWidth, "IDS_MQTT_client_id");
inline constexpr FieldRow user = TextRow(KYR_FIELD(MqttSettings, user), MqttUserWidth, "IDS_MQTT_user");
inline constexpr FieldRow password = TextRow(KYR_FIELD(MqttSettings, password), MqttPasswordWidth, "IDS_MQTT_password");
inline constexpr FieldRow active = FlagRow(KYR_FIELD(MqttSettings, active), 0, "IDS_MQTT_active");
inline constexpr FieldRow cleanSession = FlagRow(KYR_FIELD(MqttSettings, cleanSession), 0, "IDS_MQTT_clean_session");
inline constexpr FieldRow retain = FlagRow(KYR_FIELD(MqttSettings, retain), 0, "IDS_MQTT_retain");
inline constexpr FieldRow useSsl = FlagRow(KYR_FIELD(MqttSettings, useSsl), 0, "IDS_MQTT_ssl");
inline constexpr FieldRow commandsAsSms = FlagRow(KYR_FIELD(MqttSettings, commandsAsSms), 0, "IDS_MQTT_commands_sms");
inline constexpr FieldRow haNeedsCode = FlagRow(KYR_FIELD(MqttSettings, haNeedsCode), 0, "IDS_MQTT_ha_code");
inline constexpr FieldRow zoneArming = FlagRow(KYR_FIELD(MqttSettings, zoneArming), 0, "IDS_MQTT_zone_arming");
inline constexpr FieldRow zones = MaskRow(KYR_FIELD(MqttSettings, zones), 0, MqttZoneCount, 0, nullptr);
inline constexpr FieldRow connectionPath = NumberRow(KYR_FIELD(MqttSettings, connectionPath), 0, 2, 0, "IDS_MQTT_path");
inline constexpr FieldRow qos = NumberRow(KYR_FIELD(MqttSettings, qos), 0, 2, 0, "IDS_MQTT_qos");
inline constexpr FieldRow published = MaskRow(KYR_FIELD(MqttSettings, published), 0, MqttPublicationCount, 0, nullptr);
inline constexpr FieldRow interval = NumberRow(KYR_FIELD(MqttSettings, interval), 1, 3600, 2, "IDS_MQTT_interval");
inline constexpr FieldRow port = NumberRow(KYR_FIELD(MqttSettings, port), 0, 65535, 1883, "IDS_MQTT_port");
inline constexpr FieldRow boardId = NumberRow(KYR_FIELD(MqttSettings, boardId), 0, 255, 0, "IDS_MQTT_board_id").withoutDefault();
inline constexpr FieldRow smsThroughModem = FlagRow(KYR_FIELD(MqttSettings, smsThroughModem), 0, "IDS_MQTT_send_sms");
inline constexpr FieldRow numericInputStatus = FlagRow(KYR_FIELD(MqttSettings, numericInputStatus), 0, "IDS_MQTT_numeric_inputs");
inline constexpr FieldRow all[] = {broker, clientId, user, password, active, cleanSession, retain, useSsl, commandsAsSms,
                                   haNeedsCode, zoneArming, zones, connectionPath, qos, published, interval, port,
                                   boardId, smsThroughModem, numericInputStatus};
} // namespace mqtt_rows

// Clears the record, writes the rows' defaults and the given board identifier (a new
// configuration takes a pseudo-random one from 0 to 254).
void ResetMqttSettings(MqttSettings& settings, uint8_t boardId);

// The board identifier as the page, the topics and the file name show it: two lower-case
// hexadecimal digits.
QString BoardIdText(uint8_t id);
// Exactly two hexadecimal digits (either case); anything else is refused.
std::optional<uint8_t> ParseBoardId(const QString& text);
// The export's default file name, without folder or extension: "kyr64config_" and the identifier.
QString MqttExportBaseName(uint8_t id);

} // namespace kyr
