/*
 * Sets up default MQTT settings for a board and converts its one-byte id to and from the two-digit
 * hexadecimal text also used in export names.
 */
#include "image/mqtt_records.h"

namespace kyr {

void ResetMqttSettings(MqttSettings& settings, uint8_t boardId) {
    settings.fill(0);
    ApplyRowDefaults(mqtt_rows::all, settings);
    // Stored last so that neither the clearing nor the row defaults can overwrite it.
    settings.boardId = boardId;
}

QString BoardIdText(uint8_t id) { return QStringLiteral("%1").arg(unsigned(id), 2, 16, QLatin1Char('0')); }

std::optional<uint8_t> ParseBoardId(const QString& text) {
    // Two digits cannot exceed 255, so the final cast loses nothing: "3F" gives 3 * 16 + 15 = 63.
    if (text.size() != 2) return std::nullopt;
    unsigned value = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        unsigned digit;
        if (u >= u'0' && u <= u'9') digit = unsigned(u - u'0');
        else if (u >= u'a' && u <= u'f') digit = unsigned(u - u'a' + 10);
        else if (u >= u'A' && u <= u'F') digit = unsigned(u - u'A' + 10);
        else return std::nullopt;
        value = value * 16 + digit;
    }
    return uint8_t(value);
}

QString MqttExportBaseName(uint8_t id) { return QStringLiteral("kyr64config_") + BoardIdText(id); }

} // namespace kyr
