#include "link/comm_port.h"

#include <cerrno>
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
// Clearing an error that is not there still translates the error text and signals it:
// on every byte read, that was most of the thread's work.
void forgetError(QSerialPort& port) {
    if (port.error() != QSerialPort::NoError) port.clearError();
}
} // namespace

ECommError::ECommError(int code, const QString& detail)
    : std::runtime_error(QStringLiteral("serial port error %1: %2").arg(code).arg(detail).toStdString()),
      code_(code), systemError_(errno), detail_(detail) {}

TCommPort::TCommPort() = default;

TCommPort::~TCommPort() {
    try {
        PortClose();
    } catch (...) {
    }
}

bool TCommPort::isOpen() const { return port_ && port_->isOpen(); }

void TCommPort::requireOpen() const {
    if (!isOpen()) throw ECommError(CommErrNotOpen, name_);
}

void TCommPort::PortSetName(const QString& name) {
    if (isOpen()) throw ECommError(CommErrRenameOpen, name_);
    name_ = name;
}

void TCommPort::applySettings() {
    if (!port_->setBaudRate(baudRate_)) throw ECommError(CommErrBaudRate, port_->errorString());
    if (!port_->setDataBits(QSerialPort::Data8)) throw ECommError(CommErrByteSize, port_->errorString());
    if (!port_->setParity(QSerialPort::NoParity)) throw ECommError(CommErrParity, port_->errorString());
    if (!port_->setStopBits(QSerialPort::OneStop)) throw ECommError(CommErrStopBits, port_->errorString());
}

void TCommPort::PortSetBaudRate(int rate) {
    const int old = baudRate_;
    baudRate_ = rate;
    if (!isOpen()) return;
    if (!port_->setBaudRate(rate)) {
        baudRate_ = old;
        port_->setBaudRate(old);
        throw ECommError(CommErrBaudRate, port_->errorString());
    }
}

void TCommPort::PortOpen() {
    if (isOpen()) return;
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(name_);
    // QSerialPort locks the device and takes it exclusively: a second open fails.
    if (!port->open(QIODevice::ReadWrite)) throw ECommError(CommErrOpen, name_ + QStringLiteral(": ") + port->errorString());
    port_ = std::move(port);
    try {
        applySettings();
        if (!port_->setFlowControl(QSerialPort::NoFlowControl)) throw ECommError(CommErrApplySettings, port_->errorString());
    } catch (const ECommError& e) {
        port_->close();
        port_.reset();
        throw ECommError(CommErrApplySettings, e.detail());
    }
    // The modem lines stay as the driver set them; a pseudo-terminal refuses them anyway.
    forgetError(*port_);
}

void TCommPort::PortClose() {
    if (!port_) return;
    if (port_->isOpen()) port_->close();
    if (port_->isOpen()) throw ECommError(CommErrClose, port_->errorString());
    port_.reset();
}

void TCommPort::PortPutByte(uint8_t byte) { PortPutBytes(&byte, 1); }

void TCommPort::PortPutBytes(const uint8_t* data, int n) {
    requireOpen();
    if (n <= 0) return;
    if (port_->write(reinterpret_cast<const char*>(data), n) != n) throw ECommError(CommErrWrite, port_->errorString());
}

int TCommPort::PortGetByte() {
    requireOpen();
    char c = 0;
    if (!port_->getChar(&c)) throw ECommError(CommErrRead, port_->errorString());
    return uint8_t(c);
}

int TCommPort::PortPending() {
    requireOpen();
    if (!harmless(port_->error())) throw ECommError(CommErrStatus, port_->errorString());
    forgetError(*port_);
    return int(port_->bytesAvailable());
}

void TCommPort::PortFlush() {
    requireOpen();
    // Most messages fit the system's output buffer: write them without first waiting to be
    // told the port can take them; wait only for what is left.
    if (port_->bytesToWrite() > 0) port_->flush();
    QDeadlineTimer deadline(250 + 2 * port_->bytesToWrite());
    while (port_->bytesToWrite() > 0) {
        if (port_->waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 0)))) continue;
        if (!harmless(port_->error()) || hungUp()) throw ECommError(CommErrFlush, port_->errorString());
        forgetError(*port_);
        if (deadline.hasExpired()) throw ECommError(CommErrFlush, QStringLiteral("time-out"));
    }
}

void TCommPort::PortReadBytes(int n) {
    requireOpen();
    if (n <= 0) return;
    const QByteArray dropped = port_->read(n);
    if (dropped.size() < 0) throw ECommError(CommErrRead, port_->errorString());
}

void TCommPort::PortPurge() {
    requireOpen();
    port_->readAll();
    if (!port_->clear(QSerialPort::Input) && !harmless(port_->error())) throw ECommError(CommErrPurge, port_->errorString());
    forgetError(*port_);
}

bool TCommPort::PortWaitReadable(int ms) {
    requireOpen();
    if (port_->bytesAvailable() > 0) return true;
    if (port_->waitForReadyRead(std::max(ms, 0))) return true;
    if (!harmless(port_->error())) throw ECommError(CommErrRead, port_->errorString());
    forgetError(*port_);
    // A hung-up port can look like a quiet one; ask the system.
    if (hungUp()) throw ECommError(CommErrRead, QStringLiteral("port gone"));
    return port_->bytesAvailable() > 0;
}

bool TCommPort::hungUp() const {
    if (!port_) return true;
    pollfd pfd{int(port_->handle()), 0, 0};
    if (pfd.fd < 0) return true;
    if (::poll(&pfd, 1, 0) < 0) return false;
    return (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

} // namespace kyr
