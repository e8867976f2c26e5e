// The event log read against the panel simulator: counts that take one, two and 230
// packets with their progress texts, and every failure the read must refuse.
#include <gtest/gtest.h>

#include <algorithm>

#include "image/bytes.h"
#include "image/texts.h"
#include "protocol/command_table.h"
#include "protocol/event_log.h"
#include "protocol/lzjb.h"
#include "sim/sim_commands.h"
#include "support/comm_thread_fixture.h"

using namespace kyr;
using namespace kyr::test;
using Bytes = std::vector<uint8_t>;

namespace {

// Base of the event read tests: it joins a command table, a simulated panel and a count of list
// refreshes to the running communication thread. refreshed is atomic so that the hook can raise it
// on one thread while the test reads it on another.
struct EventReadFixture : CommThreadFixture {
    CommandTable table;
    sim::SimCommandPanel panel;
    std::atomic<int> refreshed{0};

    // The hook is set first so that it is in place when start() installs the table. The panel's
    // handlers go in after start(), since they are installed on the simulator object. ASSERT_TRUE
    // returns from the function it stands in, so go() has to stay void.
    void go() {
        table.hooks.RefreshEventList = [this] { ++refreshed; };
        start(sim::SimConfig(), true, sim::SimFraming::Xmodem, [this](Komunikacja& k) { InstallCommandTable(k, table); });
        sim::InstallCommandHandlers(*simulator, panel);
        ASSERT_TRUE(linkedUp());
    }

    // Queues the read and waits until the thread sent the poll after it, i.e. the reply
    // step has ended. Returns the request as sent.
    Bytes read(int parameter) {
        // Marks where this read's messages begin. It is taken before queueing, so that the request
        // of an earlier read in the same test cannot be mistaken for this one.
        const size_t before = simulator->messages().size();
        queue.ClearCommandQueue();
        EXPECT_TRUE(queue.QueueCommand(CmdReadEvents, parameter));
        Bytes sent;
        // Works on a fresh copy of the sent messages at each try: find the first read request from
        // `before` on, then a status poll after it. A poll that lies before the request proves
        // nothing about the reply, so the second search starts at k + 1.
        EXPECT_TRUE(WaitUntil([&] {
            const auto m = simulator->messages();
            size_t k = before;
            while (k < m.size() && (m[k].empty() || m[k][0] != CmdReadEvents)) ++k;
            if (k >= m.size()) return false;
            // Keeps the command byte and its parameter, so read(1) gives {4, 1}. The min guards
            // against a request of one byte, which then gives a shorter result and fails the
            // comparison in the test.
            sent.assign(m[k].begin(), m[k].begin() + std::min<size_t>(2, m[k].size()));
            for (size_t j = k + 1; j < m.size(); ++j)
                if (!m[j].empty() && m[j][0] == CmdStatusPoll) return true;
            return false;
        }, 60000));
        return sent;
    }

    // Returns a copy made while the lock is held, so the caller can filter it without holding up
    // whoever adds messages.
    QStringList messages() {
        std::lock_guard l(window.lock);
        return window.messages;
    }
    // Runs the whole change under one lock, so that settings which belong together, such as a
    // count and its fault, become visible together.
    void setPanel(const std::function<void(sim::SimCommandPanel&)>& change) {
        std::lock_guard l(panel.lock);
        change(panel);
    }
};

// Compares as many bytes as `expected` holds, from the start of the record's slot: index 50 begins
// at byte 50 * 64 = 3200. The index is not checked, so the caller must keep it inside the buffer.
bool SameRecord(const EventBuffer& b, int index, const Bytes& expected) {
    return std::equal(expected.begin(), expected.end(), b.records.begin() + size_t(index) * EventRecordSize);
}

} // namespace

// The count is divided by 50 and rounded up, with one packet as the minimum: 50 needs 1, 51 needs
// 2, 123 needs 3. An empty log still takes one packet, which the progress texts of the read with
// count 0 depend on.
TEST(EventPackets, PacketsPerCount) {
    EXPECT_EQ(EventPacketCount(0), 1);
    EXPECT_EQ(EventPacketCount(1), 1);
    EXPECT_EQ(EventPacketCount(50), 1);
    EXPECT_EQ(EventPacketCount(51), 2);
    EXPECT_EQ(EventPacketCount(123), 3);
    EXPECT_EQ(EventPacketCount(11500), 230);
}

class EventReadOfCount : public EventReadFixture, public ::testing::WithParamInterface<int> {};

// Runs a complete read for one count and checks the request, the texts in their order, the
// records, the zero slots behind them, the refresh and the beeps.
TEST_P(EventReadOfCount, ArrivesInPacketsOfFiftyWithItsProgressTexts) {
    const int count = GetParam();
    go();
    setPanel([&](sim::SimCommandPanel& p) { p.eventCount = count; });
    // This mark matters for count 0: no record overwrites slot 0 then, so the zero check below
    // passes only if the read itself cleared the buffer.
    table.data.events.records[0] = 0xAA;   // a read clears what an earlier one left
    // Beeps are compared with a starting value because linking up may already have caused some.
    const int infoBefore = window.count(&RecordingCommWindow::infoBeeps);
    const int errorBefore = window.count(&RecordingCommWindow::errorBeeps);
    EXPECT_EQ(read(1), (Bytes{4, 1}));
    EXPECT_EQ(table.data.events.count, count);
    const int packets = EventPacketCount(count);
    QStringList expected{Ids(560) + QString::number(count)};
    // The number shown is the packet's upper limit, not the records received: a count of 51 shows
    // 50 and then 100, and a count of 0 shows 50.
    for (int i = 1; i <= packets; ++i) expected << Ids(562) + QString::number(50 * i);
    expected << Ids(563);
    QStringList shown = messages();
    // Drops texts that do not belong to the read, such as those from linking up, and keeps the
    // order of the rest. A lacking, repeated or misplaced progress text still makes the lists
    // differ.
    shown.erase(std::remove_if(shown.begin(), shown.end(), [&](const QString& t) { return !expected.contains(t); }), shown.end());
    EXPECT_EQ(shown, expected);
    for (int r = 0; r < count; ++r) {
        // ASSERT ends the test at the first wrong record; EXPECT could print thousands of failures
        // for the largest count.
        ASSERT_TRUE(SameRecord(table.data.events, r, sim::SimCommandPanel::EventRecordFor(r))) << "record " << r;
    }
    // The slots past the count stay zero; the last packet of 11500 went to byte 732800.
    for (int r = count; r < std::min(count + 60, EventCapacity); ++r) {
        ASSERT_TRUE(SameRecord(table.data.events, r, Bytes(64, 0))) << "record " << r;
    }
    // The refresh comes once for a whole read, not once for each packet, and an empty log causes
    // none.
    EXPECT_EQ(refreshed.load(), count == 0 ? 0 : 1);
    EXPECT_EQ(window.count(&RecordingCommWindow::infoBeeps), infoBefore + 1);
    EXPECT_EQ(window.count(&RecordingCommWindow::errorBeeps), errorBefore);
}

// 0 is the empty log, 50 and 51 lie on both sides of a packet boundary, 123 leaves the last packet
// partly filled, and 11500 is the largest count: 11501 is among the refused ones below.
INSTANTIATE_TEST_SUITE_P(Counts, EventReadOfCount, ::testing::Values(0, 50, 51, 123, 11500),
                         [](const ::testing::TestParamInfo<int>& i) { return "Count" + std::to_string(i.param); });

TEST_F(EventReadFixture, TheLast100AreAskedWithParameterZero) {
    go();
    setPanel([](sim::SimCommandPanel& p) { p.eventCount = 100; });
    EXPECT_EQ(read(0), (Bytes{4, 0}));
    EXPECT_EQ(table.data.events.count, 100);
    EXPECT_EQ(refreshed.load(), 1);
}

namespace {
// One way to spoil a read. countBytes is the size of the count block the panel sends, 4 in a good
// reply; packet counts from zero, so 1 means the second packet.
struct FailureCase {
    const char* what;
    int countBytes;
    int32_t count;
    sim::EventFault fault;
    int packet;
};
const FailureCase Failures[] = {
    {"CountBlockOf3Bytes", 3, 120, sim::EventFault::None, 0},
    {"NoCountBlock", 0, 120, sim::EventFault::None, 0},
    {"Count11501", 4, 11501, sim::EventFault::None, 0},
    {"NegativeCount", 4, -1, sim::EventFault::None, 0},
    {"LengthPastTheDataInPacket2", 4, 120, sim::EventFault::LengthPastData, 1},
    {"Length3201InPacket2", 4, 120, sim::EventFault::LengthOver, 1},
    {"DataThatDoNotDecompressInPacket3", 4, 120, sim::EventFault::BadData, 2},
    {"PanelFallsSilentAtPacket2", 4, 120, sim::EventFault::Silent, 1},
    {"PanelFallsSilentBeforeThe230thPacket", 4, 11500, sim::EventFault::Silent, 229},
};
} // namespace

class EventReadFailure : public EventReadFixture, public ::testing::WithParamInterface<FailureCase> {};

// Whatever step fails, the outcome must be the same: the failure text, no closing text, a count of
// 0 and no refresh. A second read then shows that the failure left nothing behind that blocks the
// next one.
TEST_P(EventReadFailure, IsReportedAndLeavesNoCount) {
    const FailureCase& c = GetParam();
    go();
    setPanel([&](sim::SimCommandPanel& p) {
        p.eventCountBytes = c.countBytes;
        p.eventCount = c.count;
        p.eventFault = c.fault;
        p.eventFaultPacket = c.packet;
    });
    // Stands for the count of an earlier successful read. Without it, a count of 0 after the
    // failure could simply be the initial value.
    table.data.events.count = 77;
    const int errorBefore = window.count(&RecordingCommWindow::errorBeeps);
    read(1);
    EXPECT_TRUE(window.hasMessage(Ids(561)));
    EXPECT_FALSE(window.hasMessage(Ids(563)));
    EXPECT_EQ(table.data.events.count, 0);
    EXPECT_EQ(refreshed.load(), 0);
    // A lower bound is enough here, as a fault such as a silent panel may lead to further error
    // beeps besides the one for the read.
    EXPECT_GE(window.count(&RecordingCommWindow::errorBeeps), errorBefore + 1);
    // The connection goes on: the next read succeeds.
    setPanel([](sim::SimCommandPanel& p) {
        // eventFaultPacket can keep its old value, since it has no meaning while the fault is
        // None.
        p.eventCountBytes = 4;
        p.eventCount = 60;
        p.eventFault = sim::EventFault::None;
    });
    read(1);
    EXPECT_EQ(table.data.events.count, 60);
    EXPECT_EQ(refreshed.load(), 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, EventReadFailure, ::testing::ValuesIn(Failures),
                         [](const ::testing::TestParamInfo<FailureCase>& i) { return std::string(i.param.what); });

namespace {
// A packet whose LZJB data are literals only: a flag byte of 0 before every 8 bytes.
Bytes LiteralPacket(const Bytes& data) {
    // The first two bytes are kept free for the length, which is known once the data have been
    // packed.
    Bytes out(2, 0);
    for (size_t k = 0; k < data.size(); k += 8) {
        out.push_back(0);
        for (size_t j = k; j < std::min(data.size(), k + 8); ++j) out.push_back(data[j]);
    }
    // The length does not count its own two bytes: 8 data bytes give 9 packed bytes, so the field
    // holds 9 and the packet is 11 bytes long.
    putU16(out.data(), uint16_t(out.size() - 2));
    return out;
}
} // namespace

TEST_F(EventReadFixture, APacketLengthOfExactly3200IsAccepted) {
    go();
    // 44 records and 28 zero bytes: 2844 bytes, 3200 bytes as literals.
    Bytes data;
    for (int r = 0; r < 44; ++r) {
        const Bytes rec = sim::SimCommandPanel::EventRecordFor(r);
        data.insert(data.end(), rec.begin(), rec.end());
    }
    // 2844 bytes make 356 groups of up to eight, the last one holding four. With one flag byte for
    // each group that is 2844 + 356 = 3200, exactly the limit.
    data.resize(2844, 0);
    const Bytes packet = LiteralPacket(data);
    ASSERT_EQ(getU16(packet.data()), 3200);
    setPanel([&](sim::SimCommandPanel& p) {
        p.eventCount = 44;
        p.eventPackets = {packet};
    });
    read(1);
    EXPECT_TRUE(window.hasMessage(Ids(563)));
    EXPECT_EQ(table.data.events.count, 44);
    EXPECT_TRUE(SameRecord(table.data.events, 43, sim::SimCommandPanel::EventRecordFor(43)));
}

// The second packet must land at record 50 although the first brought just ten records. If packets
// were appended one behind the other, record 10 would not be zero and record 50 would be.
TEST_F(EventReadFixture, AShortPacketLeavesTheRestOfItsSlotZeroAndTheNextStartsAtItsOwnSlot) {
    go();
    setPanel([](sim::SimCommandPanel& p) {
        p.eventCount = 60;
        p.eventPackets = {sim::SimCommandPanel::EventPacketFor(0, 10), sim::SimCommandPanel::EventPacketFor(50, 10)};
    });
    read(1);
    EXPECT_EQ(table.data.events.count, 60);
    EXPECT_TRUE(SameRecord(table.data.events, 9, sim::SimCommandPanel::EventRecordFor(9)));
    EXPECT_TRUE(SameRecord(table.data.events, 10, Bytes(64, 0)));
    EXPECT_TRUE(SameRecord(table.data.events, 50, sim::SimCommandPanel::EventRecordFor(50)));
}

TEST(EventPackets, OnlyReceivedBytesAreDecompressed) {
    std::vector<uint8_t> slot(EventPacketMax, 0);
    const Bytes good = sim::SimCommandPanel::EventPacketFor(0, 50);
    EXPECT_EQ(DecodeEventPacket(good.data(), int(good.size()), slot.data()), EventPacketResult::Ok);
    // The length field still names all the bytes, but one fewer is passed in, so the decoder must
    // refuse before it reads past the end.
    EXPECT_EQ(DecodeEventPacket(good.data(), int(good.size()) - 1, slot.data()), EventPacketResult::LengthPastData);
    EXPECT_EQ(DecodeEventPacket(good.data(), 1, slot.data()), EventPacketResult::TooShort);
    // All 3201 bytes are really there, so it is the limit of 3200 that refuses this packet and not
    // a lack of data.
    Bytes big(2 + 3201, 0);
    putU16(big.data(), 3201);
    EXPECT_EQ(DecodeEventPacket(big.data(), int(big.size()), slot.data()), EventPacketResult::LengthTooLarge);
    // Length 3, then a flag byte whose lowest bit marks the first item as a back reference. 0x03
    // 0xE8 asks for 3 bytes from 1000 bytes back, but nothing has been unpacked yet, so the source
    // would lie before the slot.
    const Bytes back{3, 0, 0x01, 0x03, 0xE8};
    EXPECT_EQ(DecodeEventPacket(back.data(), int(back.size()), slot.data()), EventPacketResult::BadData);
    // 51 records do not fit one slot.
    const Bytes over = sim::SimCommandPanel::EventPacketFor(0, 51);
    // The packed length passes its own check; it is the unpacked size, 51 * 64 = 3264 bytes, that
    // exceeds the 3200 of the slot.
    EXPECT_EQ(DecodeEventPacket(over.data(), int(over.size()), slot.data()), EventPacketResult::BadData);
}

// The buffer's zero bytes come from the allocation itself: a new buffer, a copy and a
// cleared one hold zeros over the whole capacity.
TEST(EventBufferMemory, NewCopiedAndClearedBuffersAreZero) {
    const auto allZero = [](const EventBuffer& b) {
        return std::all_of(b.records.begin(), b.records.end(), [](uint8_t v) { return v == 0; });
    };
    EventBuffer fresh;
    ASSERT_EQ(fresh.records.size(), size_t(EventCapacity) * EventRecordSize);
    EXPECT_TRUE(allZero(fresh));
    EXPECT_EQ(fresh.count, 0);
    // Byte 7 of record 5, which is byte 327 of the buffer. The same byte is read back through
    // record(5).code, which ties the field to its offset in the raw record.
    fresh.records[5 * EventRecordSize + 7] = 0x42;
    const EventBuffer copy = fresh;
    EXPECT_EQ(copy.records.size(), fresh.records.size());
    EXPECT_EQ(copy.records[5 * EventRecordSize + 7], 0x42);
    EXPECT_EQ(copy.record(5).code, 0x42);
    fresh.records.assign(size_t(EventCapacity) * EventRecordSize, 0);
    EXPECT_TRUE(allZero(fresh));
    // An array creates its elements without any further call, so each of them must come up zeroed
    // by its own construction.
    auto* many = new EventBuffer[3];
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(allZero(many[k]));
    delete[] many;
}
