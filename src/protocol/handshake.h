#pragma once
// The panel's answer to the connect byte.
#include <array>
#include <cstdint>
#include <QByteArray>

namespace kyr {

constexpr int HandshakeReplyMax = 100;
constexpr int HandshakeReplyMin = 22;   // the fields up to the end of PanelId

struct HandshakeReply {
    char panelKind = 0;            // 'z' 2G, 'y' LTE
    uint8_t firmwareVersion = 0;   // tenths
    uint8_t hardwareVersion = 0;
    uint8_t formatVersion = 0;
    uint8_t language = 0;
    uint8_t uplink = 0;            // 1 WiFi/LAN, 0 GPRS
    std::array<uint8_t, 16> panelId{};
    // From firmware 2.3 on: two zero-terminated texts after the identifier.
    QByteArray text1, text2;

    bool lte() const { return panelKind == 'y'; }
};

enum class HandshakeParse { Ok, TooShort, UnknownKind };

// Reads a received reply of `length` bytes (XMODEM padding may follow the texts).
// Only Ok fills `out`.
HandshakeParse ParseHandshakeReply(const uint8_t* data, int length, HandshakeReply& out);

} // namespace kyr
