// The receive side of the transfer layer: the fuzzer plays the panel on the in-memory
// link, in each framing (USB XMODEM, enciphered XMODEM of a direct link, single frames
// through the bridge), for a message, a status word and the answers to a sent message.
#include <cstdint>
#include <vector>

#include "protocol/transfer.h"
#include "support/peer_link.h"

using namespace kyr;
using namespace kyr::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > 100000) return 0;
    // Byte 0: framing; byte 1: what is received; bytes 2-3: the receiver's limit.
    const Framing framing = FramingOf(data[0]);
    const int mode = data[1] % 3;
    const int32_t limit = int32_t(data[2] | data[3] << 8) % 5001;

    LinkState state;
    LinkFlags flags;
    SetFraming(flags, framing);
    state.fastUplink = data[1] & 0x80 ? 1 : 0;
    const TransferTimings timings = NoWaits();
    PeerLink link(data + 4, size - 4);
    TransferLayer layer(link, state, flags, timings);
    layer.SetTransferKey(FuzzTransferKey);

    std::vector<uint8_t> buffer(static_cast<size_t>(limit));   // exactly the limit: a write past it is caught
    switch (mode) {
    case 0: {
        const int n = layer.ReceiveBlock(buffer.data(), limit);
        if (n > limit) __builtin_trap();
        break;
    }
    case 1:
        layer.WaitStatusWord(0);
        break;
    default: {
        // The peer's answers to a message of ours (start byte, acknowledgements, polls).
        std::vector<uint8_t> message(200, 0x5A);
        if (layer.SendBlock(message.data(), int32_t(message.size())) > 0) {
            const int n = layer.ReceiveBlock(buffer.data(), limit);
            if (n > limit) __builtin_trap();
        }
        break;
    }
    }
    if (state.transferProgress < 0 || state.transferProgress > 100) __builtin_trap();
    return 0;
}
