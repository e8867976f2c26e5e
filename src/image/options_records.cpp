/*
 * Converts between Qt text and the fixed byte fields of the settings records: IPv4 addresses, and
 * CP1250 strings that may fill their field without a terminator.
 */
#include "image/options_records.h"

#include <algorithm>
#include <cstring>

#include "image/ipv4_address.h"
#include "image/text_fields.h"

namespace kyr {

QString IpToText(const uint8_t bytes[4]) { return Ipv4AddressText({bytes[0], bytes[1], bytes[2], bytes[3]}); }

void TextToIp(const QString& text, uint8_t bytes[4]) {
    if (const auto parsed = ParseIpv4Address(QStringView(text).trimmed()))
        std::memcpy(bytes, parsed->data(), 4);
    else
        std::memset(bytes, 0xFF, 4);
}

bool IsDottedAddress(const QString& text) { return IsIpv4Address(QStringView(text).trimmed()); }

void TextToFullWidthField(const QString& text, uint8_t* field, int size) {
    const QByteArray bytes = ToCp1250(text);
    // Longer text is cut: 40 bytes for a 32-byte field copies 32 and writes no terminator.
    const int len = std::min<int>(int(bytes.size()), size);
    std::memcpy(field, bytes.constData(), size_t(len));
    if (len < size) field[len] = 0;
}

QString FullWidthFieldToText(const uint8_t* field, int size) {
    // The size test comes first, so a full field is not read past its end.
    int len = 0;
    while (len < size && field[len] != 0) ++len;
    return FromCp1250(reinterpret_cast<const char*>(field), len);
}

void BlanksToUnderscores(uint8_t* field, int size) {
    for (int k = 0; k < size && field[k] != 0; ++k)
        if (field[k] == ' ') field[k] = '_';
}

} // namespace kyr
