#pragma once
// What showing a notification on its grids and storing it again makes of it: the text
// with plain letters and cut to 30, only valid voice messages, no one-character TCP
// code, flag bits 4-7 cleared; everything else as it was.
#include <cstring>

#include "image/notification_record.h"
#include "image/text_fields.h"

namespace kyr::test {

inline EventNotification ExpectedNotificationAfterRoundTrip(const EventNotification& in) {
    EventNotification out = in;
    TextToAnsiField(StripDiacritics(AnsiFieldToText(in.text, 30)), out.text, 30);
    uint8_t voice[3] = {};
    for (int k = 0, stored = 0; k < 3 && in.voiceMessages[k] != 0; ++k) {
        const char c = char(in.voiceMessages[k]);
        if ((c >= '1' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == 'm') voice[stored++] = uint8_t(c);
    }
    std::memcpy(out.voiceMessages, voice, 3);
    if (in.tcpCode[0] == 0 || in.tcpCode[1] == 0) out.tcpCode[0] = out.tcpCode[1] = 0;
    out.flags = in.flags & 0x0F;
    return out;
}

// A narrow text field as storing its shown text leaves it.
inline void NormalizeNarrowField(uint8_t* field, int n) { TextToAnsiField(AnsiFieldToText(field, n), field, n); }

} // namespace kyr::test
