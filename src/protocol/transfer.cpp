/*
 * Carries whole messages over a byte link, either as XMODEM blocks or as single frames.
 * TransferLayer picks the protocol from the link flags and applies the cipher on network links;
 * both protocols do their byte work through ByteIo. A failed link is remembered in the shared
 * linkAbort flag, which the loops test around their waits so that a transfer ends at once instead
 * of running through its retries. Negative results are failures, and their meaning depends on the
 * protocol.
 */
#include "protocol/transfer.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "image/bytes.h"
#include "image/cipher.h"
#include "image/crc16.h"

namespace kyr {

// One size serves the whole message, chosen from its full length: 1000 bytes go as eight 128-byte
// blocks, the last holding 104 bytes of data.
int XmodemBlockSize(int32_t length) {
    if (length >= 1024) return 1024;
    if (length > 64) return 128;
    return 64;
}

uint8_t XmodemBlockType(int blockSize) {
    return blockSize == 1024 ? ctl::Block1024 : blockSize == 128 ? ctl::Block128 : ctl::Block64;
}

// 0 means the byte does not open a block; XmodemReceive then goes on waiting for a header.
int XmodemBlockSizeOfType(int typeByte) {
    switch (typeByte) {
    case ctl::Block64: return 64;
    case ctl::Block128: return 128;
    case ctl::Block1024: return 1024;
    default: return 0;
    }
}

// ---- byte primitives ----------------------------------------------------------------

void ByteIo::setProgress(int32_t percent) {
    // The progress bar takes 0-100; the padding of the last block may count past the end.
    state_.transferProgress = std::clamp(percent, 0, 100);
}

bool ByteIo::PutByte(uint8_t byte) { return PutBytes(&byte, 1); }

// After one failed write, later calls return false without touching the link, so a caller may
// check only at the end of a sequence.
bool ByteIo::PutBytes(const uint8_t* data, int count) {
    if (state_.linkAbort) return false;
    if (!link_.write(data, count)) {
        state_.linkAbort = true;
        return false;
    }
    return true;
}

bool ByteIo::FlushOutput() {
    if (state_.linkAbort) return false;
    if (!link_.flush()) {
        state_.linkAbort = true;
        return false;
    }
    return true;
}

// Returns -1 for a timeout and for a failed link alike, and sets byteTimedOut in both cases;
// callers tell them apart by testing aborted().
int ByteIo::GetByte(int timeoutMs) {
    state_.byteTimedOut = 0;
    int b = -1;
    if (!state_.linkAbort) {
        b = link_.readByte(timeoutMs);
        // A port that vanished or a peer that hung up will not come back in this transfer.
        if (b < 0 && link_.isGone()) state_.linkAbort = true;
    }
    if (b < 0) state_.byteTimedOut = 1;
    return b;
}

void ByteIo::PurgeInput() {
    if (state_.linkAbort) return;
    // Answers queued before the purge (ACK, CAN) must still go out.
    if (!link_.flush() || (link_.purgeInput(), link_.isGone())) state_.linkAbort = true;
}

bool ByteIo::SendPollBurst() {
    uint8_t burst[64];
    std::memset(burst, ctl::Poll, sizeof burst);
    return PutBytes(burst, sizeof burst) && FlushOutput();
}

// ---- XMODEM ---------------------------------------------------------------------------

bool XmodemTransfer::CheckBlockSum(bool crcMode, const uint8_t* data, int n) {
    // The CRC follows the data high byte first, the reverse of the order in single frames.
    if (crcMode) return Crc16Xmodem(data, n) == uint16_t((data[n] << 8) | data[n + 1]);
    uint8_t sum = 0;
    for (int i = 0; i < n; ++i) sum = uint8_t(sum + data[i]);
    return sum == data[n];
}

// Cancelling takes two CAN bytes in a row, so a single one caused by line noise does not end a
// transfer.
bool XmodemTransfer::secondCan() { return io_.GetByte(t_.byteWaitMs) == ctl::Can; }

// Three CANs are sent where two are enough, so the peer can lose one and still see the cancel.
void XmodemTransfer::giveUp() {
    const uint8_t cancel[3] = {ctl::Can, ctl::Can, ctl::Can};
    io_.PutBytes(cancel, 3);
    io_.FlushOutput();
    io_.PurgeInput();
}

// Returns the bytes sent with padding counted, so a good result can exceed `length`: 2000 bytes
// give 2048. Failures are -1 for a cancel or a lost link, -2 when the receiver never asked, -4 for
// bad arguments or a block that failed, and -5 when the end was not acknowledged.
int XmodemTransfer::XmodemSend(const uint8_t* data, int32_t length) {
    if (length < 0 || (length > 0 && !data)) return -4;
    const double scale = length > 0 ? 100.0 / length : 100.0;

    // The receiver asks with 'C' (CRC) or NAK (checksum).
    bool crcMode = false;
    bool started = false;
    for (int tries = 0; tries < 16 && !started; ++tries) {
        if (io_.aborted()) return -1;
        const int c = io_.GetByte(t_.startWaitMs);
        if (io_.aborted()) return -1;
        if (c == ctl::Nak || c == ctl::Poll) {
            crcMode = c == ctl::Poll;
            started = true;
        } else if (c == ctl::Can && secondCan()) {
            io_.PutByte(ctl::Ack);
            io_.PurgeInput();
            return -1;
        }
    }
    if (!started) {
        giveUp();
        return -2;
    }
    // The receiver may have asked several times; a request left in the input would be read as the
    // answer to the first block and cause a needless resend.
    io_.PurgeInput();

    const int blockSize = XmodemBlockSize(length);
    const int checkSize = crcMode ? 2 : 1;
    const int total = 3 + blockSize + checkSize;
    uint8_t blockNumber = 1;
    int32_t sent = 0;
    for (;;) {
        // When n is 0 a block is still sent, holding just the end marker. A message of 2048 bytes
        // therefore takes three blocks of 1024, and the loop ends when n becomes -1024. This way
        // the marker is present whatever the length, even for an empty message.
        const int32_t n = std::min<int32_t>(blockSize, length - sent);
        if (n < 0) break;
        uint8_t* payload = block_.data() + 3;
        block_[0] = XmodemBlockType(blockSize);
        block_[1] = blockNumber;
        // The receiver compares number and complement to detect a damaged header. The number is 8
        // bits wide and goes from 255 on to 0, so the 256th block carries 0 and 255.
        block_[2] = uint8_t(~blockNumber);
        std::memset(payload, 0, blockSize);
        if (n > 0) std::memcpy(payload, data + sent, n);
        if (n < blockSize) payload[n] = ctl::EndOfData;
        if (crcMode) {
            const uint16_t crc = Crc16Xmodem(payload, blockSize);
            payload[blockSize] = uint8_t(crc >> 8);
            payload[blockSize + 1] = uint8_t(crc);
        } else {
            uint8_t sum = 0;
            for (int i = 0; i < blockSize; ++i) sum = uint8_t(sum + payload[i]);
            payload[blockSize] = sum;
        }

        for (int sends = 1;; ++sends) {
            if (io_.aborted()) return -1;
            if (!io_.PutBytes(block_.data(), total) || !io_.FlushOutput()) return -4;
            const int c = io_.GetByte(t_.byteWaitMs);
            if (io_.aborted()) return -1;
            // Only ACK moves on. A NAK, a timeout or a stray byte sends the same block again under
            // the same number, four times in all.
            if (c == ctl::Ack) break;
            if (c == ctl::Can && secondCan()) {
                io_.PutByte(ctl::Ack);
                io_.PurgeInput();
                return -1;
            }
            if (sends >= 4) {
                giveUp();
                return -4;
            }
        }
        ++blockNumber;
        sent += blockSize;
        io_.setProgress(int32_t(sent * scale));
    }

    // The blocks are all acknowledged by now, but the message counts as delivered only once the
    // end is acknowledged too.
    for (int tries = 0; tries < 10; ++tries) {
        if (io_.aborted()) return -1;
        if (!io_.PutByte(ctl::Eot) || !io_.FlushOutput()) return -1;
        const int c = io_.GetByte(t_.startWaitMs);
        if (io_.aborted()) return -1;
        if (c == ctl::Ack) {
            io_.PurgeInput();
            return sent;
        }
    }
    io_.PurgeInput();
    return -5;
}

// Stores at most `maxLength` bytes and returns how many; the rest of the message is received,
// acknowledged and dropped. Returns -1 for a cancel or a lost link, -2 when no header came, -3
// after too many repeated blocks.
int XmodemTransfer::XmodemReceive(uint8_t* buffer, int32_t maxLength) {
    if (maxLength < 0 || !buffer) maxLength = 0;
    const double scale = maxLength > 0 ? 100.0 / maxLength : 0.0;
    uint8_t expected = 1;
    int32_t stored = 0;
    int repeatBudget = 4;
    bool headerSeen = false;
    // The bar shows what arrived of this message, not what an earlier one reached.
    io_.setProgress(0);

    for (;;) {
        // Header wait, 16 tries; the receiver asks for CRC mode until a block comes.
        int blockSize = 0;
        for (int tries = 0; tries < 16 && blockSize == 0; ++tries) {
            // Asking stops with the first block header; from then on ACK and NAK drive the sender.
            if (!headerSeen) io_.PutByte(ctl::Poll);
            if (io_.aborted()) return -1;
            const int c = io_.GetByte(t_.startWaitMs);
            if (io_.aborted()) return -1;
            if (c == ctl::Eot) {
                // The message is complete; an empty one brought nothing to count.
                if (stored > 0) io_.setProgress(100);
                // The purge comes before the ACK because the sender may start its next message as
                // soon as it gets the answer, and a later purge could drop those first bytes.
                io_.PurgeInput();
                io_.PutByte(ctl::Ack);
                io_.FlushOutput();
                return stored;
            }
            if (c == ctl::Can) {
                if (secondCan()) {
                    io_.PurgeInput();
                    io_.PutByte(ctl::Ack);
                    io_.FlushOutput();
                    return -1;
                }
                // A lone CAN uses up one of the 16 tries.
                continue;
            }
            blockSize = XmodemBlockSizeOfType(c);
        }
        if (blockSize == 0) {
            giveUp();
            return -2;
        }
        headerSeen = true;

        // Number, complement, data and the two CRC bytes.
        const int rest = 2 + blockSize + 2;
        bool complete = true;
        for (int i = 0; i < rest; ++i) {
            if (io_.aborted()) return -1;
            const int c = io_.GetByte(t_.byteWaitMs);
            if (io_.aborted()) return -1;
            if (c < 0) {
                complete = false;
                break;
            }
            block_[1 + i] = uint8_t(c);
        }
        const uint8_t number = block_[1];
        // `complete` is tested first because after a timeout block_ still holds bytes of an
        // earlier block. The number before the expected one is accepted as a repeat; the cast
        // makes that 255 when 0 is expected.
        const bool good = complete && block_[2] == uint8_t(~number) &&
                          (number == expected || number == uint8_t(expected - 1)) &&
                          CheckBlockSum(true, block_.data() + 3, blockSize);
        if (!good) {
            // Clears what is left of the bad block before asking again, so that its bytes are not
            // taken for the header of the resent one.
            io_.PurgeInput();
            io_.PutByte(ctl::Nak);
            io_.FlushOutput();
            continue;
        }

        // A repeat means the sender missed our ACK: it is acknowledged again but not stored, or
        // its data would appear twice.
        if (number == expected) {
            // For a raw bank of 20000 bytes, 19 blocks of 1024 store 19456, and the twentieth
            // gives 544 with its padding cut off. In the same way a 4-byte status word is taken
            // from a 64-byte block.
            const int32_t take = std::min<int32_t>(maxLength - stored, blockSize);
            if (take > 0) std::memcpy(buffer + stored, block_.data() + 3, take);
            stored += std::max(take, 0);
            io_.setProgress(int32_t(stored * scale));
            ++expected;
            repeatBudget = 5;
        }
        // A new block and a repeated one both use up the budget: a new block may be
        // followed by three accepted repeats, the fourth ends the transfer.
        if (--repeatBudget > 0) {
            io_.PutByte(ctl::Ack);
            io_.FlushOutput();
            continue;
        }
        giveUp();
        return -3;
    }
}

// ---- single frames --------------------------------------------------------------------

void SFrameTransfer::pause(int ms) {
    if (ms <= 0) return;
    // The time really slept is measured and added up, since a sleep may last longer than asked.
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    pausedUs_ += std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
}

// Waits for the peer's poll, then sends start byte, length, data and CRC, the two words low byte
// first. The data itself is not acknowledged: the result tells only that the bytes went out.
int SFrameTransfer::SFrameSend(const uint8_t* data, int32_t length) {
    // The length travels in 16 bits.
    if (length < 0 || length > 0xFFFF || (length > 0 && !data)) return -1;
    // Drops old input first, so that a poll left from earlier does not start the frame too soon.
    io_.PurgeInput();
    bool polled = false;
    for (int tries = 0; tries < 4 && !polled; ++tries) {
        if (io_.aborted()) return -1;
        polled = io_.GetByte(t_.frameWaitMs) == ctl::Poll;
    }
    if (!polled) return -1;
    io_.PurgeInput();   // the rest of the poll burst

    const bool fast = io_.state().fastUplink.load() != 0;
    const uint8_t head[3] = {ctl::FrameStart, uint8_t(length), uint8_t(length >> 8)};
    if (!io_.PutBytes(head, 3)) return -1;
    for (int32_t i = 0; i < length; ++i) {
        if (!io_.PutByte(data[i])) return -1;
        io_.setProgress(int32_t(int64_t(i) * 100 / length));
        // Flushes and pauses once per 256 bytes to pace the sending: a 600-byte frame stops at i =
        // 256 and i = 512.
        if (i > 0 && i % 256 == 0) {
            // A failed flush is a failed send: reporting the frame as sent would only
            // move the failure to the reply.
            if (!io_.FlushOutput()) return -1;
            pause(fast ? t_.framePauseFastMs : t_.framePauseMs);
        }
    }
    const uint16_t crc = Crc16Xmodem(data, length);
    const uint8_t tail[2] = {uint8_t(crc), uint8_t(crc >> 8)};
    if (!io_.PutBytes(tail, 2) || !io_.FlushOutput()) return -1;
    if (!fast) pause(t_.frameEndPauseMs);
    return length;
}

// Asks with poll bursts, up to four times, and takes one frame. Returns -3 when no frame started,
// -2 when its data or CRC failed, and -1 for a lost link or an unusable length.
int SFrameTransfer::SFrameReceive(uint8_t* buffer, int32_t maxLength, const uint8_t key[16]) {
    io_.setProgress(0);
    io_.PurgeInput();
    bool started = false;
    for (int tries = 0; tries < 4 && !started; ++tries) {
        if (io_.aborted()) return -1;
        io_.SendPollBurst();
        started = io_.GetByte(t_.frameWaitMs) == ctl::FrameStart;
    }
    if (!started) return io_.aborted() ? -1 : -3;

    // Both length bytes must come: a guessed low byte would misread the whole frame.
    const int low = io_.GetByte(t_.frameWaitMs);
    const int high = low < 0 ? -1 : io_.GetByte(t_.frameWaitMs);
    if (low < 0 || high < 0) return -1;
    const int32_t length = low | (high << 8);
    // A frame too long for the buffer is refused whole, whereas XmodemReceive cuts the excess off.
    if (length > maxLength || (length > 0 && !buffer)) return -1;

    int timeouts = 0;
    for (int32_t i = 0; i < length;) {
        if (io_.aborted()) return -1;
        const int c = io_.GetByte(t_.frameWaitMs);
        if (c < 0) {
            if (io_.aborted()) return -1;
            // The timeouts add up over the whole frame and are not reset by a byte that arrives;
            // the ninth ends it. `i` stands still on a timeout, so no gap is left in the buffer.
            if (++timeouts >= 9) return -2;
            continue;
        }
        buffer[i] = uint8_t(c);
        // Dividing by length - 1 makes the last byte show 100: of 5 bytes, i = 4 gives 400 / 4. A
        // 1-byte frame would divide by zero and shows 0.
        io_.setProgress(length > 1 ? int32_t(int64_t(i) * 100 / (length - 1)) : 0);
        ++i;
    }
    const int crcLow = io_.GetByte(t_.frameWaitMs);
    const int crcHigh = io_.GetByte(t_.frameWaitMs);
    // The CRC covers the bytes as they travelled, so it is checked before the cipher is undone,
    // just as SendBlock scrambles before SFrameSend computes it.
    if (crcLow < 0 || crcHigh < 0 || uint16_t(crcLow | (crcHigh << 8)) != Crc16Xmodem(buffer, length)) return -2;
    if (length > 0) ScrambleBuffer(buffer, uint32_t(length), key);
    return length;
}

// ---- messages -------------------------------------------------------------------------

TransferLayer::TransferLayer(ByteLink& link, LinkState& state, const LinkFlags& flags, const TransferTimings& timings)
    : io_(link, state), flags_(flags), timings_(timings), xmodem_(io_, timings_), sframe_(io_, timings_) {}

void TransferLayer::SetTransferKey(const SettingsRecords& records) {
    SetTransferKey(TransferKeyOf(records.commSettings).data());
}

void TransferLayer::SetTransferKey(const uint8_t key[TransferKeyLength]) {
    std::memcpy(transferKey_.data(), key, TransferKeyLength);
}

// Only network links are scrambled. The cipher works in place, so it runs on a copy and the
// caller's bytes stay as they were. Take a result above 0 as success, not as the length: XMODEM
// counts its padding.
int TransferLayer::SendBlock(const uint8_t* data, int32_t length) {
    if (!flags_.isNetwork()) return xmodem_.XmodemSend(data, length);
    if (length < 0 || (length > 0 && !data)) return -1;
    // The cipher restarts for every message.
    copy_.assign(data, data + length);
    if (length > 0) ScrambleBuffer(copy_.data(), uint32_t(length), transferKey_.data());
    return flags_.usesSingleFrames() ? sframe_.SFrameSend(copy_.data(), length)
                                     : xmodem_.XmodemSend(copy_.data(), length);
}

int TransferLayer::ReceiveBlock(uint8_t* buffer, int32_t maxLength) {
    if (flags_.usesSingleFrames()) return sframe_.SFrameReceive(buffer, maxLength, transferKey_.data());
    const int result = xmodem_.XmodemReceive(buffer, maxLength);
    // SFrameReceive has already undone the cipher, so this is for XMODEM alone. Padding goes
    // through the cipher too, which is why a message has to tell its own length.
    if (result > 0 && flags_.isNetwork()) ScrambleBuffer(buffer, uint32_t(result), transferKey_.data());
    return result;
}

// Tries again until exactly four bytes arrive. The time limit is looked at only after a failed
// try, so 0 seconds still gives one try, and a try under way is not cut short and may run past the
// limit.
int32_t TransferLayer::WaitStatusWord(int seconds) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto limit = std::chrono::milliseconds(int64_t(std::max(seconds, 0)) * 1000);
    for (;;) {
        uint8_t word[4] = {};
        if (ReceiveBlock(word, 4) == 4) return int32_t(getU32(word));
        // Nothing more can come over a link that has failed.
        if (io_.aborted() || io_.link().isGone()) {
            // Records a vanished link as aborted, so that the transfers that follow fail at once.
            io_.state().linkAbort = true;
            return -1;
        }
        if (timings_.statusWordPauseMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(timings_.statusWordPauseMs));
        if (Clock::now() - start > limit) return -1;
    }
}

} // namespace kyr
