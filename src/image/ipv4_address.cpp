/*
 * Reads an address in one pass, gathering digits into a value and storing it at each dot, and
 * writes the four bytes back as text.
 */
#include "image/ipv4_address.h"

namespace kyr {

std::optional<Ipv4Bytes> ParseIpv4Address(QStringView text) {
    Ipv4Bytes out{};
    int part = 0;
    int digits = 0;
    int value = 0;
    for (qsizetype k = 0; k <= text.size(); ++k) {
        // The end of the text closes the last part just as a dot does.
        if (k == text.size() || text[k] == u'.') {
            // Refuses "1..2.3" for its empty part, and a fifth part before it could be stored past
            // the array.
            if (digits == 0 || part > 3) return std::nullopt;
            out[size_t(part)] = uint8_t(value);
            ++part;
            digits = 0;
            value = 0;
            continue;
        }
        const char16_t c = text[k].unicode();
        if (c < u'0' || c > u'9') return std::nullopt;
        // "0" alone passes; "01" fails at its second digit.
        if (digits == 1 && value == 0) return std::nullopt;   // a leading zero
        value = value * 10 + (c - u'0');
        if (++digits > 3 || value > 255) return std::nullopt;
    }
    if (part != 4) return std::nullopt;
    return out;
}

bool IsIpv4Address(QStringView text) { return ParseIpv4Address(text).has_value(); }

QString Ipv4AddressText(const Ipv4Bytes& bytes) {
    return QStringLiteral("%1.%2.%3.%4").arg(bytes[0]).arg(bytes[1]).arg(bytes[2]).arg(bytes[3]);
}

} // namespace kyr
