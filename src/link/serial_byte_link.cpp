/*
 * Carries the byte link over a serial port object and turns its ECommError exceptions into return
 * values, with the text and code kept for the caller. Until open() succeeds, and again after
 * fail() or close(), gone_ makes the transfer calls return at once. Reading and purging flush
 * first, so a queued request leaves before its answer is awaited.
 */
#include "link/serial_byte_link.h"

#include <QDeadlineTimer>

namespace kyr {

SerialByteLink::SerialByteLink() = default;

SerialByteLink::~SerialByteLink() { close(); }

bool SerialByteLink::open(const QString& portName, int baudRate) {
    close();
    port_ = std::make_unique<TCommPort>();
    try {
        port_->PortSetName(portName);
        port_->PortSetBaudRate(baudRate);
        port_->PortOpen();
    } catch (const ECommError& e) {
        lastCode_ = e.code();
        error_ = QStringLiteral("%1: %2 (%3)").arg(portName, e.detail()).arg(e.code());
        port_.reset();
        gone_ = true;
        return false;
    }
    gone_ = false;
    lastCode_ = 0;
    error_.clear();
    return true;
}

bool SerialByteLink::isOpen() const { return port_ && port_->isOpen(); }

// Closes the port but keeps the object; close() or the next open() drops it.
void SerialByteLink::fail(const ECommError& e) {
    lastCode_ = e.code();
    error_ = QStringLiteral("%1 (%2)").arg(e.detail()).arg(e.code());
    // A port that has hung up keeps reporting errors; closing it stops that.
    try {
        if (port_) port_->PortClose();
    } catch (...) {
    }
    gone_ = true;
}

bool SerialByteLink::write(const uint8_t* data, int count) {
    if (gone_) return false;
    try {
        port_->PortPutBytes(data, count);
        return true;
    } catch (const ECommError& e) {
        fail(e);
        return false;
    }
}

bool SerialByteLink::flush() {
    if (gone_) return false;
    try {
        port_->PortFlush();
        return true;
    } catch (const ECommError& e) {
        // A time-out on a port that has not hung up leaves the link standing, so the caller may
        // try again. The other port errors end it.
        if (e.detail() == QLatin1String("time-out") && !port_->hungUp()) {
            error_ = QStringLiteral("write: time-out");
            return false;
        }
        fail(e);
        return false;
    }
}

int SerialByteLink::readByte(int timeoutMs) {
    if (gone_) return -1;
    if (!flush()) return -1;
    try {
        QDeadlineTimer deadline(std::max(timeoutMs, 0));
        for (;;) {
            if (port_->PortPending() > 0) return port_->PortGetByte();
            // A wake-up only leads back to the pending count, which decides. With a time-out of 0,
            // waiting bytes are still found.
            const bool ready = port_->PortWaitReadable(int(std::max<qint64>(deadline.remainingTime(), 0)));
            if (ready) continue;
            if (deadline.hasExpired()) return -1;
        }
    } catch (const ECommError& e) {
        fail(e);
        return -1;
    }
}

void SerialByteLink::purgeInput() {
    if (gone_) return;
    if (!flush()) return;
    try {
        port_->PortReadBytes(port_->PortPending());
        port_->PortPurge();
    } catch (const ECommError& e) {
        fail(e);
    }
}

void SerialByteLink::close() {
    if (port_) {
        try {
            port_->PortClose();
        } catch (...) {
        }
        port_.reset();
    }
    // A stored failure text is kept, so the reason can still be read after closing.
    if (!gone_ && error_.isEmpty()) error_ = QStringLiteral("closed");
    gone_ = true;
}

} // namespace kyr
