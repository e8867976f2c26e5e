/*
 * Converts monitoring settings between their stored bytes and the texts a user edits: object code,
 * hexadecimal key and channel names. The object code's four bytes have no fixed meaning, so
 * reading and writing must use the same protocol number.
 */
#include "image/monitoring_records.h"

#include <cstring>

#include "image/bytes.h"
#include "image/text_fields.h"

namespace kyr {

void ResetMonitoringConfig(MonitoringConfig& c) {
    // The rows do not cover the unused bytes, so the fill is what gives those a defined value.
    c.fill(0);
    ApplyRowDefaults(monitoring_rows::all, c);
}

namespace {
bool readNumber(const QString& text, uint32_t& value) {
    bool ok = false;
    const qulonglong v = text.trimmed().toULongLong(&ok);
    // Parsing in 64 bits lets a value such as 4294967296 be refused rather than wrapped to 0. On
    // failure the value is left alone, so callers preset it to 0.
    if (!ok || v > 0xFFFFFFFFull) return false;
    value = uint32_t(v);
    return true;
}
} // namespace

QString ObjectCodeToText(const MonitoringConfig& c, int protocol, const QString& panelIdentifier) {
    const uint8_t* b = c.objectCode;
    switch (protocol) {
    case MonitoringProtocol::ZorekMonix: {
        // A code of four characters fills the field with no terminator, so the length is counted
        // and capped at 4.
        int len = 0;
        while (len < ObjectCodeTextWidth && b[len] != 0) ++len;
        return FromCp1250(reinterpret_cast<const char*>(b), len);
    }
    case MonitoringProtocol::KronosNet:
        // Widening before the shift keeps a first byte of 128 or more out of the sign bit. Bytes
        // 1, 2, 3, 4 read as 16909060.
        return QString::number((uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3]);
    case MonitoringProtocol::Safestar: return panelIdentifier;
    case MonitoringProtocol::SiaIp: return QString::number(getU32(b));
    default: return {};
    }
}

void TextToObjectCode(const QString& text, int protocol, MonitoringConfig& c) {
    uint8_t* b = c.objectCode;
    switch (protocol) {
    case MonitoringProtocol::ZorekMonix: {
        uint8_t field[31] = {};
        TextToAnsiField(text, field, 30);
        // Copying just four bytes keeps longer text out of stationKey, which follows directly in
        // the record.
        std::memcpy(b, field, 4);
        break;
    }
    case MonitoringProtocol::KronosNet: {
        uint32_t v = 0;
        readNumber(text, v);
        b[0] = uint8_t(v >> 24);
        b[1] = uint8_t(v >> 16);
        b[2] = uint8_t(v >> 8);
        b[3] = uint8_t(v);
        break;
    }
    case MonitoringProtocol::SiaIp: {
        uint32_t v = 0;
        readNumber(text, v);
        putU32(b, v);
        break;
    }
    default: break;   // protocol 2 and unknown protocols: the bytes stay
    }
}

QString BytesToHexText(const uint8_t* bytes, int count) {
    static const char digits[] = "0123456789ABCDEF";
    QString out;
    out.reserve(2 * count);
    for (int k = 0; k < count; ++k) {
        out += QChar(digits[bytes[k] >> 4]);
        out += QChar(digits[bytes[k] & 0x0F]);
    }
    return out;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return uint8_t(c);
}

int HexTextToBytes(const QByteArray& text, uint8_t* bytes, int maxBytes) {
    int stored = 0;
    for (qsizetype k = 0; k + 1 < text.size() && stored < maxBytes; k += 2) {
        // A zero byte ends the text early, so a zero-padded buffer can be passed whole.
        if (text[k] == 0 || text[k + 1] == 0) break;
        // Characters that are not digits are not refused: "1G" gives 16 + 71 = 87, and larger sums
        // keep their low 8 bits.
        bytes[stored++] = uint8_t(HexDigitValue(text[k]) * 16 + HexDigitValue(text[k + 1]));
    }
    return stored;
}

char ChannelLetter(const QString& name) {
    if (name == QLatin1String("WIFI/LAN")) return Channel::WifiLan;
    if (name == QLatin1String("GPRS")) return Channel::Gprs;
    if (name == QLatin1String("SMS")) return Channel::Sms;
    // 0 is also the mark of an empty position in the channel list. The match is exact, including
    // case.
    return 0;
}

QString ChannelName(char letter) {
    switch (letter) {
    case Channel::WifiLan: return QStringLiteral("WIFI/LAN");
    case Channel::Gprs: return QStringLiteral("GPRS");
    case Channel::Sms: return QStringLiteral("SMS");
    default: return {};
    }
}

} // namespace kyr
