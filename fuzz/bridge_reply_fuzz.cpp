// What the bridge (or a panel's direct-link front) sends during the handshake: the 8-byte
// challenge, then the reply line, read from the in-memory link as the handshake reads it.
#include <cstdint>

#include <QByteArray>

#include "link/reply_line.h"
#include "link/tcp_bridge_client.h"
#include "support/peer_link.h"

using namespace kyr;
using namespace kyr::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 5000) return 0;
    PeerLink link(data, size);
    uint64_t challenge = 0;
    for (int k = 0; k < 8; ++k) {
        const int b = link.readByte(0);
        if (b < 0) return 0;
        challenge |= uint64_t(b) << (8 * k);
    }
    const uint8_t panelId[16] = {'0', '0', '1', '1', '2', '2', '3', '3', '4', '4', '5', '5', '6', '6', '7', '7'};
    BridgeAnswer(panelId, 0x1122334455667788ull, challenge);

    QByteArray line;
    const ReplyLineEnd end = ReadReplyLine(link, 0, TCPBridgeClient::MaxReplyLine, line);
    if (line.size() > TCPBridgeClient::MaxReplyLine) __builtin_trap();
    if (end != ReplyLineEnd::Line && end != ReplyLineEnd::Full) return 0;
    const int code = BridgeReplyCodeOfLine(line);
    const bool named = code >= BridgeOk && code <= BridgeBadDeviceType;
    if (!named && code != BridgeBadTcpKey && code != BridgeBadDeviceId) __builtin_trap();
    if (named && BridgeReplyName(code).isEmpty()) __builtin_trap();
    if (code == BridgeOk && line != "OK") __builtin_trap();
    return 0;
}
