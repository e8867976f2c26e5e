#pragma once
// Dotted-decimal IPv4 addresses, the one reading of every address setting (config.ini
// keys, the panel's address fields): exactly four decimal parts of 0-255, digits only, no
// blank, no sign and no leading zero. "010" would be 8 to a reader that takes a leading
// zero for octal and 10 to one that does not, so such a text is refused rather than read
// one way or the other. Callers that allow blanks around a typed address trim first.
#include <array>
#include <cstdint>
#include <optional>

#include <QString>
#include <QStringView>

namespace kyr {

using Ipv4Bytes = std::array<uint8_t, 4>;

// The four bytes, first part first; nothing for any other text.
std::optional<Ipv4Bytes> ParseIpv4Address(QStringView text);
bool IsIpv4Address(QStringView text);
// "a.b.c.d".
QString Ipv4AddressText(const Ipv4Bytes& bytes);

} // namespace kyr
