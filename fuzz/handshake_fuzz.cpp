// The panel's answer to the connect byte: as received bytes, and through the transfer
// layer in each framing as the communication thread receives it.
#include <array>
#include <cstdint>

#include "protocol/handshake.h"
#include "protocol/transfer.h"
#include "support/peer_link.h"

using namespace kyr;
using namespace kyr::fuzz;

namespace {

void check(const uint8_t* bytes, int length) {
    HandshakeReply reply;
    if (ParseHandshakeReply(bytes, length, reply) != HandshakeParse::Ok) return;
    if (length < HandshakeReplyMin) __builtin_trap();
    if (reply.text1.size() + reply.text2.size() > length) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 20000) return 0;
    // Byte 0: 0 the reply itself, else the framing it arrives in.
    if (data[0] % 4 == 0) {
        check(data + 1, int(size - 1));
        return 0;
    }
    const Framing framing = FramingOf(uint8_t(data[0] % 4 - 1));
    LinkState state;
    LinkFlags flags;
    SetFraming(flags, framing);
    const TransferTimings timings = NoWaits();
    PeerLink link(data + 1, size - 1);
    TransferLayer layer(link, state, flags, timings);
    layer.SetTransferKey(FuzzTransferKey);
    std::array<uint8_t, HandshakeReplyMax> buffer{};
    const int n = layer.ReceiveBlock(buffer.data(), HandshakeReplyMax);
    if (n > HandshakeReplyMax) __builtin_trap();
    if (n > 0) check(buffer.data(), n);
    return 0;
}
