/*
 * Converts the voice message list and the monitoring code of a notification between text and their
 * fixed-size byte fields, with 0 marking unused places.
 */
#include "image/notification_record.h"

#include "image/text_fields.h"

namespace kyr {

bool IsVoiceMessageId(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'1' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f') || u == u'm';
}

QStringList ParseVoiceMessageList(const QString& text, uint8_t field[3]) {
    QStringList dropped;
    int stored = 0;
    field[0] = field[1] = field[2] = 0;
    for (QChar c : text) {
        if (c == u',' || c.isSpace()) continue;
        // Identifiers are single characters, so "12" stores two of them. "1,2,A,3" fills the three
        // slots and returns "3" as dropped.
        if (IsVoiceMessageId(c) && stored < VoiceMessageSlots)
            field[stored++] = uint8_t(c.unicode());
        else
            dropped << QString(c);
    }
    return dropped;
}

QString FormatVoiceMessageList(const uint8_t field[3]) {
    QStringList ids;
    for (int k = 0; k < VoiceMessageSlots && field[k] != 0; ++k)
        ids << FromCp1250(reinterpret_cast<const char*>(field + k), 1);
    return ids.join(u',');
}

QString TcpCodeToText(const uint8_t code[2]) {
    // Both bytes may be in use with no zero after them, so the length is limited to 2.
    int len = 0;
    while (len < 2 && code[len] != 0) ++len;
    return FromCp1250(reinterpret_cast<const char*>(code), len);
}

void TextToTcpCode(const QString& text, uint8_t code[2]) {
    // Longer text is cut to its first two characters.
    const QByteArray bytes = ToCp1250(text.left(2));
    if (text.size() < 2 || bytes.size() < 2) {
        code[0] = code[1] = 0;
        return;
    }
    code[0] = uint8_t(bytes[0]);
    code[1] = uint8_t(bytes[1]);
}

} // namespace kyr
