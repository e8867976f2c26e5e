#include "link/tcp_byte_link.h"

#include <QDeadlineTimer>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QThread>

namespace kyr {

TcpByteLink::TcpByteLink() = default;

TcpByteLink::TcpByteLink(std::unique_ptr<QTcpSocket> socket) : socket_(std::move(socket)) {
    gone_ = !socket_ || socket_->state() != QAbstractSocket::ConnectedState;
    if (gone_) error_ = QStringLiteral("not connected");
}

TcpByteLink::~TcpByteLink() { close(); }

bool TcpByteLink::connectTo(const QString& host, quint16 port, int timeoutMs) {
    close();
    socket_ = std::make_unique<QTcpSocket>();
    // The panel and the bridge are reached directly, as the panel's own tools do. Asking
    // the system for a proxy also costs a proxy-library query per connection, which made
    // the discovery's /24 probing the idle program's main load.
    socket_->setProxy(QNetworkProxy::NoProxy);
    socket_->connectToHost(host, port);
    if (!socket_->waitForConnected(timeoutMs)) {
        error_ = QStringLiteral("connect %1:%2: %3").arg(host).arg(port).arg(socket_->errorString());
        socket_->abort();
        socket_.reset();
        gone_ = true;
        return false;
    }
    // Single bytes of the block protocol must not wait for more to come.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    gone_ = false;
    error_.clear();
    return true;
}

void TcpByteLink::moveSocketToThread(QThread* thread) {
    if (socket_) socket_->moveToThread(thread);
}

void TcpByteLink::fail(const QString& what) {
    error_ = socket_ ? QStringLiteral("%1: %2").arg(what, socket_->errorString()) : what;
    if (socket_) socket_->abort();
    gone_ = true;
}

bool TcpByteLink::peerClosed() const {
    return !socket_ || socket_->state() != QAbstractSocket::ConnectedState ||
           socket_->error() == QAbstractSocket::RemoteHostClosedError;
}

bool TcpByteLink::write(const uint8_t* data, int count) {
    if (gone_) return false;
    if (socket_->write(reinterpret_cast<const char*>(data), count) != count) {
        fail(QStringLiteral("write"));
        return false;
    }
    return true;
}

bool TcpByteLink::flush() {
    if (gone_) return false;
    QDeadlineTimer deadline(writeTimeoutMs_);
    while (socket_->bytesToWrite() > 0) {
        if (!socket_->waitForBytesWritten(int(deadline.remainingTime()))) {
            if (peerClosed() || socket_->error() != QAbstractSocket::SocketTimeoutError) {
                fail(QStringLiteral("write"));
                return false;
            }
            if (deadline.hasExpired()) {
                error_ = QStringLiteral("write: time-out");
                return false;
            }
        }
    }
    return true;
}

int TcpByteLink::readByte(int timeoutMs) {
    if (gone_) return -1;
    if (socket_->bytesToWrite() > 0 && !flush()) return -1;
    QDeadlineTimer deadline(std::max(readTimeoutMs_ > 0 ? readTimeoutMs_ : timeoutMs, 0));
    for (;;) {
        char c;
        if (socket_->bytesAvailable() > 0 && socket_->getChar(&c)) return uint8_t(c);
        if (!socket_->waitForReadyRead(int(deadline.remainingTime()))) {
            // Bytes that came before the peer closed are still read first.
            if (socket_->bytesAvailable() > 0) continue;
            if (peerClosed()) {
                fail(QStringLiteral("read"));
                return -1;
            }
        }
        if (socket_->bytesAvailable() > 0) continue;
        if (deadline.hasExpired()) return -1;
    }
}

void TcpByteLink::purgeInput() {
    if (gone_) return;
    // What the system has received counts as input too: take it in, then drop it all.
    do {
        socket_->readAll();
    } while (socket_->waitForReadyRead(0));
    if (peerClosed() && socket_->state() != QAbstractSocket::ConnectedState) fail(QStringLiteral("read"));
}

void TcpByteLink::close() {
    if (socket_) {
        socket_->abort();
        socket_.reset();
    }
    if (!gone_ && error_.isEmpty()) error_ = QStringLiteral("closed");
    gone_ = true;
}

} // namespace kyr
