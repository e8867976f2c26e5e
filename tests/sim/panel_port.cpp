/*
 * Speaks the panel's half of two framings over one byte link: XMODEM with acknowledged, numbered
 * blocks, and a single frame that nobody acknowledges. Both receivers poll until the other side
 * starts, and both senders wait to be polled before they write. Message bytes pass through get()
 * and put(), where they are counted, slowed to the simulated wire speed and subjected to the drop
 * and silence switches, while the message methods apply the switches that spoil, refuse or precede
 * blocks. A -1 or false from these two covers several causes, so callers ask gone() or lost()
 * whether the link itself went. Reading keeps its wire clock without a lock, so one thread at a
 * time may read from a port.
 */
#include "sim/panel_port.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "image/crc16.h"

namespace kyr::sim {

namespace {
constexpr uint8_t Poll = 'C', Nak = 0x15, Ack = 0x06, Can = 0x18, Eot = 0x04, Pad = 0x1A, FrameStart = 'S';

// One size serves the whole message: 64 bytes or fewer go in 64-byte blocks, 65 to 1023 in
// 128-byte blocks, and 1024 or more in 1024-byte blocks.
int blockSizeFor(int length) { return length >= 1024 ? 1024 : length > 64 ? 128 : 64; }
// Zero means that the byte opens no block, which xmodemReceive uses to tell noise from a block
// start.
int blockSizeOf(int type) { return type == 0x19 ? 64 : type == 0x01 ? 128 : type == 0x02 ? 1024 : 0; }
uint8_t typeOf(int size) { return size == 1024 ? 0x02 : size == 128 ? 0x01 : 0x19; }
} // namespace

PanelPort::PanelPort(kyr::ByteLink& link, PanelSimulator& sim) : link_(link), sim_(sim) {}

// `wire` is the moment the simulated line falls idle. It never lags behind the present, so an idle
// spell earns no credit, and bytes sent before it is reached queue up behind it. At 100000 ns a
// byte, 133 bytes move it on by 13.3 ms.
void PanelPort::pace(std::chrono::steady_clock::time_point& wire, long long bytes, int delayNs) {
    if (delayNs <= 0) return;
    using namespace std::chrono;
    const auto now = steady_clock::now();
    wire = std::max(wire, now) + nanoseconds(int64_t(delayNs) * bytes);
    // Sleep in slices of at least a millisecond: the average rate is what counts.
    if (wire - now > milliseconds(1)) std::this_thread::sleep_until(wire);
}

void PanelPort::paceReceived(bool waited, int delayNs) {
    if (delayNs <= 0) return;
    using namespace std::chrono;
    const auto now = steady_clock::now();
    // A byte that had to be waited for came over an idle line: its wire time starts now.
    // One that was already waiting came right behind the one before it: starting it at
    // `now` would add every late wake-up of the pacing sleep to the wire time (a block
    // of 1029 bytes sleeps some twenty times). Bytes left waiting while the panel was
    // busy elsewhere are not taken for older than a few milliseconds.
    rxWire_ = waited ? std::max(rxWire_, now) : std::max(rxWire_, now - LateWakeCredit);
    // The credit lets a backlog catch up: at 100000 ns a byte, 5 ms are worth about 50 waiting
    // bytes before rxWire_ reaches the present and the sleeps begin again.
    rxWire_ += nanoseconds(delayNs);
    if (rxWire_ - now > milliseconds(1)) std::this_thread::sleep_until(rxWire_);
}

// A waiting byte must be told apart from one that had to be waited for, because paceReceived()
// times them differently; hence the separate read with no time-out before the loop.
int PanelPort::get(int timeoutMs) {
    // A byte already waiting is taken without a wait.
    if (!sim_.stopping()) {
        const int c = link_.readByte(0);
        if (c >= 0) {
            sim_.countReceived(1);
            paceReceived(false, sim_.faults().byteDelayNs);
            return c;
        }
        if (link_.isGone()) return -1;
    }
    // Waits in short slices so that stop() is noticed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        if (sim_.stopping()) return -1;
        // `left` is taken before the read, so a value of 50 or less means that this read already
        // used up the rest of the time. With 120 ms the slices are about 50, 50 and 20, and then
        // -1 is returned. A time-out of zero or less still gets one read here.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        const int c = link_.readByte(int(std::clamp<long long>(left, 0, 50)));
        if (c >= 0) {
            sim_.countReceived(1);
            paceReceived(true, sim_.faults().byteDelayNs);
            return c;
        }
        if (link_.isGone() || left <= 50) return -1;
    }
}

bool PanelPort::put(const uint8_t* data, int count) {
    // The lock is held through the write, the count and the pacing sleep, so a change of switches
    // waits until a message is out. setFaults() takes this same mutex and must not be called from
    // in here.
    std::lock_guard output(sim_.outputMutex());
    const SimFaults f = sim_.faults();
    if (f.silent) return true;   // a silent panel says nothing, whatever it was doing
    // The limit counts all bytes the simulator has sent, not those of this message; a negative
    // value turns it off. With a limit of 100 and 98 sent, a 133-byte block puts 2 bytes on the
    // wire before the link closes. A message that exactly fills the room still goes out whole, and
    // the next one meets the drop.
    if (f.dropAfterBytes >= 0) {
        const long long room = f.dropAfterBytes - sim_.bytesSent();
        if (room < count) {
            // The cable is pulled in the middle of the message.
            if (room > 0 && link_.write(data, int(room))) sim_.countSent(room);
            link_.flush();
            link_.close();
            sim_.noteProblem(QStringLiteral("link dropped after %1 bytes").arg(sim_.bytesSent()));
            return false;
        }
    }
    if (!link_.write(data, count) || !link_.flush()) return false;
    sim_.countSent(count);
    pace(txWire_, count, f.byteDelayNs);
    return true;
}

void PanelPort::purge() { link_.purgeInput(); }

// Unlike purge(), this also catches bytes still on their way, since it ends only after a gap of
// `timeoutMs`. The cap of 4096 bytes keeps a sender that never pauses from holding it forever.
void PanelPort::drain(int timeoutMs) {
    for (int n = 0; n < 4096 && get(timeoutMs) >= 0; ++n) {}
}

void PanelPort::sendNoise(int count) {
    // No control byte and no block type: the receiver can only use up its tries.
    std::vector<uint8_t> noise(size_t(std::max(count, 0)));
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = uint8_t('a' + i % 16);
    if (!noise.empty()) put(noise.data(), int(noise.size()));
}

// On any result but Ok, `out` keeps the blocks accepted so far. PanelSimulator::serve() relies on
// this to record a message whose link closed before the end byte.
PanelPort::Result PanelPort::xmodemReceive(std::vector<uint8_t>& out, int idleWaitMs) {
    out.clear();
    // Switches are read when the message starts, so that a change made while idle counts.
    SimFaults f = sim_.faults();
    const int pollMs = std::max(sim_.config().pollIntervalMs, 1);
    const auto idleDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(idleWaitMs);
    // The block number is one byte and wraps from 255 to 0, while blockIndex goes on counting, so
    // the fault switches can name blocks beyond 255.
    uint8_t expected = 1;
    int blockIndex = 1;      // of the next new block, counted from 1
    int naksLeft = 0;
    bool started = false;
    int noise = 0;
    std::vector<uint8_t> block(2 + 1024 + 2);

    for (;;) {
        int c;
        if (!started) {
            // Read anew in each round, so that a panel switched to silent while polling gives
            // control back instead of polling on.
            if (sim_.faults().silent) return Idle;
            if (!put(Poll)) return lost();
            c = get(pollMs);
            if (c < 0) {
                if (gone() || sim_.stopping()) return lost();
                if (std::chrono::steady_clock::now() >= idleDeadline) return Idle;
                continue;
            }
        } else {
            c = get(2000);
            if (c < 0) {
                sim_.noteProblem(gone() ? QStringLiteral("receive: the link closed before the end byte")
                                        : QStringLiteral("receive: the sender stopped"));
                return lost();
            }
        }
        if (c == Eot) {
            if (!started) continue;
            put(Ack);
            return Ok;
        }
        if (c == Can) {
            // One CAN may be line noise, so only a second one within 200 ms cancels. Whatever
            // other byte comes in its place is swallowed.
            if (get(200) == Can) {
                purge();
                sim_.noteProblem(QStringLiteral("receive: cancelled by the sender"));
                return Failed;
            }
            continue;
        }
        const int size = blockSizeOf(c);
        if (size == 0) {
            if (started && ++noise > 4096) return Failed;
            continue;
        }
        if (!started) {
            started = true;
            f = sim_.faults();
            naksLeft = f.nakTimes;
        }

        // The type byte is already taken; what remains is the number, its complement, the data and
        // two CRC bytes, 132 bytes for a 128-byte block.
        const int rest = 2 + size + 2;
        bool complete = true;
        for (int i = 0; i < rest && complete; ++i) {
            const int b = get(1000);
            if (b < 0) complete = false;
            else block[size_t(i)] = uint8_t(b);
        }
        if (!complete) {
            if (gone()) return Gone;
            // Bytes left over from the broken block could be read as block starts, so the input is
            // emptied before the NAK asks for a repeat.
            purge();
            put(Nak);
            continue;
        }
        const uint8_t number = block[0];
        const uint8_t* data = block.data() + 2;
        const uint16_t crc = uint16_t((data[size] << 8) | data[size + 1]);
        // The complement guards the number: block 5 must carry 0xFA beside it. The number before
        // the expected one passes too, as the sender repeats a block when its ACK was lost.
        if (block[1] != uint8_t(~number) || (number != expected && number != uint8_t(expected - 1)) ||
            Crc16Xmodem(data, size) != crc) {
            sim_.noteProblem(QStringLiteral("receive: bad block %1").arg(blockIndex));
            purge();
            put(Nak);
            continue;
        }
        // A repeat of the previous block skips this branch: it is acknowledged so that the sender
        // moves on, but its data is not appended twice.
        if (number == expected) {
            // A good block is refused here without advancing `expected`, so the repeat still
            // counts as new. With nakBlock 2 and nakTimes 1, block 2 is refused once and taken the
            // second time.
            if (blockIndex == f.nakBlock && naksLeft > 0) {
                --naksLeft;
                put(Nak);
                continue;
            }
            out.insert(out.end(), data, data + size);
            ++expected;
            ++blockIndex;
            naksLeft = f.nakTimes;
        }
        put(Ack);
    }
}

PanelPort::Result PanelPort::xmodemSend(const uint8_t* data, int count, int startWaitMs, int breakOffAfter) {
    const SimFaults f = sim_.faults();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(startWaitMs);
    bool crcMode = true;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            sim_.noteProblem(QStringLiteral("send: the receiver did not ask"));
            return Failed;
        }
        const int c = get(int(left));
        if (c < 0) {
            if (gone() || sim_.stopping()) return lost();
            continue;
        }
        if (c == Poll || c == Nak) {
            // The receiver's opening byte selects the check: 'C' asks for a two-byte CRC, NAK for
            // a one-byte sum.
            crcMode = c == Poll;
            break;
        }
        if (c == Can && get(200) == Can) return Failed;
    }
    // A receiver that polled for some time may have left several requests behind; they are dropped
    // before the first block goes out.
    purge();
    sendNoise(f.garbageBytes);

    const int size = blockSizeFor(count);
    std::vector<uint8_t> block(size_t(3 + size + 2));
    uint8_t number = 1;
    int blockIndex = 1;
    for (int sent = 0;; sent += size, ++number, ++blockIndex) {
        const int n = std::min(size, count - sent);
        // Ending below zero rather than at zero gives every message a pad byte after its data. 100
        // bytes fit one 128-byte block with the pad at data position 100, but 128 bytes need a
        // second block holding only the pad and zeros. An empty message is one such block of 64.
        if (n < 0) break;
        if (breakOffAfter > 0 && blockIndex > breakOffAfter) {
            const uint8_t cancel[2] = {Can, Can};
            if (!put(cancel, 2)) return lost();
            get(1000);   // the receiver's ACK
            sim_.noteProblem(QStringLiteral("send: broken off after block %1").arg(breakOffAfter));
            return Failed;
        }
        std::fill(block.begin(), block.end(), 0);
        block[0] = typeOf(size);
        block[1] = number;
        block[2] = uint8_t(~number);
        if (n > 0) std::memcpy(block.data() + 3, data + sent, size_t(n));
        if (n < size) block[size_t(3 + n)] = Pad;
        int checkBytes = 2;
        if (crcMode) {
            const uint16_t crc = Crc16Xmodem(block.data() + 3, size);
            block[size_t(3 + size)] = uint8_t(crc >> 8);
            block[size_t(4 + size)] = uint8_t(crc);
        } else {
            uint8_t sum = 0;
            for (int i = 0; i < size; ++i) sum = uint8_t(sum + block[size_t(3 + i)]);
            block[size_t(3 + size)] = sum;
            checkBytes = 1;
        }

        // Only the copy in `wire` is spoiled, so later tries send the true check value. As a block
        // gets 4 tries, badCrcTimes of 4 or more makes the whole send fail.
        int spoil = blockIndex == f.badCrcBlock ? f.badCrcTimes : 0;
        bool acked = false;
        for (int tries = 0; tries < 4 && !acked; ++tries) {
            std::vector<uint8_t> wire = block;
            if (spoil > 0) {
                --spoil;
                wire[size_t(3 + size)] ^= 0x5A;
            }
            if (!put(wire.data(), 3 + size + checkBytes)) return lost();
            // Wait for the answer; a late 'C' of the receiver is no answer.
            const auto answerBy = std::chrono::steady_clock::now() + std::chrono::milliseconds(1000);
            for (;;) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(answerBy - std::chrono::steady_clock::now()).count();
                const int c = left > 0 ? get(int(left)) : -1;
                if (c == Ack) {
                    acked = true;
                    break;
                }
                // Skipping a poll does not extend the wait: answerBy stays fixed, so a receiver
                // that only polls still leads to a resend after a second.
                if (c == Poll) continue;
                if (c == Can && get(200) == Can) {
                    sim_.noteProblem(QStringLiteral("send: cancelled by the receiver"));
                    return Failed;
                }
                if (c < 0 && gone()) return Gone;
                break;   // NAK, time-out or noise: send again
            }
        }
        if (!acked) {
            const uint8_t cancel[3] = {Can, Can, Can};
            put(cancel, 3);
            sim_.noteProblem(QStringLiteral("send: block %1 not acknowledged").arg(blockIndex));
            return Failed;
        }
    }
    // The end byte may be lost or answered late, so it is repeated up to 10 times, a second apart
    // at most, before the send counts as failed.
    for (int tries = 0; tries < 10; ++tries) {
        if (!put(Eot)) return lost();
        const int c = get(1000);
        if (c == Ack) return Ok;
        if (c < 0 && gone()) return Gone;
    }
    sim_.noteProblem(QStringLiteral("send: EOT not acknowledged"));
    return Failed;
}

PanelPort::Result PanelPort::frameReceive(std::vector<uint8_t>& out, int idleWaitMs) {
    out.clear();
    const int pollMs = std::max(sim_.config().pollIntervalMs, 1);
    const auto idleDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(idleWaitMs);
    for (;;) {
        if (sim_.faults().silent) return Idle;
        if (!put(Poll)) return lost();
        const int c = get(pollMs);
        if (c == FrameStart) break;
        if (c < 0 && (gone() || sim_.stopping())) return lost();
        if (c < 0 && std::chrono::steady_clock::now() >= idleDeadline) return Idle;
    }
    // Length and CRC travel low byte first here, the reverse of the XMODEM CRC. Bytes 0x2C 0x01
    // give a length of 300.
    const int low = get(2000), high = get(2000);
    if (low < 0 || high < 0) return lost();
    const int length = low | (high << 8);
    out.resize(size_t(length));
    for (int i = 0; i < length; ++i) {
        const int c = get(2000);
        if (c < 0) {
            sim_.noteProblem(QStringLiteral("frame: the sender stopped"));
            return lost();
        }
        out[size_t(i)] = uint8_t(c);
    }
    const int crcLow = get(2000), crcHigh = get(2000);
    // The CRC covers the data alone, not the start byte or the length. There is no NAK in this
    // framing, so a mismatch ends the message.
    if (crcLow < 0 || crcHigh < 0 || uint16_t(crcLow | (crcHigh << 8)) != Crc16Xmodem(out.data(), length)) {
        sim_.noteProblem(QStringLiteral("frame: bad CRC"));
        return lost();
    }
    return Ok;
}

// Ok means only that the frame was written, since no answer is awaited. The length field has 16
// bits, so `count` may not exceed 65535.
PanelPort::Result PanelPort::frameSend(const uint8_t* data, int count, int startWaitMs) {
    const SimFaults f = sim_.faults();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(startWaitMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            sim_.noteProblem(QStringLiteral("frame: the receiver did not poll"));
            return Failed;
        }
        const int c = get(int(left));
        if (c == Poll) break;
        if (c < 0 && (gone() || sim_.stopping())) return lost();
    }
    drain(10);   // the rest of the poll burst
    sendNoise(f.garbageBytes);
    std::vector<uint8_t> frame;
    frame.reserve(size_t(count) + 5);
    frame.push_back(FrameStart);
    frame.push_back(uint8_t(count));
    frame.push_back(uint8_t(count >> 8));
    frame.insert(frame.end(), data, data + count);
    uint16_t crc = Crc16Xmodem(data, count);
    // A frame has no block numbers, so any positive badCrcBlock spoils it, and badCrcTimes plays
    // no part.
    if (f.badCrcBlock > 0) crc ^= 0x5A5A;
    frame.push_back(uint8_t(crc));
    frame.push_back(uint8_t(crc >> 8));
    return put(frame.data(), int(frame.size())) ? Ok : lost();
}

} // namespace kyr::sim
