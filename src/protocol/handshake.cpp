/*
 * Turns the raw connect reply into a checked structure: fixed fields first, then two texts for
 * newer firmware.
 */
#include "protocol/handshake.h"

#include <algorithm>
#include <cstring>

namespace kyr {

namespace {
QByteArray zeroTerminatedBytes(const uint8_t* p, int room) {
    if (room <= 0) return {};
    // A text that fills its room without a zero byte is taken whole.
    const int n = int(std::find(p, p + room, uint8_t(0)) - p);
    return QByteArray(reinterpret_cast<const char*>(p), n);
}
} // namespace

HandshakeParse ParseHandshakeReply(const uint8_t* data, int length, HandshakeReply& out) {
    if (!data || length < HandshakeReplyMin) return HandshakeParse::TooShort;
    length = std::min(length, HandshakeReplyMax);
    if (data[0] != 'z' && data[0] != 'y') return HandshakeParse::UnknownKind;
    HandshakeReply r;
    r.panelKind = char(data[0]);
    r.firmwareVersion = data[1];
    r.hardwareVersion = data[2];
    r.formatVersion = data[3];
    r.language = data[4];
    r.uplink = data[5];
    std::memcpy(r.panelId.data(), data + 6, 16);
    if (r.firmwareVersion >= 23 && length > 22) {
        // The first text has a fixed field of 11 bytes, 22 to 32, so the second starts at 33
        // however short the first is. A 30-byte reply leaves 8 bytes for the first and the second
        // empty.
        r.text1 = zeroTerminatedBytes(data + 22, std::min(11, length - 22));
        if (length > 33) r.text2 = zeroTerminatedBytes(data + 33, length - 33);
    }
    out = r;
    return HandshakeParse::Ok;
}

} // namespace kyr
