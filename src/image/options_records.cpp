#include "image/options_records.h"

#include <algorithm>
#include <cstring>
#include <QStringList>

#include "image/text_fields.h"

namespace kyr {

QString IpToText(const uint8_t bytes[4]) {
    return QStringLiteral("%1.%2.%3.%4").arg(bytes[0]).arg(bytes[1]).arg(bytes[2]).arg(bytes[3]);
}

namespace {
bool parseDotted(const QString& text, uint8_t out[4]) {
    const QStringList parts = text.trimmed().split(u'.');
    if (parts.size() != 4) return false;
    for (int k = 0; k < 4; ++k) {
        const QString& p = parts[k];
        if (p.isEmpty() || p.size() > 3) return false;
        for (QChar c : p)
            if (c < u'0' || c > u'9') return false;
        const int value = p.toInt();   // decimal, also with leading zeros
        if (value > 255) return false;
        out[k] = uint8_t(value);
    }
    return true;
}
} // namespace

void TextToIp(const QString& text, uint8_t bytes[4]) {
    uint8_t parsed[4];
    if (parseDotted(text, parsed))
        std::memcpy(bytes, parsed, 4);
    else
        std::memset(bytes, 0xFF, 4);
}

bool IsDottedAddress(const QString& text) {
    uint8_t parsed[4];
    return parseDotted(text, parsed);
}

void TextToFullWidthField(const QString& text, uint8_t* field, int size) {
    const QByteArray bytes = ToCp1250(text);
    const int len = std::min<int>(int(bytes.size()), size);
    std::memcpy(field, bytes.constData(), size_t(len));
    if (len < size) field[len] = 0;
}

QString FullWidthFieldToText(const uint8_t* field, int size) {
    int len = 0;
    while (len < size && field[len] != 0) ++len;
    return FromCp1250(reinterpret_cast<const char*>(field), len);
}

void BlanksToUnderscores(uint8_t* field, int size) {
    for (int k = 0; k < size && field[k] != 0; ++k)
        if (field[k] == ' ') field[k] = '_';
}

} // namespace kyr
