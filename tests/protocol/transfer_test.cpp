// The transfer layer against a scripted peer on the in-memory pair: exact bytes on the
// wire, every result code, and the cipher on network links.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "image/bytes.h"
#include "image/cipher.h"
#include "image/crc16.h"
#include "link/memory_byte_link.h"
#include "protocol/transfer.h"

using namespace kyr;
using Bytes = std::vector<uint8_t>;

namespace {

// The scripts use these bytes in more than one role. As a first byte from the receiver, 'C' asks
// for blocks with a CRC and NAK for blocks with a one-byte checksum; later in the transfer NAK
// asks for the same block again. Two CAN in a row cancel.
constexpr uint8_t C = 'C', NAK = 0x15, ACK = 0x06, CAN = 0x18, EOT = 0x04;

// Short waits where a test wants them to run out (start, header and frame waits); the
// answers a peer thread must give in time keep the panel's waits.
TransferTimings quick() {
    // Starts from the default timings, so fields not set below, such as byteWaitMs and
    // statusWordPauseMs, keep their default values.
    TransferTimings t;
    t.startWaitMs = 30;
    t.frameWaitMs = 250;
    t.framePauseMs = 0;
    t.framePauseFastMs = 0;
    t.frameEndPauseMs = 0;
    return t;
}

// The i >> 8 term keeps the data from repeating every 256 bytes: with seed 1, byte 0 is 1 and byte
// 256 is 1792 + 1 + 1, which is 2 in eight bits. Without it all 1024-byte blocks of a long message
// would be alike, and a repeated or swapped block would pass the comparisons.
Bytes pattern(int n, int seed = 1) {
    Bytes b(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) b[size_t(i)] = uint8_t(i * 7 + seed + (i >> 8));
    return b;
}

// The far end of the pair, driven by a script on its own thread.
struct Peer {
    MemoryByteLink& link;
    // The time-out applies to each byte, not to the whole read. The first one that runs out ends
    // the read, and what came so far is returned, so a short result is the sign of a sender that
    // stopped; tests check the size before they index into it.
    Bytes read(int n, int timeoutMs = 2000) {
        Bytes out;
        for (int i = 0; i < n; ++i) {
            const int c = link.readByte(timeoutMs);
            if (c < 0) break;
            out.push_back(uint8_t(c));
        }
        return out;
    }
    int get(int timeoutMs = 2000) { return link.readByte(timeoutMs); }
    void put(Bytes b) { link.write(b.data(), int(b.size())); }
    void put(uint8_t b) { link.writeByte(b); }
    // Reads until `wanted` arrives; returns whether it did.
    bool waitFor(uint8_t wanted, int timeoutMs = 2000) {
        // Bytes other than the wanted one are dropped, and each of them starts the time-out anew.
        // It ends with false only after a full time-out without a byte.
        for (;;) {
            const int c = get(timeoutMs);
            if (c < 0) return false;
            if (c == wanted) return true;
        }
    }
    // One block as the sender built it: type, number, complement, data, CRC high first.
    Bytes block(int size) { return read(3 + size + 2); }
    // Polls as a panel does, until the sender answers (a sender drops what came before it
    // started waiting), then reads the rest of n bytes.
    Bytes pollThenRead(int n) {
        // Sends up to 50 polls with a 100 ms wait after each, so a sender that starts late still
        // gets one. The byte that ends the polling already belongs to the answer and is put back
        // in front of the other n - 1; if none comes, the result is empty.
        int first = -1;
        for (int k = 0; k < 50 && first < 0; ++k) {
            put(uint8_t('C'));
            first = get(100);
        }
        if (first < 0) return {};
        Bytes out{uint8_t(first)};
        const Bytes rest = read(n - 1);
        out.insert(out.end(), rest.begin(), rest.end());
        return out;
    }
};

// Builds a block independently of the sender under test. Data is cut or filled with zeros to the
// size, and no 0x1A end mark is added, so a test that wants one puts it into the data. With
// goodComplement false the third byte repeats the number (1, 1 instead of 1, 0xFE) while the CRC
// stays right, so the complement is the only thing wrong.
Bytes makeBlock(uint8_t number, const Bytes& data, int size, bool goodComplement = true) {
    Bytes b{uint8_t(size == 1024 ? 0x02 : size == 128 ? 0x01 : 0x19), number, uint8_t(goodComplement ? ~number : number)};
    Bytes payload = data;
    payload.resize(size_t(size), 0);
    b.insert(b.end(), payload.begin(), payload.end());
    const uint16_t crc = Crc16Xmodem(payload.data(), size);
    b.push_back(uint8_t(crc >> 8));
    b.push_back(uint8_t(crc));
    return b;
}

class TransferTest : public ::testing::Test {
protected:
    // Loops over cases call this again to get an empty pair and a new layer, which also brings
    // back the default timings. Changes to the timings must therefore come after the call. state
    // and flags are not assigned here.
    void SetUp() override {
        auto pair = MemoryByteLink::createPair();
        mine = std::move(pair.first);
        theirs = std::move(pair.second);
        transfer = std::make_unique<TransferLayer>(*mine, state, flags);
    }
    // Replaces the whole set of timings, so a test that wants one field different sets it after
    // this call.
    void useQuickTimings() { transfer->timings() = quick(); }

    // Runs the peer's script while the program's side runs here.
    template <typename Script, typename Body>
    auto withPeer(Script script, Body body) {
        // The script runs on its own thread because both sides block on each other's bytes. It may
        // capture the test's locals by reference: the future of std::async waits for its thread
        // when destroyed, so this function doesn't return before the script has ended, even if the
        // timed wait below fails.
        auto done = std::async(std::launch::async, [&] {
            Peer p{*theirs};
            script(p);
        });
        auto result = body();
        // The script is bounded by its own reads; the wait is a safety net.
        EXPECT_EQ(done.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        return result;
    }

    // The layer is declared last so that it is destroyed first, before the link, state and flags
    // it was constructed with.
    LinkState state;
    LinkFlags flags;
    std::unique_ptr<MemoryByteLink> mine, theirs;
    std::unique_ptr<TransferLayer> transfer;
};

// ---- block choice and padding ----------------------------------------------------------

TEST(XmodemBlocks, BlockSizeFollowsTheWholeLength) {
    // The lengths sit on both sides of each limit: up to 64 bytes go in 64-byte blocks, 65 to 1023
    // in 128-byte blocks, and from 1024 on in 1024-byte blocks. The whole message length decides,
    // so one message has one block size throughout.
    const struct { int length, size; uint8_t type; } cases[] = {
        {0, 64, 0x19}, {1, 64, 0x19}, {64, 64, 0x19}, {65, 128, 0x01}, {128, 128, 0x01},
        {1023, 128, 0x01}, {1024, 1024, 0x02}, {20000, 1024, 0x02},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(XmodemBlockSize(c.length), c.size);
        EXPECT_EQ(XmodemBlockType(c.size), c.type);
        EXPECT_EQ(XmodemBlockSizeOfType(c.type), c.size);
    }
    // An unknown type byte gives size 0, which a caller can tell from every real size.
    EXPECT_EQ(XmodemBlockSizeOfType(0x03), 0);
}

TEST(XmodemBlocks, CheckBlockSumReadsTheCrcHighByteFirst) {
    Bytes data = pattern(128);
    const uint16_t crc = Crc16Xmodem(data.data(), 128);
    data.push_back(uint8_t(crc >> 8));
    data.push_back(uint8_t(crc));
    EXPECT_TRUE(XmodemTransfer::CheckBlockSum(true, data.data(), 128));
    // The swap shows the byte order only because the two CRC bytes of this pattern differ; if they
    // were equal, it would change nothing.
    std::swap(data[128], data[129]);
    EXPECT_FALSE(XmodemTransfer::CheckBlockSum(true, data.data(), 128));

    // In checksum mode a single byte follows the data: the sum of all data bytes, kept to eight
    // bits. Flipping its lowest bit must be enough to fail the check.
    Bytes sum = pattern(64);
    uint8_t s = 0;
    for (uint8_t b : sum) s = uint8_t(s + b);
    sum.push_back(s);
    EXPECT_TRUE(XmodemTransfer::CheckBlockSum(false, sum.data(), 64));
    sum[64] ^= 1;
    EXPECT_FALSE(XmodemTransfer::CheckBlockSum(false, sum.data(), 64));
}

TEST_F(TransferTest, FourByteMessageIsOneSixtyFourByteBlock) {
    const Bytes msg{0xDE, 0xAD, 0xBE, 0xEF};
    Bytes seen;
    const int r = withPeer(
        [&](Peer& p) {
            p.put(C);
            seen = p.block(64);
            p.put(ACK);
            EXPECT_EQ(p.get(), EOT);
            p.put(ACK);
        },
        [&] { return transfer->SendBlock(msg.data(), 4); });
    // The result counts what went out in blocks, padding included, so 4 message bytes give 64.
    EXPECT_EQ(r, 64);
    // 3 header bytes, 64 of data and 2 of CRC make 69. The message takes indexes 3 to 6, the 0x1A
    // mark index 7, zeros 8 to 66, and the CRC the last two. The CRC covers the padding too.
    ASSERT_EQ(seen.size(), 69u);
    EXPECT_EQ(seen[0], 0x19);
    EXPECT_EQ(seen[1], 1);
    EXPECT_EQ(seen[2], 0xFE);
    EXPECT_EQ(Bytes(seen.begin() + 3, seen.begin() + 7), msg);
    EXPECT_EQ(seen[7], 0x1A);
    for (int i = 8; i < 67; ++i) EXPECT_EQ(seen[size_t(i)], 0) << i;
    const uint16_t crc = Crc16Xmodem(seen.data() + 3, 64);
    EXPECT_EQ(seen[67], crc >> 8);
    EXPECT_EQ(seen[68], crc & 0xFF);
    EXPECT_EQ(state.transferProgress, 100);
}

// Sends `length` bytes to a peer that acknowledges everything, and returns the blocks.
struct SendCase { int length, blockSize, blocks, result; };

// The end mark 0x1A is always sent, so a message that fills its last block exactly needs one more:
// the count is length / blockSize + 1 in whole numbers. 1023 bytes leave just one place in the
// eighth 128-byte block and fit, while 64 bytes need a second block and 20480 bytes a
// twenty-first.
TEST_F(TransferTest, BlockCountsAndPaddingOfEverySizeClass) {
    const SendCase cases[] = {
        {1, 64, 1, 64},           {63, 64, 1, 64},        {64, 64, 2, 128},
        {65, 128, 1, 128},        {128, 128, 2, 256},     {621, 128, 5, 640},
        {1023, 128, 8, 1024},     {1024, 1024, 2, 2048},  {1025, 1024, 2, 2048},
        {3000, 1024, 3, 3072},    {20000, 1024, 20, 20480}, {20480, 1024, 21, 21504},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        SetUp();
        const Bytes msg = pattern(c.length);
        std::vector<Bytes> blocks;
        const int r = withPeer(
            [&](Peer& p) {
                p.put(C);
                // The type byte is read first because it gives the length of the rest. EOT ends
                // the loop and is acknowledged after it; a time-out ends it as well, so a sender
                // that stops early leads to a wrong block count rather than a hang.
                for (;;) {
                    const int type = p.get();
                    if (type == EOT || type < 0) break;
                    Bytes b{uint8_t(type)};
                    const Bytes rest = p.read(2 + XmodemBlockSizeOfType(type) + 2);
                    b.insert(b.end(), rest.begin(), rest.end());
                    blocks.push_back(b);
                    p.put(ACK);
                }
                p.put(ACK);
            },
            [&] { return transfer->SendBlock(msg.data(), c.length); });
        EXPECT_EQ(r, c.result);
        ASSERT_EQ(int(blocks.size()), c.blocks);
        Bytes data;
        for (size_t k = 0; k < blocks.size(); ++k) {
            const Bytes& b = blocks[k];
            ASSERT_EQ(int(b.size()), 3 + c.blockSize + 2);
            // Blocks are numbered from 1, not 0, and the third byte is the number with all bits
            // inverted: 1 goes with 0xFE, 2 with 0xFD.
            EXPECT_EQ(b[1], uint8_t(k + 1));
            EXPECT_EQ(b[2], uint8_t(~(k + 1)));
            EXPECT_TRUE(XmodemTransfer::CheckBlockSum(true, b.data() + 3, c.blockSize));
            data.insert(data.end(), b.begin() + 3, b.begin() + 3 + c.blockSize);
        }
        // The joined block data must hold the message, then one 0x1A, then zeros to the end of the
        // last block. data[length] exists in every case because there is always room for the mark.
        EXPECT_EQ(Bytes(data.begin(), data.begin() + c.length), msg);
        EXPECT_EQ(data[size_t(c.length)], 0x1A);
        for (size_t i = size_t(c.length) + 1; i < data.size(); ++i) ASSERT_EQ(data[i], 0) << i;
    }
}

TEST_F(TransferTest, NakStartSelectsChecksumMode) {
    const Bytes msg = pattern(10);
    Bytes seen;
    const int r = withPeer(
        [&](Peer& p) {
            p.put(NAK);
            // One check byte instead of two: 3 + 64 + 1 = 68. Asking for 69 would make the peer
            // wait for a byte that the sender doesn't send before its ACK.
            seen = p.read(3 + 64 + 1);
            p.put(ACK);
            EXPECT_EQ(p.get(), EOT);
            p.put(ACK);
        },
        [&] { return transfer->SendBlock(msg.data(), 10); });
    EXPECT_EQ(r, 64);
    ASSERT_EQ(seen.size(), 68u);
    EXPECT_TRUE(XmodemTransfer::CheckBlockSum(false, seen.data() + 3, 64));
}

// The first copy is refused and the second gets no answer, so the third is the one acknowledged.
// The peer waits at most 2 s for the third copy's first byte, so the sender's own wait for an
// answer has to be shorter than that. The block number stays 1, as nothing was accepted yet.
TEST_F(TransferTest, BlockIsResentAfterNakAndTimeOut) {
    const Bytes msg = pattern(100);
    int copies = 0;
    const int r = withPeer(
        [&](Peer& p) {
            p.put(C);
            p.block(128), ++copies;
            p.put(NAK);
            p.block(128), ++copies;
            // no answer: the sender's wait runs out and it sends again
            Bytes again = p.block(128);
            ++copies;
            EXPECT_EQ(again[1], 1);
            p.put(ACK);
            EXPECT_EQ(p.get(), EOT);
            p.put(ACK);
        },
        [&] { return transfer->SendBlock(msg.data(), 100); });
    EXPECT_EQ(r, 128);
    EXPECT_EQ(copies, 3);
}

TEST_F(TransferTest, SenderGivesUpAfterFourSendsWithThreeCan) {
        const Bytes msg = pattern(10);
    Bytes tail;
    const int r = withPeer(
        [&](Peer& p) {
            p.put(C);
            // Each of the four sends must be a complete block. The fourth NAK brings no fifth
            // block but three CAN and the result -4.
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(p.block(64).size(), 69u);
                p.put(NAK);
            }
            tail = p.read(3, 500);
        },
        [&] { return transfer->SendBlock(msg.data(), 10); });
    EXPECT_EQ(r, -4);
    EXPECT_EQ(tail, (Bytes{CAN, CAN, CAN}));
}

// The peer only listens, so the sender's start waits, 30 ms each here, all run out. It then tells
// the peer with three CAN that it has given up.
TEST_F(TransferTest, SenderWithoutStartByteReturnsMinusTwo) {
    useQuickTimings();
    Bytes tail;
    const int r = withPeer([&](Peer& p) { tail = p.read(3, 2000); },
                           [&] { return transfer->SendBlock(pattern(4).data(), 4); });
    EXPECT_EQ(r, -2);
    EXPECT_EQ(tail, (Bytes{CAN, CAN, CAN}));
}

TEST_F(TransferTest, SenderAnswersDoubleCanWithAck) {
    int answer = -1;
    const int r = withPeer(
        [&](Peer& p) {
            // Two CAN in place of the start byte cancel the send before a block goes out: the
            // first byte the peer gets back is the ACK.
            p.put(Bytes{CAN, CAN});
            answer = p.get();
        },
        [&] { return transfer->SendBlock(pattern(4).data(), 4); });
    EXPECT_EQ(r, -1);
    EXPECT_EQ(answer, ACK);
}

TEST_F(TransferTest, SenderWithoutEotAnswerReturnsMinusFive) {
    useQuickTimings();
    transfer->timings().byteWaitMs = 5000;   // only the EOT waits are meant to run out
    // The block itself is acknowledged, and only the EOT goes unanswered. The peer counts until
    // 500 ms pass without a byte or something other than EOT comes, so the gap between two EOTs
    // must stay below that or the count ends early.
    int eots = 0;
    const int r = withPeer(
        [&](Peer& p) {
            p.put(C);
            p.block(64);
            p.put(ACK);
            while (p.get(500) == EOT) ++eots;
        },
        [&] { return transfer->SendBlock(pattern(4).data(), 4); });
    EXPECT_EQ(r, -5);
    EXPECT_EQ(eots, 10);
}

TEST_F(TransferTest, ReceiverStoresPaddingUpToItsRoom) {
    // The result is the number of bytes stored, which is the received block data limited by the
    // room. The receiver can't tell padding from message: 4 bytes in a room of 100 give 64, and
    // 1024 bytes, sent as two blocks, give 2048. 20000 bytes travel as 20480, but the room stops
    // them at 20000.
    const struct { int length, room, result; } cases[] = {
        {4, 4, 4}, {4, 100, 64}, {20000, 20000, 20000}, {3000, 20000, 3072}, {1024, 4096, 2048},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        SetUp();
        auto pair = MemoryByteLink::createPair();
        // The program's own sender on the far end.
        LinkState farState;
        LinkFlags farFlags;
        TransferLayer far(*theirs, farState, farFlags);
        const Bytes msg = pattern(c.length);
        // The far sender needs its own thread, since each side waits for the other's answers. far
        // and msg are declared before the future, so they outlive the thread that uses them.
        auto sent = std::async(std::launch::async, [&] { return far.SendBlock(msg.data(), c.length); });
        Bytes room(size_t(c.room), 0xEE);
        const int r = transfer->ReceiveBlock(room.data(), c.room);
        EXPECT_EQ(r, c.result);
        EXPECT_GT(sent.get(), 0);
        EXPECT_EQ(Bytes(room.begin(), room.begin() + std::min(c.length, c.room)),
                  Bytes(msg.begin(), msg.begin() + std::min(c.length, c.room)));
        EXPECT_EQ(state.transferProgress, 100);
    }
}

TEST_F(TransferTest, RepeatedBlocksAreAcknowledgedNotStoredAndTheFourthEndsTheReceive) {
        const Bytes first = pattern(64, 1), second = pattern(64, 2);
    std::vector<int> answers;
    Bytes room(256, 0);
    const int r = withPeer(
        [&](Peer& p) {
            EXPECT_TRUE(p.waitFor(C));
            p.put(makeBlock(1, first, 64));
            answers.push_back(p.get());
            // The first three repeats are answered with ACK, as a sender repeats a block when the
            // ACK got lost. The fourth get in this loop already reads the first of the three CAN,
            // so only two more are read afterwards.
            for (int k = 0; k < 4; ++k) {
                p.put(makeBlock(1, first, 64));
                answers.push_back(p.get());
            }
            // After the fourth repeat: three CAN.
            answers.push_back(p.get());
            answers.push_back(p.get());
        },
        [&] { return transfer->ReceiveBlock(room.data(), 256); });
    EXPECT_EQ(r, -3);
    EXPECT_EQ(answers, (std::vector<int>{ACK, ACK, ACK, ACK, CAN, CAN, CAN}));
    EXPECT_EQ(Bytes(room.begin(), room.begin() + 64), first);
    // The first pattern begins with 1, so a 0 here shows that no repeat was stored as a second
    // block.
    EXPECT_EQ(room[64], 0);
}

TEST_F(TransferTest, RepeatBeforeTheFourthIsHarmless) {
    // Different seeds make the two halves of the room differ, so a repeat stored in place of block
    // 2 would be noticed.
    const Bytes first = pattern(128, 3), second = pattern(128, 4);
    Bytes room(256, 0);
    const int r = withPeer(
        [&](Peer& p) {
            EXPECT_TRUE(p.waitFor(C));
            p.put(makeBlock(1, first, 128));
            EXPECT_EQ(p.get(), ACK);
            p.put(makeBlock(1, first, 128));   // the ACK was "lost"
            EXPECT_EQ(p.get(), ACK);
            p.put(makeBlock(2, second, 128));
            EXPECT_EQ(p.get(), ACK);
            p.put(EOT);
            EXPECT_EQ(p.get(), ACK);
        },
        [&] { return transfer->ReceiveBlock(room.data(), 256); });
    EXPECT_EQ(r, 256);
    EXPECT_EQ(Bytes(room.begin(), room.begin() + 128), first);
    EXPECT_EQ(Bytes(room.begin() + 128, room.end()), second);
}

// Three kinds of bad block, one after the other: a wrong complement, a damaged CRC and a number
// that is out of turn. Each gets a NAK and leaves the expected number at 1, so the good block 1
// after them is still accepted. The room is exactly one block, and the result shows that nothing
// of the bad ones was counted.
TEST_F(TransferTest, BadComplementOrCrcIsAnsweredWithNak) {
    const Bytes data = pattern(64, 5);
    std::vector<int> answers;
    Bytes room(64, 0);
    const int r = withPeer(
        [&](Peer& p) {
            EXPECT_TRUE(p.waitFor(C));
            p.put(makeBlock(1, data, 64, false));
            answers.push_back(p.get());
            Bytes spoiled = makeBlock(1, data, 64);
            spoiled.back() ^= 0xFF;
            p.put(spoiled);
            answers.push_back(p.get());
            p.put(makeBlock(2, data, 64));   // neither expected nor the one before
            answers.push_back(p.get());
            p.put(makeBlock(1, data, 64));
            answers.push_back(p.get());
            p.put(EOT);
            answers.push_back(p.get());
        },
        [&] { return transfer->ReceiveBlock(room.data(), 64); });
    EXPECT_EQ(r, 64);
    EXPECT_EQ(answers, (std::vector<int>{NAK, NAK, NAK, ACK, ACK}));
    EXPECT_EQ(room, data);
}

TEST_F(TransferTest, HeaderWaitRestartsWithSixteenTriesAfterABadBlock) {
    useQuickTimings();
    transfer->timings().startWaitMs = 100;   // room for the peer's first block
    const Bytes data = pattern(64, 6);
    int pollsAfterNak = 0;
    // The bad complement comes after a valid type byte, so the receiver has seen a header and no
    // longer polls. The script counts any 'C' after the NAK until a CAN arrives or a second passes
    // without a byte; the count must stay 0.
    const int r = withPeer(
        [&](Peer& p) {
            EXPECT_TRUE(p.waitFor(C));
            p.put(makeBlock(1, data, 64, false));
            EXPECT_EQ(p.get(), NAK);
            // No more 'C' once a header came: the receiver waits 16 tries, then cancels.
            for (int c; (c = p.get(1000)) >= 0;) {
                if (c == C) ++pollsAfterNak;
                if (c == CAN) break;
            }
        },
        [&] { return transfer->ReceiveBlock(Bytes(64).data(), 64); });
    EXPECT_EQ(r, -2);
    EXPECT_EQ(pollsAfterNak, 0);
}

TEST_F(TransferTest, ReceiverWithoutHeaderReturnsMinusTwoAfterSixteenPolls) {
    useQuickTimings();
    // One 'C' goes out per start wait, here 30 ms, so the peer sees 16 of them and then a CAN. Its
    // own wait of 1 s is well above the gap between two polls, so the count can't end early.
    int polls = 0;
    Bytes room(64);
    const int r = withPeer(
        [&](Peer& p) {
            for (int c; (c = p.get(1000)) >= 0;) {
                if (c == C) ++polls;
                if (c == CAN) break;
            }
        },
        [&] { return transfer->ReceiveBlock(room.data(), 64); });
    EXPECT_EQ(r, -2);
    EXPECT_EQ(polls, 16);
}

TEST_F(TransferTest, ReceiverCancelledByDoubleCanAnswersAck) {
    int answer = -1;
    const int r = withPeer(
        [&](Peer& p) {
            EXPECT_TRUE(p.waitFor(C));
            p.put(Bytes{CAN, CAN});
            // More 'C' polls may have gone out before the receiver read the two CAN, so the script
            // skips ahead to the ACK instead of checking the next byte.
            answer = p.waitFor(ACK) ? ACK : -1;
        },
        [&] { return transfer->ReceiveBlock(Bytes(64).data(), 64); });
    EXPECT_EQ(r, -1);
    EXPECT_EQ(answer, ACK);
}

// What the progress bar shows of a receive is what arrived of that message: a message
// broken off after its first block, or one that brings nothing, never shows the 100 % of
// the message before it.
TEST_F(TransferTest, ReceiveProgressCountsOnlyTheBytesThatArrived) {
    struct Case {
        const char* name;
        int blocksBeforeCancel;   // 1024-byte blocks sent before two CAN; -1: EOT at once
        // Progress is a whole percentage of the 20000-byte room, rounded down: 1024 bytes are 5.12
        // and show as 5, 2048 are 10.24 and show as 10.
        int result, progress;
    };
    const Case cases[] = {
        {"CancelledAtOnce", 0, -1, 0},
        {"CancelledAfterOneBlock", 1, -1, 5},   // 1024 of 20000 bytes
        {"CancelledAfterTwoBlocks", 2, -1, 10},
        {"EmptyMessage", -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        state.transferProgress = 100;   // the message before ended complete
        Bytes room(20000);
        const int r = withPeer(
            [&](Peer& p) {
                EXPECT_TRUE(p.waitFor(C));
                // An EOT before any block is a valid empty message: it is acknowledged and the
                // result is 0, not an error code.
                if (c.blocksBeforeCancel < 0) {
                    p.put(EOT);
                    EXPECT_TRUE(p.waitFor(ACK));
                    return;
                }
                for (int b = 1; b <= c.blocksBeforeCancel; ++b) {
                    p.put(makeBlock(uint8_t(b), pattern(1024, b), 1024));
                    EXPECT_TRUE(p.waitFor(ACK));
                }
                p.put(Bytes{CAN, CAN});
                EXPECT_TRUE(p.waitFor(ACK));
            },
            [&] { return transfer->ReceiveBlock(room.data(), 20000); });
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(state.transferProgress, c.progress);
    }
}

TEST_F(TransferTest, BlockCutShortIsAnsweredWithNak) {
        const Bytes data = pattern(64, 8);
    int answer = -1;
    Bytes room(64);
    const int r = withPeer(
        [&](Peer& p) {
            EXPECT_TRUE(p.waitFor(C));
            Bytes b = makeBlock(1, data, 64);
            // Leaves the 3 header bytes and 17 of the 64 data bytes. The receiver's wait for the
            // next byte runs out and it answers NAK; block 1 is still the expected one, so the
            // whole copy sent next is taken.
            b.resize(20);
            p.put(b);
            answer = p.get();
            p.put(makeBlock(1, data, 64));
            EXPECT_EQ(p.get(), ACK);
            p.put(EOT);
            EXPECT_EQ(p.get(), ACK);
        },
        [&] { return transfer->ReceiveBlock(room.data(), 64); });
    EXPECT_EQ(answer, NAK);
    EXPECT_EQ(r, 64);
    EXPECT_EQ(room, data);
}

// ---- link abort and gone links --------------------------------------------------------

TEST_F(TransferTest, LinkAbortStopsEveryTransferAtOnce) {
    // The flag is set before any call, and a 'C' is already waiting on the link. GetByte must
    // return -1 all the same, so the flag counts for more than data that could be read.
    state.linkAbort = true;
    theirs->writeByte(C);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(transfer->io().GetByte(5000), -1);
    EXPECT_EQ(state.byteTimedOut, 1);
    EXPECT_FALSE(transfer->io().PutByte(1));
    EXPECT_EQ(transfer->SendBlock(pattern(4).data(), 4), -1);
    EXPECT_EQ(transfer->ReceiveBlock(Bytes(4).data(), 4), -1);
    EXPECT_EQ(transfer->WaitStatusWord(5), -1);
    // The limit is below the 5 s that GetByte or WaitStatusWord could take alone, so one call that
    // really waited would fail the test.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
    // Not even the CAN bytes of a normal cancel go out once the abort flag is set.
    EXPECT_EQ(theirs->readByte(0), -1);   // nothing was written
}

// byteTimedOut describes the last GetByte only: 1 after a time-out, back to 0 with the next byte
// that arrives. A plain time-out must leave linkAbort alone, as that flag ends all further
// transfers.
TEST_F(TransferTest, ByteTimedOutFollowsEachGetByte) {
    EXPECT_EQ(transfer->io().GetByte(10), -1);
    EXPECT_EQ(state.byteTimedOut, 1);
    theirs->writeByte(0x42);
    EXPECT_EQ(transfer->io().GetByte(1000), 0x42);
    EXPECT_EQ(state.byteTimedOut, 0);
    EXPECT_FALSE(state.linkAbort);
}

TEST_F(TransferTest, ALinkThatGoesSetsLinkAbort) {
    // The peer closes after 10 bytes of a 1024-byte block. The close runs on another thread and
    // can fall at different points of the send, so both -1 and -4 are accepted; linkAbort must be
    // set either way.
    const int r = withPeer(
        [&](Peer& p) {
            p.put(C);
            p.read(10);
            p.link.close();
        },
        [&] { return transfer->SendBlock(pattern(2000).data(), 2000); });
    EXPECT_TRUE(r == -1 || r == -4) << r;
    EXPECT_TRUE(state.linkAbort);
}

// ---- status word ----------------------------------------------------------------------

TEST_F(TransferTest, WaitStatusWordReturnsTheLittleEndianWord) {
    const int32_t w = withPeer(
        [&](Peer& p) {
            EXPECT_TRUE(p.waitFor(C));
            // The first four data bytes are the word with its low byte first, so 48, 0, 0, 0 reads
            // as 48. The 0x1A after them is the end mark and lies outside the word.
            p.put(makeBlock(1, Bytes{48, 0, 0, 0, 0x1A}, 64));
            EXPECT_EQ(p.get(), ACK);
            p.put(EOT);
            EXPECT_EQ(p.get(), ACK);
        },
        [&] { return transfer->WaitStatusWord(5); });
    EXPECT_EQ(w, 48);
}

TEST_F(TransferTest, WaitStatusWordMakesOneFullAttemptEvenPastItsLimit) {
    useQuickTimings();
    transfer->timings().startWaitMs = 100;   // one attempt: 16 x 100 ms, past the 1 s limit
    // The peer counts polls until the first byte that is not 'C', or 3 s without one. At least 16
    // must come: the 1 s limit passes during the attempt but doesn't cut it short.
    int polls = 0;
    const auto start = std::chrono::steady_clock::now();
    const int32_t w = withPeer(
        [&](Peer& p) {
            while (p.get(3000) == C) ++polls;
        },
        [&] { return transfer->WaitStatusWord(1); });
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(w, -1);
    EXPECT_GE(polls, 16);
    EXPECT_GE(elapsed, std::chrono::milliseconds(1600));
}

TEST_F(TransferTest, WaitStatusWordHonoursItsLimitBetweenAttempts) {
    // An attempt takes about 480 ms, so after two of them, at about 960 ms, the 1 s limit isn't
    // reached and a third is expected to start. The limit is looked at between attempts, which is
    // why the wait ends somewhat after it.
    useQuickTimings();   // one attempt: 16 x 30 ms
    const auto start = std::chrono::steady_clock::now();
    const int32_t w = withPeer(
        [&](Peer& p) { while (p.get(300) >= 0) {} },
        [&] { return transfer->WaitStatusWord(1); });
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(w, -1);
    EXPECT_GE(elapsed, std::chrono::milliseconds(1000));
    // Bounded by the limit plus one attempt; generous for loaded machines.
    EXPECT_LT(elapsed, std::chrono::seconds(10));
}

TEST_F(TransferTest, WaitStatusWordIgnoresAShortMessage) {
        // A 4-byte room takes 4 bytes of any block; a 2-byte message padded to 64 fills it,
    // so the word is whatever the block holds: the caller compares the value.
    const int32_t w = withPeer(
        [&](Peer& p) {
            EXPECT_TRUE(p.waitFor(C));
            p.put(makeBlock(1, Bytes{1, 0, 0x1A}, 64));
            EXPECT_EQ(p.get(), ACK);
            p.put(EOT);
            EXPECT_EQ(p.get(), ACK);
        },
        [&] { return transfer->WaitStatusWord(5); });
    // The bytes 1, 0, 0x1A, 0 with the low byte first make 0x001A0001; the last 0 is the padding
    // makeBlock adds.
    EXPECT_EQ(w, int32_t(0x001A0001));
}

// A status-word wait over a link that goes: the panel's port vanished or the peer hung up.
// Nothing more can come, so the wait ends at once rather than after its limit, on every
// framing and with the panel's own waits.
TEST_F(TransferTest, WaitStatusWordEndsAtOnceWhenTheLinkGoes) {
    enum class Framing { Usb, Direct, Frames };
    const struct {
        const char* what;
        Framing framing;
        bool hungUpBefore;   // else after the first poll, with noise on the way
    } cases[] = {
        {"usb, gone before", Framing::Usb, true},          {"usb, goes while waiting", Framing::Usb, false},
        {"direct, gone before", Framing::Direct, true},    {"direct, goes while waiting", Framing::Direct, false},
        {"bridge frames, gone before", Framing::Frames, true}, {"bridge frames, goes while waiting", Framing::Frames, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // This test makes its own pair, state and flags for each case instead of using the
        // fixture's, so a linkAbort set by one case can't end the next one early.
        auto [ours, peer] = MemoryByteLink::createPair();
        LinkState linkState;
        LinkFlags linkFlags;
        // The framing follows from these two flags: directLink for the direct link, bridgeLink for
        // single frames, and neither for USB.
        linkFlags.directLink = c.framing == Framing::Direct;
        linkFlags.bridgeLink = c.framing == Framing::Frames;
        TransferLayer layer(*ours, linkState, linkFlags);   // the panel's waits
        if (c.hungUpBefore) peer->close();
        // The peer is passed as a plain pointer because a structured binding can't be captured by
        // a lambda before C++20. The future is declared after the pair, so its thread has ended
        // before the link is destroyed.
        auto hangUp = std::async(std::launch::async, [&, link = peer.get()] {
            if (c.hungUpBefore) return;
            EXPECT_TRUE((Peer{*link}.waitFor(C)));
            // 0x55 is neither a frame start, a block type, CAN nor EOT, so the noise can't begin a
            // message or cancel one.
            const Bytes noise(40, 0x55);
            link->write(noise.data(), int(noise.size()));
            link->close();
        });
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(layer.WaitStatusWord(10), -1);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(hangUp.wait_for(std::chrono::seconds(10)), std::future_status::ready);
        // One header wait is 0.4 s, one frame wait 2 s and the limit 10 s; generous.
        EXPECT_LT(took, std::chrono::milliseconds(1500));
        EXPECT_TRUE(linkState.linkAbort);
    }
}

// A peer whose bytes come as they are asked for: nothing is waiting when the receiver
// purges, so each byte is read, and once they are used up the peer has hung up.
class ScriptedBytesLink final : public ByteLink {
public:
    explicit ScriptedBytesLink(Bytes bytes) : bytes_(std::move(bytes)) {}
    bool write(const uint8_t*, int) override { return !gone_; }
    bool flush() override { return !gone_; }
    // The time-out is ignored and the call returns at once. The link counts as gone only after a
    // read beyond the last byte, not when that byte is handed out, so all bytes can be used before
    // the hang-up shows.
    int readByte(int) override {
        if (gone_ || next_ >= bytes_.size()) {
            gone_ = true;
            return -1;
        }
        return bytes_[next_++];
    }
    void purgeInput() override {}
    void close() override { gone_ = true; }
    bool isGone() const override { return gone_; }
    QString errorString() const override { return gone_ ? QStringLiteral("hung up") : QString(); }
    // Counts the bytes handed out; the read that finds the end is not included.
    size_t bytesRead() const { return next_; }

private:
    Bytes bytes_;
    size_t next_ = 0;
    bool gone_ = false;
};

// The pause between attempts is the panel's 1 ms; without it (the fuzz targets) bytes that
// make no word are gone through as fast as the attempts take them, and the wait ends
// when they run out rather than at its limit.
TEST_F(TransferTest, WaitStatusWordPausesBetweenAttemptsAsItsTimingsSay) {
    EXPECT_EQ(TransferTimings().statusWordPauseMs, 1);
    constexpr int Noise = 10000;   // no frame start: each attempt takes 4 bytes
    for (const int pauseMs : {1, 0}) {
        SCOPED_TRACE(pauseMs);
        ScriptedBytesLink link(Bytes(Noise, 'x'));
        LinkState linkState;
        LinkFlags linkFlags;
        linkFlags.bridgeLink = true;
        TransferTimings t = quick();
        t.statusWordPauseMs = pauseMs;
        TransferLayer layer(link, linkState, linkFlags, t);
        const auto start = std::chrono::steady_clock::now();
        // The limit of 60 s is far beyond what 2500 attempts need, so the wait can only pass this
        // test by noticing that the link has gone. The byte count below confirms that everything
        // was read first.
        EXPECT_EQ(layer.WaitStatusWord(60), -1);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(link.bytesRead(), size_t(Noise));
        EXPECT_TRUE(linkState.linkAbort);
        if (pauseMs > 0) {
            EXPECT_GE(took, std::chrono::milliseconds(Noise / 4 * pauseMs));
        } else {
            // 2500 pauses of 1 ms would be 2.5 s at least; generous.
            EXPECT_LT(took, std::chrono::milliseconds(1500));
        }
    }
}

// ---- cipher on network links -----------------------------------------------------------

TEST_F(TransferTest, TransferKeyComesFromTheCommRecord) {
    auto records = std::make_unique<SettingsRecords>();
    const char key[] = "00112233aabbccdd";
    // The key is 16 raw characters from offset 13 of the record. Only 16 are copied, so the
    // closing zero of the string literal stays out.
    std::memcpy(records->commSettings.data() + 13, key, 16);
    transfer->SetTransferKey(*records);
    EXPECT_EQ(std::memcmp(transfer->transferKey().data(), key, 16), 0);
}

TEST_F(TransferTest, DirectLinkSendsXmodemEnciphered) {
    flags.directLink = true;
    const uint8_t key[16] = {'a', 'b', 'c', 'd', 'e', 'f', '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    transfer->SetTransferKey(key);
    const Bytes msg = pattern(40);
    Bytes seen;
    const int r = withPeer(
        [&](Peer& p) {
            p.put(C);
            seen = p.block(64);
            p.put(ACK);
            EXPECT_EQ(p.get(), EOT);
            p.put(ACK);
        },
        [&] { return transfer->SendBlock(msg.data(), 40); });
    EXPECT_EQ(r, 64);
    // The message is enciphered in place over its own 40 bytes, before padding is added. On the
    // wire it takes indexes 3 to 42, and the end mark follows in the clear at 43.
    Bytes expected = msg;
    ScrambleBuffer(expected.data(), 40, key);
    EXPECT_EQ(Bytes(seen.begin() + 3, seen.begin() + 43), expected);
    EXPECT_EQ(seen[43], 0x1A);   // the padding stays plain
}

TEST_F(TransferTest, DirectLinkReceiveDeciphersWhatCame) {
    flags.directLink = true;
    const uint8_t key[16] = {'k', 'e', 'y', '-', 'f', 'o', 'r', '-', 't', 'h', 'e', '-', 'l', 'i', 'n', 'k'};
    transfer->SetTransferKey(key);
    const Bytes msg = pattern(64);
    Bytes wire = msg;
    ScrambleBuffer(wire.data(), 64, key);
    Bytes room(64);
    const int r = withPeer(
        [&](Peer& p) {
            EXPECT_TRUE(p.waitFor(C));
            // The block is built from the enciphered bytes, so its CRC covers what is on the wire.
            // The receiver has to check the block first and decipher afterwards.
            p.put(makeBlock(1, wire, 64));
            EXPECT_EQ(p.get(), ACK);
            p.put(EOT);
            EXPECT_EQ(p.get(), ACK);
        },
        [&] { return transfer->ReceiveBlock(room.data(), 64); });
    EXPECT_EQ(r, 64);
    EXPECT_EQ(room, msg);
}

TEST_F(TransferTest, UsbLinkSendsPlain) {
    // A key is set here, yet neither link flag is. Plain bytes on the wire therefore show that the
    // kind of link decides about the cipher, not whether there is a key.
    const uint8_t key[16] = {1};
    transfer->SetTransferKey(key);
    const Bytes msg = pattern(8);
    Bytes seen;
    withPeer(
        [&](Peer& p) {
            p.put(C);
            seen = p.block(64);
            p.put(ACK);
            p.get();
            p.put(ACK);
        },
        [&] { return transfer->SendBlock(msg.data(), 8); });
    EXPECT_EQ(Bytes(seen.begin() + 3, seen.begin() + 11), msg);
}

// ---- single frames --------------------------------------------------------------------

class SFrameTest : public TransferTest {
protected:
    // The base must run first, because it creates the layer that the lines below configure. The 2
    // s frame wait replaces the short one of quick(), so that a peer thread that starts late still
    // answers in time; tests that want the wait to run out shorten it again.
    void SetUp() override {
        TransferTest::SetUp();
        flags.bridgeLink = true;
        transfer->timings() = quick();
        transfer->timings().frameWaitMs = 2000;
        transfer->SetTransferKey(key);
    }
    // A frame is 'S', the length low byte first, the enciphered data and its CRC, also low byte
    // first, unlike the CRC of a block. The CRC is taken after enciphering. For 600 bytes the
    // length is 0x58, 0x02 and the frame has 605 bytes. With goodCrc false only the lowest CRC bit
    // changes, so the length and data stay valid.
    static Bytes frame(const Bytes& plain, const uint8_t* key, bool goodCrc = true) {
        Bytes wire = plain;
        if (!wire.empty()) ScrambleBuffer(wire.data(), uint32_t(wire.size()), key);
        Bytes f{'S', uint8_t(wire.size()), uint8_t(wire.size() >> 8)};
        f.insert(f.end(), wire.begin(), wire.end());
        uint16_t crc = Crc16Xmodem(wire.data(), int32_t(wire.size()));
        if (!goodCrc) crc ^= 1;
        f.push_back(uint8_t(crc));
        f.push_back(uint8_t(crc >> 8));
        return f;
    }
    const uint8_t key[16] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};
};

TEST_F(SFrameTest, SendWaitsForThePollAndSendsOneEncipheredFrame) {
    const Bytes msg = pattern(600);
    Bytes seen;
    const int r = withPeer(
        [&](Peer& p) { seen = p.pollThenRead(3 + 600 + 2); },
        [&] { return transfer->SendBlock(msg.data(), 600); });
    // Frames carry no padding, so the result is the message length itself, where blocks would have
    // rounded it up.
    EXPECT_EQ(r, 600);
    EXPECT_EQ(seen, frame(msg, key));
}

TEST_F(SFrameTest, SendWithoutPollReturnsMinusOne) {
    transfer->timings().frameWaitMs = 200;
    // None of the five bytes is a 'C', so they don't count as a poll and the send ends with -1
    // when the shortened frame wait runs out.
    const int r = withPeer([&](Peer& p) { p.put(Bytes{'x', 'y', 'z', 'w', 'v'}); },
                           [&] { return transfer->SendBlock(pattern(10).data(), 10); });
    EXPECT_EQ(r, -1);
}

TEST_F(SFrameTest, ReceiveSendsPollBurstsAndDeciphers) {
    const Bytes msg = pattern(1500);
    Bytes room(4000);
    int polls = 0;
    const int r = withPeer(
        [&](Peer& p) {
            // A poll is a burst of 64 'C', not a single one. The peer reads the whole burst and
            // only then sends its frame.
            for (int i = 0; i < 64; ++i) polls += p.get() == C;
            p.put(frame(msg, key));
        },
        [&] { return transfer->ReceiveBlock(room.data(), 4000); });
    EXPECT_EQ(polls, 64);
    ASSERT_EQ(r, 1500);
    EXPECT_EQ(Bytes(room.begin(), room.begin() + 1500), msg);
}

TEST_F(SFrameTest, ResultCodesOfTheReceiver) {
    struct Case {
        const char* name;
        std::function<Bytes()> reply;
        int room, result;
    };
    const Bytes msg = pattern(100);
    // The codes tell how far the frame got. -1: the length was missing or too large for the room
    // (0x1388 is 5000, the room 4000). -2: the length was good, but the data or CRC was not; the
    // cut frame keeps 3 header bytes and 47 of 100 data bytes. -3: no 'S' came at all.
    const std::vector<Case> cases = {
        {"too long for the room", [&] { return Bytes{'S', 0x88, 0x13}; }, 4000, -1},   // 5000 bytes
        {"low length byte only", [&] { return Bytes{'S', 0x10}; }, 4000, -1},
        {"no length at all", [&] { return Bytes{'S'}; }, 4000, -1},
        {"crc mismatch", [&] { return frame(msg, key, false); }, 4000, -2},
        {"nine byte time-outs", [&] { Bytes f = frame(msg, key); f.resize(50); return f; }, 4000, -2},
        {"no frame start", [&] { return Bytes{}; }, 4000, -3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This runs the SFrameTest version, which sets the frame wait to 2 s again, so the shorter
        // wait has to be set after it in each pass.
        SetUp();
        transfer->timings().frameWaitMs = 200;   // the waits these cases run out
        Bytes room(size_t(c.room), 0);
        const int r = withPeer(
            [&](Peer& p) {
                p.read(64);
                p.put(c.reply());
                // Keeps taking further polls until 200 ms pass without a byte, so the script ends
                // by itself once the receiver has given up.
                while (p.get(200) >= 0) {}
            },
            [&] { return transfer->ReceiveBlock(room.data(), c.room); });
        EXPECT_EQ(r, c.result);
        EXPECT_FALSE(state.linkAbort);
    }
}

TEST_F(SFrameTest, OversizedFrameIsRefusedBeforeAnyDataIsRead) {
    Bytes room(4000, 0xEE);
    const int r = withPeer(
        [&](Peer& p) {
            p.read(64);
            Bytes f{'S', 0x88, 0x13};
            const Bytes data = pattern(200);
            f.insert(f.end(), data.begin(), data.end());
            p.put(f);
        },
        [&] { return transfer->ReceiveBlock(room.data(), 4000); });
    EXPECT_EQ(r, -1);
    EXPECT_EQ(room[0], 0xEE);
    // pattern(200) starts with 1. Getting that byte next shows that the receiver stopped right
    // after the length and left the data on the link.
    EXPECT_EQ(transfer->io().GetByte(1000), pattern(200)[0]);   // the data is still unread
}

// A link whose flush fails from a given call on.
class FailingFlushLink final : public ByteLink {
public:
    FailingFlushLink(ByteLink& inner, int failFrom) : inner_(inner), failFrom_(failFrom) {}
    bool write(const uint8_t* d, int n) override { return inner_.write(d, n); }
    // Counts before comparing, so with failFrom 3 calls 1 and 2 reach the inner link and call 3
    // and later ones fail without reaching it. isGone still reports the inner link's state, so the
    // failed flush is the only sign of trouble the layer gets.
    bool flush() override { return ++flushes_ < failFrom_ && inner_.flush(); }
    int readByte(int t) override { return inner_.readByte(t); }
    void purgeInput() override { inner_.purgeInput(); }
    void close() override { inner_.close(); }
    bool isGone() const override { return inner_.isGone(); }
    QString errorString() const override { return QStringLiteral("flush failed"); }
    int flushes_ = 0;

private:
    ByteLink& inner_;
    int failFrom_;
};

TEST_F(SFrameTest, AFailedFlushFailsTheSend) {
    for (int failFrom : {3, 4}) {   // the mid-frame flush after byte 256, the final flush
        SCOPED_TRACE(failFrom);
        SetUp();
        FailingFlushLink flaky(*mine, failFrom);
        TransferTimings timings = quick();
        timings.frameWaitMs = 2000;
        TransferLayer t(flaky, state, flags, timings);
        t.SetTransferKey(key);
        // The peer polls until the frame's first byte arrives, then takes whatever follows until
        // 300 ms pass without a byte.
        const int r = withPeer([&](Peer& p) { p.pollThenRead(1); while (p.get(300) >= 0) {} },
                               [&] { return t.SendBlock(pattern(300).data(), 300); });
        EXPECT_EQ(r, -1);
        EXPECT_TRUE(state.linkAbort);
    }
}

TEST_F(SFrameTest, AFrameThatNeverStartsShowsNoProgress) {
    transfer->timings().frameWaitMs = 50;
    state.transferProgress = 100;   // the message before ended complete
    Bytes room(100);
    // The peer takes the polls but never sends an 'S'. It stops after four bursts of 64 or 500 ms
    // without a byte, whichever comes first.
    const int r = withPeer([&](Peer& p) { p.read(4 * 64, 500); }, [&] { return transfer->ReceiveBlock(room.data(), 100); });
    EXPECT_EQ(r, -3);
    EXPECT_EQ(state.transferProgress, 0);
}

TEST_F(SFrameTest, ProgressRunsToTheEndOfTheFrame) {
    const Bytes msg = pattern(1000);
    Bytes room(1000);
    withPeer(
        [&](Peer& p) {
            // Takes the first burst of 64 polls before the 1005-byte frame goes out; message and
            // room have the same length, so the frame fills the room exactly.
            p.read(64);
            p.put(frame(msg, key));
        },
        [&] { return transfer->ReceiveBlock(room.data(), 1000); });
    EXPECT_EQ(state.transferProgress, 100);
}

} // namespace
