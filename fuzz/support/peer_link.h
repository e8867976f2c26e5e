#pragma once
// The other end of a link, played by the fuzzer: its bytes are everything the peer sends,
// carried by the in-memory link pair. They arrive as the receiving code asks for them, so
// a purge drops nothing; once they are used up the peer has hung up.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "link/memory_byte_link.h"
#include "protocol/transfer.h"

namespace kyr::fuzz {

class PeerLink final : public ByteLink {
public:
    PeerLink(const uint8_t* data, size_t size) {
        auto pair = MemoryByteLink::createPair();
        ours_ = std::move(pair.first);
        peer_ = std::move(pair.second);
        if (size > 0) peer_->write(data, int(size));
    }

    bool write(const uint8_t* data, int count) override { return !gone_ && ours_->write(data, count); }
    bool flush() override { return !gone_ && ours_->flush(); }
    int readByte(int) override {
        if (gone_) return -1;
        const int b = ours_->readByte(0);
        if (b < 0) gone_ = true;
        return b;
    }
    void purgeInput() override {}
    void close() override { gone_ = true; }
    bool isGone() const override { return gone_; }
    QString errorString() const override { return gone_ ? QStringLiteral("peer done") : QString(); }

private:
    std::unique_ptr<MemoryByteLink> ours_, peer_;
    bool gone_ = false;
};

// The transfer key both the targets and the seed program use on network framings.
inline constexpr uint8_t FuzzTransferKey[16] = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};

// Framing of a receive, from one selector byte: USB XMODEM, direct-link XMODEM enciphered,
// bridge single frames.
enum class Framing { Usb = 0, Direct = 1, Frames = 2 };
inline Framing FramingOf(uint8_t selector) { return Framing(selector % 3); }

// Sets the link flags of a framing.
inline void SetFraming(LinkFlags& flags, Framing framing) {
    flags.directLink = framing == Framing::Direct;
    flags.bridgeLink = framing == Framing::Frames;
}

// No waits and no pauses: the peer's bytes are there or it has hung up.
inline TransferTimings NoWaits() {
    TransferTimings t;
    t.startWaitMs = t.byteWaitMs = t.frameWaitMs = 0;
    t.framePauseMs = t.framePauseFastMs = t.frameEndPauseMs = 0;
    // A status-word wait goes through the peer's bytes an attempt after another: a pause
    // between them made a long input wait out the reply step's whole limit.
    t.statusWordPauseMs = 0;
    return t;
}

} // namespace kyr::fuzz
