#pragma once
// A byte link to the panel: the serial port of a USB connection, the TCP socket of a
// network connection, or an in-memory pair in tests. The transfer layer drives any of
// them the same way.
//
// Threading: a link is used by one thread at a time, with blocking, bounded calls; no
// event loop has to run. Qt-based links must be used from the thread that owns their
// socket or port (a QThread or the main thread); see each implementation.
#include <cstdint>
#include <QString>

namespace kyr {

class ByteLink {
public:
    virtual ~ByteLink() = default;

    // Queues bytes for sending. False when the link has failed; the bytes are then lost.
    virtual bool write(const uint8_t* data, int count) = 0;
    bool writeByte(uint8_t byte) { return write(&byte, 1); }

    // Puts every queued byte on the wire. False when that failed or did not finish in
    // the link's write time limit.
    virtual bool flush() = 0;

    // Sends what is queued, then returns the next received byte (0-255), or -1 when none
    // came within timeoutMs (0: only a byte already waiting) or the link has failed.
    virtual int readByte(int timeoutMs) = 0;

    // Drops every received byte not yet read.
    virtual void purgeInput() = 0;

    virtual void close() = 0;

    // True once the link has failed for good: the port vanished or hung up, the peer
    // closed the connection, or close() was called. A gone link stays gone.
    virtual bool isGone() const = 0;

    // The last failure, for logs and status texts.
    virtual QString errorString() const = 0;
};

} // namespace kyr
