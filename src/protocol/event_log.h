#pragma once
// The panel's event log as it arrives: the 64-byte event record, the buffer of 11500 of
// them with the panel's count kept apart, the packets of the reply to the event read
// (a 16-bit length and LZJB data, 50 records each), and the read itself, which the
// communication thread runs right after the request went out.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>
#include <functional>
#include <vector>

#include <QString>

namespace kyr {

class Komunikacja;
class TransferLayer;

constexpr int EventRecordSize = 64;
constexpr int EventCapacity = 11500;
constexpr int EventsPerPacket = 50;
constexpr int EventPacketMax = EventRecordSize * EventsPerPacket;   // 3200
constexpr int EventCountBlockSize = 4;
// A packet as received: the length word and up to 3200 bytes of data, so that a packet
// whose data fill the whole 3200 bytes arrives whole.
constexpr int EventPacketReceiveMax = 2 + EventPacketMax;

// One event as the panel stores it. Which of the overlapping fields a record carries
// depends on its code; the overlapping ones are read through the accessors below, from
// the record's bytes, never through a pointer into the struct.
#pragma pack(push, 1)
struct EventRecord {
    uint8_t logStart;      // 0xFF: the start-of-log record
    uint8_t year;          // year - 2000; 0 and 0xFF: the panel's clock was not set
    uint8_t month;
    uint8_t day;
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t code;          // event code
    uint8_t unused8;
    uint8_t param1;        // a source kind or a 0-based number, per code
    uint8_t param2;        // a 0-based partition, output, sensor, cause or script line
    uint8_t param3;        // arm mode of an arming: 0 full, else night
    uint8_t param4;        // a 0-based line, timer or remote-control number of arming
    uint8_t rest[51];      // the rest of the float, address and texts below
};
#pragma pack(pop)
static_assert(sizeof(EventRecord) == EventRecordSize);
static_assert(offsetof(EventRecord, code) == 7);
static_assert(offsetof(EventRecord, param4) == 12);

constexpr uint8_t EventLogStartMark = 0xFF;
constexpr int EventValueOffset = 10;      // IEEE single, little-endian, over param2..
constexpr int EventAddressOffset = 11;    // IPv4, 32-bit little-endian: byte 14 the first octet
constexpr int EventTextOffset = 12;       // UTF-8 user or tag name of an arming or disarming
constexpr int EventNameOffset = 9;        // UTF-8 name of an event that carries its own

EventRecord EventRecordFromBytes(const uint8_t* bytes);
float EventValue(const EventRecord& r);
uint32_t EventAddress(const EventRecord& r);
// The byte at `offset` of the record (0-63).
uint8_t EventByte(const EventRecord& r, int offset);
// A zero-terminated UTF-8 text from `offset`, never past the record's last byte.
QString EventTextAt(const EventRecord& r, int offset);

// The records in the order the panel sent them, and the panel's count as received.
// Memory that comes zeroed from the system and is not written again when the vector is
// made: a buffer of that kind costs resident memory only where it is filled.
template <class T>
struct ZeroedAllocator {
    using value_type = T;
    ZeroedAllocator() = default;
    template <class U>
    ZeroedAllocator(const ZeroedAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (void* p = std::calloc(n, sizeof(T))) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }
    // Value-initialising an element leaves calloc's zero bytes as they are.
    template <class U>
    void construct(U*) noexcept {
        static_assert(std::is_trivial_v<U>);
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const ZeroedAllocator<U>&) const noexcept { return true; }
};

struct EventBuffer {
    // 736 000 bytes, most runs never read the log: zero, and resident only once filled.
    std::vector<uint8_t, ZeroedAllocator<uint8_t>> records =
        std::vector<uint8_t, ZeroedAllocator<uint8_t>>(size_t(EventCapacity) * EventRecordSize);
    int32_t count = 0;

    // How many records a reader may take: the count, bounded to the buffer.
    int usableCount() const;
    EventRecord record(int index) const;   // index 0 .. EventCapacity-1
};

// The packets a read of `count` events takes: one for 0 to 50, two for 51, 230 for 11500.
int EventPacketCount(int32_t count);

enum class EventPacketResult {
    Ok,
    TooShort,          // fewer than the two bytes of the length
    LengthTooLarge,    // the length field passes 3200
    LengthPastData,    // the length field claims more than arrived
    BadData,           // the data do not decompress into one packet's slot
};

// Decompresses one received packet (`received` bytes) into `slot`, which holds 3200
// bytes; only bytes that arrived are read.
EventPacketResult DecodeEventPacket(const uint8_t* packet, int received, uint8_t* slot);

// What the read tells the user, and how it reaches the link. Every member may be empty.
struct EventReadIo {
    std::function<int(uint8_t* buffer, int max)> receive;   // negative: nothing arrived
    std::function<void(const QString&)> message;            // pop-up and status line
    std::function<void()> infoBeep, errorBeep;
};

// Receives the count and the packets into `buffer`. True when the read is done; the
// caller shows the list when also the count is not 0. A count block shorter than 4
// bytes, a count outside 0..11500, a packet that does not arrive, does not fit or does
// not decompress are failures: the error text with the error beep, count 0, false.
bool ReadEventLog(const EventReadIo& io, EventBuffer& buffer);
bool ReadEventLog(Komunikacja& thread, EventBuffer& buffer);

} // namespace kyr
