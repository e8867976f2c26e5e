#pragma once
// The transfer layer: moves one message (a buffer of bytes) between the program and the
// panel over whichever byte link is open, and fetches the panel's 4-byte status word.
//
//   ByteIo          PutByte, GetByte, PurgeInput, SendPollBurst on the link
//   XmodemTransfer  XMODEM-CRC variant with 64-, 128- and 1024-byte blocks
//   SFrameTransfer  one length-prefixed frame, for the bridge over a GPRS uplink
//   TransferLayer   SendBlock / ReceiveBlock choose the framing from the link flags and
//                   encipher network messages with the transfer key; WaitStatusWord.
//
// Only the communication thread calls it. Results: positive = bytes moved; 0 or less =
// failed exchange (see each function).
#include <array>
#include <cstdint>
#include <vector>

#include "image/settings_records.h"
#include "protocol/byte_link.h"
#include "protocol/link_state.h"

namespace kyr {

// Control bytes of both framings.
namespace ctl {
constexpr uint8_t Poll = 'C';        // starts a CRC-mode transfer; the S-frame poll
constexpr uint8_t Nak = 0x15;        // starts a checksum-mode transfer; rejects a block
constexpr uint8_t Ack = 0x06;
constexpr uint8_t Can = 0x18;        // two in a row cancel
constexpr uint8_t Eot = 0x04;
constexpr uint8_t EndOfData = 0x1A;  // ends the data in the last block
constexpr uint8_t FrameStart = 'S';
constexpr uint8_t Block64 = 0x19, Block128 = 0x01, Block1024 = 0x02;
} // namespace ctl

// Block size for a whole message of `length` bytes, and its block type byte.
int XmodemBlockSize(int32_t length);
uint8_t XmodemBlockType(int blockSize);
// Data bytes of a block type byte; 0 for any other byte.
int XmodemBlockSizeOfType(int typeByte);

// Waits and pauses of the layer. The defaults are the panel's; tests shorten them.
struct TransferTimings {
    int startWaitMs = 400;        // XMODEM start byte, block header and EOT answer
    int byteWaitMs = 200;         // bytes inside a block, the answer to a block, second CAN
    int frameWaitMs = 2000;       // S-frame poll, start and bytes
    int framePauseMs = 250;       // S-frame sender after every 256 bytes, GPRS uplink
    int framePauseFastMs = 10;    // the same, WiFi/LAN uplink
    int frameEndPauseMs = 500;    // S-frame sender after the frame, GPRS uplink
    int statusWordPauseMs = 1;    // between two attempts of a status-word wait
};

// Byte primitives. A link that has gone sets linkAbort; while linkAbort is set nothing
// is read or written.
class ByteIo {
public:
    ByteIo(ByteLink& link, LinkState& state) : link_(link), state_(state) {}

    bool PutByte(uint8_t byte);
    bool PutBytes(const uint8_t* data, int count);
    int GetByte(int timeoutMs);
    void PurgeInput();
    // 64 poll bytes, flushed.
    bool SendPollBurst();
    // Puts queued bytes on the wire; a failure sets linkAbort.
    bool FlushOutput();

    ByteLink& link() { return link_; }
    LinkState& state() { return state_; }
    bool aborted() const { return state_.linkAbort.load(); }
    void setProgress(int32_t percent);

private:
    ByteLink& link_;
    LinkState& state_;
};

class XmodemTransfer {
public:
    XmodemTransfer(ByteIo& io, const TransferTimings& timings) : io_(io), t_(timings) {}

    // Returns the bytes sent including the padding of the last block, or:
    // -1 linkAbort set or the peer cancelled; -2 no start byte in 16 tries;
    // -4 a block not acknowledged after 4 sends, or a byte write failed;
    // -5 EOT not acknowledged.
    int XmodemSend(const uint8_t* data, int32_t length);
    // Returns the bytes stored (the padding of the last block counts, up to maxLength), or:
    // -1 linkAbort set or the peer cancelled; -2 no block header in 16 tries;
    // -3 the fourth repeated block in a row.
    int XmodemReceive(uint8_t* buffer, int32_t maxLength);
    // True when the check bytes behind the n data bytes of `data` match: the CRC-16
    // high byte first, or in checksum mode the 8-bit sum.
    static bool CheckBlockSum(bool crcMode, const uint8_t* data, int n);

private:
    bool secondCan();
    void giveUp();

    ByteIo& io_;
    const TransferTimings& t_;
    std::array<uint8_t, 3 + 1024 + 2> block_{};
};

class SFrameTransfer {
public:
    SFrameTransfer(ByteIo& io, const TransferTimings& timings) : io_(io), t_(timings) {}

    // Sends an already enciphered message. Returns its length, or -1 (no poll in 4 tries,
    // a failed write or flush, linkAbort).
    int SFrameSend(const uint8_t* data, int32_t length);
    // Receives and deciphers a frame with `key`. Returns its length, or: -1 the length
    // could not be read or exceeds maxLength, linkAbort; -2 nine byte time-outs or a
    // CRC mismatch; -3 no frame start after 4 poll bursts.
    int SFrameReceive(uint8_t* buffer, int32_t maxLength, const uint8_t key[16]);
    // Time spent in the sender's pacing pauses so far (for the benchmarks).
    long long pausedMicroseconds() const { return pausedUs_; }

private:
    void pause(int ms);
    long long pausedUs_ = 0;

    ByteIo& io_;
    const TransferTimings& t_;
};

class TransferLayer {
public:
    static constexpr int TransferKeyLength = 16;

    TransferLayer(ByteLink& link, LinkState& state, const LinkFlags& flags,
                  const TransferTimings& timings = TransferTimings());
    TransferLayer(const TransferLayer&) = delete;
    TransferLayer& operator=(const TransferLayer&) = delete;

    // Sends one message. Positive: sent; 0 or less: failed (the framing's result).
    int SendBlock(const uint8_t* data, int32_t length);
    // Receives one message of at most maxLength bytes. Returns the count or a negative
    // failure code of the framing.
    int ReceiveBlock(uint8_t* buffer, int32_t maxLength);
    // The next status word (little-endian on the wire), or -1 when none came within
    // `seconds`. One receive attempt is always made; the limit is tested between attempts.
    // A link that has gone (a port that vanished, a peer that hung up) ends it at once.
    int32_t WaitStatusWord(int seconds);

    // The key of the cipher on network links: the TCP/IP key of the "COMM" record.
    void SetTransferKey(const SettingsRecords& records);
    void SetTransferKey(const uint8_t key[TransferKeyLength]);
    const std::array<uint8_t, TransferKeyLength>& transferKey() const { return transferKey_; }

    ByteIo& io() { return io_; }
    XmodemTransfer& xmodem() { return xmodem_; }
    SFrameTransfer& sframe() { return sframe_; }
    TransferTimings& timings() { return timings_; }

private:
    ByteIo io_;
    const LinkFlags& flags_;
    TransferTimings timings_;
    XmodemTransfer xmodem_;
    SFrameTransfer sframe_;
    std::array<uint8_t, TransferKeyLength> transferKey_{};
    std::vector<uint8_t> copy_;
};

} // namespace kyr
