/*
 * Formats the test SMS into a zero-filled block and, as a separate step, wraps such a block into
 * the request message; a text that is too long yields no block.
 */
#include "protocol/monitoring_sms.h"

#include <cstdio>
#include <cstring>

#include "image/text_fields.h"

namespace kyr {

std::optional<MonitoringTestSmsText> FormatMonitoringTestSms(const QString& phone, const QString& panelIdentifier) {
    constexpr int Width = 16;
    uint8_t phoneField[Width + 1], idField[Width + 1];
    TextToAnsiField(phone, phoneField, Width);
    TextToAnsiField(panelIdentifier, idField, Width);

    char text[128];
    const int length = std::snprintf(text, sizeof text, "%s;Event=%s,%c,%03u,%02u,%03u=",
                                     reinterpret_cast<const char*>(phoneField), reinterpret_cast<const char*>(idField),
                                     '1', 602u, 0u, 0u);
    // The fixed parts take 21 characters, so phone and identifier may share 28; two full fields of
    // 16 would make 53 and are refused.
    if (length < 0 || length >= MonitoringTestSmsSize) return std::nullopt;
    // Zero filling also ends the text, since at most 49 characters are copied.
    MonitoringTestSmsText out{};
    std::memcpy(out.data(), text, size_t(length));
    return out;
}

std::array<uint8_t, 1 + MonitoringTestSmsSize> BuildMonitoringTestSmsRequest(const MonitoringTestSmsText& text) {
    std::array<uint8_t, 1 + MonitoringTestSmsSize> message{};
    message[0] = uint8_t(CmdTestSms);
    std::memcpy(message.data() + 1, text.data(), text.size());
    message[MonitoringTestSmsSize] = 0;   // the block's terminator, whatever it was given
    return message;
}

} // namespace kyr
