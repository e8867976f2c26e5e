#pragma once
// The network link: one TCP socket to the panel or to the bridge.
//
// Every read waits up to the socket's read time-out (4000 ms unless set otherwise),
// whatever time the caller names: latency through the bridge is far above the serial
// line's. Blocking use without an event loop (waitFor* calls); create, use and destroy
// the link in one thread, or move the socket with moveSocketToThread() from the thread
// that owns it before another thread takes the link over.
#include <atomic>
#include <memory>
#include <QString>

#include "protocol/byte_link.h"

class QTcpSocket;
class QThread;

namespace kyr {

class TcpByteLink final : public ByteLink {
public:
    static constexpr int DefaultReadTimeoutMs = 4000;
    static constexpr int DefaultConnectTimeoutMs = 4000;

    TcpByteLink();
    // Takes over a connected socket.
    explicit TcpByteLink(std::unique_ptr<QTcpSocket> socket);
    ~TcpByteLink() override;

    // Connects to host:port within the time limit. False, with errorString(), otherwise.
    bool connectTo(const QString& host, quint16 port, int timeoutMs = DefaultConnectTimeoutMs);

    // The wait of every read; 0 or less makes reads use the caller's time instead.
    void setReadTimeout(int ms) { readTimeoutMs_ = ms; }
    int readTimeout() const { return readTimeoutMs_; }

    // Writes raw bytes and flushes them at once (the bridge handshake's exchange).
    bool sendNow(const uint8_t* data, int count) { return write(data, count) && flush(); }

    QTcpSocket* socket() const { return socket_.get(); }
    void moveSocketToThread(QThread* thread);

    bool write(const uint8_t* data, int count) override;
    bool flush() override;
    int readByte(int timeoutMs) override;
    void purgeInput() override;
    void close() override;
    bool isGone() const override { return gone_.load(); }
    QString errorString() const override { return error_; }

private:
    void fail(const QString& what);
    bool peerClosed() const;

    std::unique_ptr<QTcpSocket> socket_;
    // Read by other threads (is the session still open?); written by the user of the link.
    std::atomic<bool> gone_{true};
    int readTimeoutMs_ = DefaultReadTimeoutMs;
    int writeTimeoutMs_ = 4000;
    QString error_;
};

} // namespace kyr
