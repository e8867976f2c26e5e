/*
 * Reads the panel's event log over a link and gives access to the fields of its records. The read
 * takes a count block first, then as many packets as the count needs, and decompresses each one
 * straight into its own 3200-byte slot, so record n starts at byte 64 * n. Readers bound their
 * loop with the buffer's usable count, copy a record out and take its fields from the copy's
 * bytes.
 */
#include "protocol/event_log.h"

#include <algorithm>
#include <cstring>

#include "image/bytes.h"
#include "image/texts.h"
#include "protocol/komunikacja.h"
#include "protocol/lzjb.h"
#include "protocol/transfer.h"

namespace kyr {

EventRecord EventRecordFromBytes(const uint8_t* bytes) {
    EventRecord r;
    std::memcpy(&r, bytes, sizeof r);
    return r;
}

uint8_t EventByte(const EventRecord& r, int offset) {
    if (offset < 0 || offset >= EventRecordSize) return 0;
    return reinterpret_cast<const uint8_t*>(&r)[offset];
}

float EventValue(const EventRecord& r) { return getF32(reinterpret_cast<const uint8_t*>(&r) + EventValueOffset); }

uint32_t EventAddress(const EventRecord& r) { return getU32(reinterpret_cast<const uint8_t*>(&r) + EventAddressOffset); }

// Without a zero byte the text runs to the record's end: from offset 12 that is 52 bytes.
QString EventTextAt(const EventRecord& r, int offset) {
    if (offset < 0 || offset >= EventRecordSize) return QString();
    const char* begin = reinterpret_cast<const char*>(&r) + offset;
    const char* end = reinterpret_cast<const char*>(&r) + EventRecordSize;
    return QString::fromUtf8(begin, int(std::find(begin, end, '\0') - begin));
}

int EventBuffer::usableCount() const {
    const int capacity = int(records.size() / EventRecordSize);
    // A negative count gives 0 and a too large one gives what the vector really holds, so a loop
    // up to this value stays inside the records.
    return std::clamp<int32_t>(count, 0, std::min(capacity, EventCapacity));
}

EventRecord EventBuffer::record(int index) const {
    if (index < 0 || size_t(index + 1) * EventRecordSize > records.size()) return EventRecord{};
    return EventRecordFromBytes(records.data() + size_t(index) * EventRecordSize);
}

int EventPacketCount(int32_t count) {
    if (count <= 0) return 1;
    // Rounds up by taking 1 off first: 120 events give 119 / 50 + 1 = 3 packets.
    return int((int64_t(count) - 1) / EventsPerPacket + 1);
}

EventPacketResult DecodeEventPacket(const uint8_t* packet, int received, uint8_t* slot) {
    if (received < 2) return EventPacketResult::TooShort;
    const int length = getU16(packet);
    if (length > EventPacketMax) return EventPacketResult::LengthTooLarge;
    // The length word took two of the received bytes: of 102 received, at most 100 are data.
    if (length > received - 2) return EventPacketResult::LengthPastData;
    uint32_t capacity = EventPacketMax;
    if (LzjbDecompress(packet + 2, slot, uint32_t(length), capacity) != LzjbOk) return EventPacketResult::BadData;
    return EventPacketResult::Ok;
}

bool ReadEventLog(const EventReadIo& io, EventBuffer& buffer) {
    const auto show = [&](const QString& text) {
        if (io.message) io.message(text);
    };
    // Zeroing the count hides packets already decoded; their bytes stay in the records until the
    // next read clears them.
    const auto failed = [&] {
        buffer.count = 0;
        show(Ids(561));
        if (io.errorBeep) io.errorBeep();
        return false;
    };
    const auto receive = [&](uint8_t* into, int max) { return io.receive ? io.receive(into, max) : -1; };

    // Cleared first, so that slots this read does not fill hold zeros and not records of an
    // earlier log.
    buffer.records.assign(size_t(EventCapacity) * EventRecordSize, 0);
    // Blocks arrive padded to their block size, so only a shorter one can be told apart.
    uint8_t countBytes[EventCountBlockSize] = {};
    const int got = receive(countBytes, EventCountBlockSize);
    // A short count block, or a count the buffer cannot hold, is refused
    // before any packet is read: no record goes beyond the buffer and no half log is
    // shown as the panel's.
    if (got != EventCountBlockSize) return failed();
    const int32_t count = int32_t(getU32(countBytes));
    if (count < 0 || count > EventCapacity) return failed();
    buffer.count = count;
    show(Ids(560) + QString::number(count));

    std::vector<uint8_t> packet(size_t(EventPacketReceiveMax), 0);
    const int packets = EventPacketCount(count);
    for (int i = 0; i < packets; ++i) {
        const int n = receive(packet.data(), EventPacketReceiveMax);
        if (n < 0) return failed();
        // Slots do not overlap: for 11500 events the last one, i = 229, starts at 732800 and ends
        // exactly at 736000. A block of 0 or 1 bytes passes the check above and is refused here as
        // TooShort.
        if (DecodeEventPacket(packet.data(), n, buffer.records.data() + size_t(i) * EventPacketMax) !=
            EventPacketResult::Ok)
            return failed();
        show(Ids(562) + QString::number(EventsPerPacket * (i + 1)));
    }
    if (io.infoBeep) io.infoBeep();
    show(Ids(563));
    return true;
}

bool ReadEventLog(Komunikacja& k, EventBuffer& buffer) {
    EventReadIo io;
    io.receive = [&k](uint8_t* into, int max) {
        TransferLayer* t = k.transfer();
        return t ? t->ReceiveBlock(into, max) : -1;
    };
    io.message = [&k](const QString& text) { k.ShowThreadMessage(text); };
    io.infoBeep = [&k] { k.window().InfoBeep(); };
    io.errorBeep = [&k] { k.window().ErrorBeep(); };
    return ReadEventLog(io, buffer);
}

} // namespace kyr
