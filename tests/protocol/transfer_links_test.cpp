// The transfer layer against the panel simulator over every byte link: messages of every
// size class both ways, the connect reply, the status poll, the settings read and write,
// and each injected failure with the result code it must give.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "image/bytes.h"
#include "image/crc16.h"
#include "protocol/lzjb.h"
#include "sim/sim_client.h"
#include "support/sim_links.h"

using namespace kyr;
using namespace kyr::test;
using kyr::sim::SimFaults;
using kyr::sim::SimFraming;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr uint8_t TakeMessage = 0xE0;   // test code: the simulator keeps it, answers nothing
constexpr uint8_t AskMessage = 0xE1;    // test code: [code][length, 16 bits] asks for a message

// Byte i is i * 13 + (i >> 9) + 5, cut to eight bits. Since 13 is odd, i * 13 alone repeats only
// after 256 bytes, and the shift adds one more every 512: byte 0 would be 5, byte 256 also 5, byte
// 512 is 6 and byte 1024 is 7. A 1024-byte block that is lost, doubled or swapped therefore shows
// in the comparison. The first byte gives way to the message code, so a one-byte message is the
// code alone.
Bytes framePattern(int n, uint8_t first) {
    Bytes b(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) b[size_t(i)] = uint8_t(i * 13 + (i >> 9) + 5);
    if (n > 0) b[0] = first;
    return b;
}

// The length a message has after XMODEM framing. A length that already fills its blocks gets one
// more, so at least one byte always follows the data and the end mark has a place. With 128-byte
// blocks, 100 becomes 128 but 128 becomes 256.
int padded(int length) {
    const int block = XmodemBlockSize(length);
    return length % block == 0 ? length + block : (length / block + 1) * block;
}

// Runs each test over one link of the parameter list, with the program's transfer layer at one end
// and the simulated panel at the other. SetUp opens the link with the normal waits; a test that
// needs another configuration calls connectSim again.
class OverLinks : public ::testing::TestWithParam<LinkCase> {
protected:
    void SetUp() override { connectSim(false); }
    // The handler is registered after open because it is set on the simulator that open provides,
    // so each new connection needs it again. The ASSERT leaves only this function: a caller that
    // goes on to use the connection has to check for a fatal failure itself.
    void connectSim(bool quick, sim::SimConfig config = sim::SimConfig(), int pollMs = 5) {
        c.open(GetParam(), quick, config, pollMs);
        ASSERT_TRUE(c.transfer);
        c.simulator->setHandler(AskMessage, [](sim::PanelSession& s, const Bytes& m) {
            s.send(framePattern(getU16(m.data() + 1), 0x5A));
        });
    }
    bool frames() const { return GetParam().framing == SimFraming::SingleFrame; }
    // Asks for exactly the Xmodem framing and is not written as the opposite of frames(), because
    // it guards the check of the padding's content, while frames() decides about lengths.
    bool plain() const { return GetParam().framing == SimFraming::Xmodem; }
    // Sends the length low byte first, as the handler's getU16 reads it: 3000 is 0x0BB8 and goes
    // out as B8 0B. Two bytes limit it to 65535. The result is that of the send, above zero when
    // the request got through; the reply must then be fetched with ReceiveBlock.
    int ask(int length) {
        const uint8_t request[3] = {AskMessage, uint8_t(length), uint8_t(length >> 8)};
        return c.transfer->SendBlock(request, 3);
    }
    SimConnection c;
};

TEST_P(OverLinks, MessagesOfEverySizeClassMoveBothWays) {
    const int sizes[] = {1, 63, 64, 65, 128, 256, 1023, 1024, 1025, 2048, 3000, 20000, 20480};
    // Counts up twice a round, once for the message sent and once for the request, because the
    // simulator counts both as handled. Waiting for the exact number makes messages().back() the
    // message of this round.
    int handled = 0;
    for (int length : sizes) {
        SCOPED_TRACE(length);
        // Program to panel.
        const Bytes out = framePattern(length, TakeMessage);
        EXPECT_EQ(c.transfer->SendBlock(out.data(), length), frames() ? length : padded(length));
        ASSERT_TRUE(c.simulator->waitForHandled(++handled, 10000));
        const Bytes got = c.simulator->messages().back();
        // Must stop the test on a wrong size, since the lines below index and slice up to this
        // length.
        ASSERT_EQ(int(got.size()), frames() ? length : padded(length));
        EXPECT_EQ(Bytes(got.begin(), got.begin() + length), out);
        if (plain()) {
            // For 3000 bytes in 3072, byte 3000 is the end mark and the 71 bytes after it are
            // zero.
            EXPECT_EQ(got[size_t(length)], 0x1A);
            EXPECT_TRUE(std::all_of(got.begin() + length + 1, got.end(), [](uint8_t b) { return b == 0; }));
        }

        // Panel to program.
        ASSERT_GT(ask(length), 0);
        // The room is exactly the message's length, so the padding of the last block must be
        // dropped and not written past the end.
        Bytes room(size_t(length), 0);
        EXPECT_EQ(c.transfer->ReceiveBlock(room.data(), length), length);
        EXPECT_EQ(room, framePattern(length, 0x5A));
        ASSERT_TRUE(c.simulator->waitForHandled(++handled, 10000));
        EXPECT_FALSE(c.state.linkAbort);
    }
    EXPECT_TRUE(c.simulator->problems().isEmpty()) << c.simulator->problems().join("; ").toStdString();
}

TEST_P(OverLinks, ReceiverWithMoreRoomGetsWholeBlocks) {
    ASSERT_GT(ask(3000), 0);
    Bytes room(20000, 0);
    // With room to spare the padding is counted as received: 3000 bytes arrive as 3072. A message
    // of unknown length must therefore carry its own length, as the status reply does.
    EXPECT_EQ(c.transfer->ReceiveBlock(room.data(), 20000), frames() ? 3000 : 3072);
}

TEST_P(OverLinks, ConnectByteGetsTheHandshakeReply) {
    Bytes reply;
    ASSERT_TRUE(sim::Hello(*c.transfer, reply));
    const Bytes expected = c.simulator->HandshakeReply();
    // The reply may be longer than expected, because padding can follow it, so only its beginning
    // is compared.
    ASSERT_GE(reply.size(), expected.size());
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + long(expected.size())), expected);
    EXPECT_EQ(reply[0], 'z');
    EXPECT_EQ(reply[1], 38);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(reply.data() + 6), 16), QByteArray("SIMPANEL00000001"));
}

TEST_P(OverLinks, StatusPollAnswersACompressedBlockOfTheFirmwareSize) {
    const uint8_t poll = 36;
    ASSERT_GT(c.transfer->SendBlock(&poll, 1), 0);
    Bytes reply(3000);
    const int n = c.transfer->ReceiveBlock(reply.data(), 3000);
    ASSERT_GT(n, 2);
    const uint16_t length = getU16(reply.data());
    // The reply is a 16-bit length and then that many compressed bytes. Padding may follow, so the
    // received count is an upper limit and not an exact match.
    ASSERT_LE(int(length), n - 2);
    Bytes block(3000);
    // Goes in as the room in the output and comes back as the number of bytes produced.
    uint32_t produced = 3000;
    ASSERT_EQ(LzjbDecompress(reply.data() + 2, block.data(), length, produced), LzjbOk);
    EXPECT_EQ(produced, 3000u);
    EXPECT_EQ(block, c.simulator->statusBlock());
    EXPECT_EQ(getU16(block.data() + 144), 13800);
}

TEST_P(OverLinks, SettingsReadGivesThePanelsImage) {
    for (bool compressed : {true, false}) {
        SCOPED_TRACE(compressed);
        sim::SimConfig config;
        config.compressBanks = compressed;
        connectSim(false, config);
        ImageBytes image{};
        ASSERT_EQ(sim::ReadSettings(*c.transfer, "123456", !frames(), image), sim::Exchange::Ok);
        EXPECT_TRUE(image == c.simulator->image());
    }
}

TEST_P(OverLinks, WrongPasswordRefusesTheRead) {
    ImageBytes image{};
    // Through the bridge over GPRS no word comes: the header never does either.
    EXPECT_EQ(sim::ReadSettings(*c.transfer, "654321", !frames(), image),
              frames() ? sim::Exchange::HeaderFailed : sim::Exchange::PasswordRefused);
}

TEST_P(OverLinks, SettingsWriteSendsChangedBanksAndThePanelKeepsTheImage) {
    const ImageBytes before = c.simulator->image();
    ImageBytes changed = before;
    // An XOR with a nonzero value changes the byte whatever it held, so bank 1 is sure to differ
    // from the base and the other two are sure not to.
    changed[size_t(BankOffsetInImage(1) + 100)] ^= 0x55;

    const sim::WriteReport r = sim::WriteSettings(*c.transfer, changed, &before, true);
    EXPECT_EQ(r.result, sim::Exchange::Ok) << sim::ExchangeName(r.result);
    EXPECT_EQ(r.statusWord, 1);
    EXPECT_EQ(r.modes[0], BankUnchanged);
    EXPECT_EQ(r.modes[1], BankCompressed);
    EXPECT_EQ(r.modes[2], BankUnchanged);
    const ImageBytes kept = c.simulator->image();
    EXPECT_EQ(std::memcmp(kept.data() + BankOffsetInImage(0), changed.data() + BankOffsetInImage(0), 3 * BankSize), 0);
    EXPECT_EQ(getU16(kept.data() + ImageCrcOffset), Crc16Xmodem(kept.data(), ImageCrcOffset));
    EXPECT_EQ(c.simulator->writesAccepted(), 1);

    // A full raw write of everything back.
    const sim::WriteReport full = sim::WriteSettings(*c.transfer, before, nullptr, false);
    EXPECT_EQ(full.result, sim::Exchange::Ok);
    EXPECT_EQ(full.modes[0], BankRaw);
    // Without a base no bank can be left out, and raw banks go at full size, so the payload does
    // not depend on their content.
    EXPECT_EQ(full.payloadBytes, 621 + 3 * BankSize);
    EXPECT_EQ(std::memcmp(c.simulator->image().data() + BankOffsetInImage(0), before.data() + BankOffsetInImage(0), 3 * BankSize), 0);
}

TEST_P(OverLinks, WriteSwitchesBothSidesToTheNewKey) {
    ImageBytes changed = c.simulator->image();
    const SectionLocation comm = FindImageSection(changed.data() + HeaderOffsetInImage, "COMM");
    ASSERT_TRUE(comm.found);
    const char newKey[] = "fedcba9876543210";
    // Copies 16 bytes, leaving out the array's closing zero. The section is found through the
    // header, so the test does not depend on where the image places it.
    std::memcpy(changed.data() + BankOffsetInImage(comm.bank) + comm.entry.offset + 13, newKey, 16);

    const sim::WriteReport r = sim::WriteSettings(*c.transfer, changed, nullptr, true);
    ASSERT_EQ(r.result, sim::Exchange::Ok);
    EXPECT_EQ(std::memcmp(c.simulator->transferKey().data(), newKey, 16), 0);
    EXPECT_EQ(std::memcmp(c.transfer->transferKey().data(), newKey, 16), 0);
    Bytes reply;
    // A further exchange on the same connection shows that the two sides still understand each
    // other after the change.
    EXPECT_TRUE(sim::Hello(*c.transfer, reply));
}

TEST_P(OverLinks, PanelChecksEveryCrcOfAWriteAndKeepsItsImageOnFailure) {
    const ImageBytes before = c.simulator->image();
    ImageBytes changed = before;
    changed[size_t(BankOffsetInImage(2) + 10)] ^= 1;
    const struct {
        const char* name;
        std::function<void(uint8_t*)> tamper;
        const char* problem;
    } cases[] = {
        {"header CRC", [](uint8_t* h) { h[hdr::Crc] ^= 1; }, "header CRC mismatch"},
        {"bank CRC",
         [](uint8_t* h) {
             BankDescriptor d = GetBankDescriptor(h, 2);
             d.crc ^= 1;
             SetBankDescriptor(h, 2, d);
             // The header CRC is made to fit again after the descriptor was altered. Otherwise the
             // panel would refuse the header first and the bank check would never be reached.
             putU16(h + hdr::Crc, Crc16Xmodem(h, hdr::Crc));
         },
         "bank 3 CRC mismatch"},
        {"unchanged bank that differs",
         [](uint8_t* h) {
             // Bank 0 equals the base and is sent only as a mark, so the panel has to compare this
             // CRC with its own bank.
             BankDescriptor d = GetBankDescriptor(h, 0);
             d.crc ^= 1;
             SetBankDescriptor(h, 0, d);
             putU16(h + hdr::Crc, Crc16Xmodem(h, hdr::Crc));
         },
         "bank 1 marked unchanged differs"},
    };
    int refused = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const sim::WriteReport r = sim::WriteSettings(*c.transfer, changed, &before, true, k.tamper);
        EXPECT_EQ(r.result, sim::Exchange::NotConfirmed);
        EXPECT_EQ(r.statusWord, 0);
        // The simulator lives through all three cases, so its count of refusals grows by one each
        // time.
        EXPECT_EQ(c.simulator->writesRefused(), ++refused);
        EXPECT_TRUE(c.simulator->problems().join("|").contains(QLatin1String(k.problem)))
            << c.simulator->problems().join("|").toStdString();
        EXPECT_TRUE(c.simulator->image() == before);
    }
    // The same write untouched is taken.
    EXPECT_EQ(sim::WriteSettings(*c.transfer, changed, &before, true).result, sim::Exchange::Ok);
    EXPECT_EQ(std::memcmp(c.simulator->image().data() + BankOffsetInImage(0), changed.data() + BankOffsetInImage(0), 3 * BankSize), 0);
}

// ---- failures -----------------------------------------------------------------------

struct FaultCase {
    const char* name;
    // Called with the bytes the panel has sent so far, since dropAfterBytes counts from the start
    // of the connection: after 400 bytes, a drop 700 further on is set to 1100.
    std::function<void(SimFaults&, long long sentSoFar)> set;
    enum Way { Send, Receive, Status } way;
    int length;
    int xmodem;       // result with XMODEM framing (0: a success of the right length)
    int frame;        // result with single frames
    bool abort;       // linkAbort must be set
    bool quick;       // failure paths: short waits
};

// Several cases stand on either side of a limit. With XMODEM a block spoiled once or refused twice
// is sent again and the transfer succeeds, while four times ends it with -1 or -4. A single frame
// is not repeated, so one spoiled frame already gives -2.
const FaultCase faultCases[] = {
    {"SilentPanelNeverStartsASend", [](SimFaults& f, long long) { f.silent = true; }, FaultCase::Send, 100, -2, -1, false, true},
    {"SilentPanelNeverSends", [](SimFaults& f, long long) { f.silent = true; }, FaultCase::Receive, 100, -2, -3, false, true},
    {"SilentPanelGivesNoWord", [](SimFaults& f, long long) { f.silent = true; }, FaultCase::Status, 4, -1, -1, false, true},
    {"SpoiledBlockOnceIsSentAgain", [](SimFaults& f, long long) { f.badCrcBlock = 2; f.badCrcTimes = 1; }, FaultCase::Receive, 3000, 0, -2, false, false},
    {"SpoiledBlockFourTimesCancels", [](SimFaults& f, long long) { f.badCrcBlock = 1; f.badCrcTimes = 4; }, FaultCase::Receive, 3000, -1, -2, false, true},
    {"NakTwiceThenAccepted", [](SimFaults& f, long long) { f.nakBlock = 2; f.nakTimes = 2; }, FaultCase::Send, 3000, 0, 0, false, false},
    {"NakFourTimesFailsTheSend", [](SimFaults& f, long long) { f.nakBlock = 1; f.nakTimes = 4; }, FaultCase::Send, 3000, -4, 0, false, true},
    {"FewNoiseBytesAreSkipped", [](SimFaults& f, long long) { f.garbageBytes = 3; }, FaultCase::Receive, 500, 0, 0, false, false},
    {"NoiseUsesUpTheHeaderWait", [](SimFaults& f, long long) { f.garbageBytes = 40; }, FaultCase::Receive, 500, -2, -3, false, true},
    {"LinkDroppedMidMessage", [](SimFaults& f, long long sent) { f.dropAfterBytes = sent + 700; }, FaultCase::Receive, 5000, -1, -1, true, true},
};

TEST_P(OverLinks, EachInjectedFailureGivesItsResultCode) {
    for (const FaultCase& fc : faultCases) {
        SCOPED_TRACE(fc.name);
        SimFaults faults;
        // This first call only tells whether the case refuses blocks, which decides the poll
        // interval before the connection exists. The faults are then set anew with the real byte
        // count.
        fc.set(faults, 0);
        // Refused blocks must meet the block the program is on: no stray polls.
        connectSim(fc.quick, sim::SimConfig(), faults.nakBlock != 0 ? 500 : 5);
        if (::testing::Test::HasFatalFailure()) return;
        faults = SimFaults();
        fc.set(faults, c.simulator->bytesSent());
        const int expected = frames() ? fc.frame : fc.xmodem;
        // Single frames have no block answers to refuse.
        if (frames() && faults.nakBlock != 0) continue;
        // The switches touch only what the panel sends, so the request still goes out.
        c.simulator->setFaults(faults);
        // Comes after setFaults, so that no new polls follow those being drained. A leftover byte
        // would otherwise be taken for an answer from the silent panel.
        if (faults.silent) {
            // Polls sent before the switch may still be on their way: take them in first.
            while (c.link->readByte(100) >= 0) {}
            c.transfer->io().PurgeInput();
        }
        // A silent panel is not asked, because the request itself could not succeed: the first
        // case shows such a send failing.
        if (fc.way == FaultCase::Receive && !faults.silent) {
            ASSERT_GT(ask(fc.length), 0);
        }
        int result = 0;
        Bytes room(size_t(fc.length), 0);
        switch (fc.way) {
        case FaultCase::Send: {
            const Bytes out = framePattern(fc.length, TakeMessage);
            result = c.transfer->SendBlock(out.data(), fc.length);
            // Zero in the table stands for success, not for the returned value: a good send of
            // 3000 bytes returns 3072 with XMODEM.
            if (expected == 0) {
                EXPECT_EQ(result, frames() ? fc.length : padded(fc.length));
            }
            break;
        }
        case FaultCase::Receive:
            result = c.transfer->ReceiveBlock(room.data(), fc.length);
            if (expected == 0) {
                EXPECT_EQ(result, fc.length);
                EXPECT_EQ(room, framePattern(fc.length, 0x5A));
            }
            break;
        case FaultCase::Status:
            result = c.transfer->WaitStatusWord(0);
            break;
        }
        if (expected != 0) {
            EXPECT_EQ(result, expected);
        }
        // Checked in both directions. With XMODEM a cancelled transfer and a dropped link both
        // return -1, and only this flag tells them apart.
        EXPECT_EQ(bool(c.state.linkAbort), fc.abort);
        // HasFailure covers the whole test so far, so after a first failure the later cases print
        // their panel's notes too.
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "panel noticed: " << c.simulator->problems().join(QStringLiteral("; ")).toStdString();
        }
    }
}

// A link added to AllLinkCases runs through every test above, so frames() and plain() must give
// the right answer for its framing.
INSTANTIATE_TEST_SUITE_P(Links, OverLinks, ::testing::ValuesIn(AllLinkCases), LinkCaseName);

} // namespace
