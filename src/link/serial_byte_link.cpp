#include "link/serial_byte_link.h"

#include <poll.h>

#include <QDeadlineTimer>
#include <QSerialPort>

namespace kyr {

namespace {
// Errors that say nothing about the data path: a pseudo-terminal refuses the modem-line
// requests, and a wait that ends without data reports a time-out.
bool harmless(QSerialPort::SerialPortError e) {
    return e == QSerialPort::NoError || e == QSerialPort::TimeoutError || e == QSerialPort::UnsupportedOperationError;
}
} // namespace

SerialByteLink::SerialByteLink() = default;

SerialByteLink::~SerialByteLink() { close(); }

bool SerialByteLink::open(const QString& portName, int baudRate) {
    close();
    port_ = std::make_unique<QSerialPort>();
    port_->setPortName(portName);
    port_->setBaudRate(baudRate);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    // QSerialPort locks the device and takes it exclusively: a second open fails.
    if (!port_->open(QIODevice::ReadWrite)) {
        error_ = QStringLiteral("%1: %2").arg(portName, port_->errorString());
        port_.reset();
        gone_ = true;
        return false;
    }
    // The modem lines stay as the driver set them; nothing here needs them.
    port_->clearError();
    gone_ = false;
    error_.clear();
    return true;
}

bool SerialByteLink::isOpen() const { return port_ && port_->isOpen(); }

void SerialByteLink::fail(const QString& what) {
    if (port_) {
        error_ = QStringLiteral("%1: %2").arg(what, port_->errorString());
        // A port that has hung up keeps reporting errors; closing it stops that.
        port_->close();
    } else {
        error_ = what;
    }
    gone_ = true;
}

bool SerialByteLink::hungUp() const {
    if (!port_) return true;
    pollfd pfd{int(port_->handle()), 0, 0};
    if (pfd.fd < 0) return true;
    if (::poll(&pfd, 1, 0) < 0) return false;
    return (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool SerialByteLink::write(const uint8_t* data, int count) {
    if (gone_) return false;
    if (port_->write(reinterpret_cast<const char*>(data), count) != count) {
        fail(QStringLiteral("write"));
        return false;
    }
    return true;
}

bool SerialByteLink::flush() {
    if (gone_) return false;
    // The time the port may take: 2 ms a byte and 250 ms more.
    QDeadlineTimer deadline(250 + 2 * port_->bytesToWrite());
    while (port_->bytesToWrite() > 0) {
        if (!port_->waitForBytesWritten(int(deadline.remainingTime()))) {
            if (!harmless(port_->error()) || hungUp()) {
                fail(QStringLiteral("write"));
                return false;
            }
            port_->clearError();
            if (deadline.hasExpired()) {
                error_ = QStringLiteral("write: time-out");
                return false;
            }
        }
    }
    return true;
}

int SerialByteLink::readByte(int timeoutMs) {
    if (gone_) return -1;
    if (port_->bytesToWrite() > 0 && !flush()) return -1;
    QDeadlineTimer deadline(std::max(timeoutMs, 0));
    for (;;) {
        char c;
        if (port_->bytesAvailable() > 0 && port_->getChar(&c)) return uint8_t(c);
        if (!port_->waitForReadyRead(int(deadline.remainingTime()))) {
            if (!harmless(port_->error())) {
                fail(QStringLiteral("read"));
                return -1;
            }
            port_->clearError();
            // A hung-up port can look like a quiet one; ask the system.
            if (hungUp()) {
                fail(QStringLiteral("read: port gone"));
                return -1;
            }
        }
        if (port_->bytesAvailable() > 0) continue;
        if (deadline.hasExpired()) return -1;
    }
}

void SerialByteLink::purgeInput() {
    if (gone_) return;
    if (port_->bytesToWrite() > 0 && !flush()) return;
    port_->readAll();
    if (!port_->clear(QSerialPort::Input) && !harmless(port_->error())) {
        fail(QStringLiteral("purge"));
        return;
    }
    port_->clearError();
}

void SerialByteLink::close() {
    if (port_) {
        if (port_->isOpen()) port_->close();
        port_.reset();
    }
    if (!gone_ && error_.isEmpty()) error_ = QStringLiteral("closed");
    gone_ = true;
}

} // namespace kyr
