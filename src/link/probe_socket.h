#pragma once
// The discovery's line probe on a plain non-blocking socket with poll(): the probe runs
// for every address of a /24 network, so it must cost no more than the connection
// attempt itself (a Qt socket object brings notifiers, timers and an engine per address).
//
// Reads wait up to the probe's read time-out whatever the caller names, as TcpByteLink
// does. Used by one thread; the address must be a dotted IPv4 address.
#include <array>
#include <cstdint>

#include <QString>

#include "protocol/byte_link.h"

namespace kyr {

class ProbeSocket final : public ByteLink {
public:
    ProbeSocket() = default;
    ProbeSocket(const ProbeSocket&) = delete;
    ProbeSocket& operator=(const ProbeSocket&) = delete;
    ~ProbeSocket() override;

    // True for the dotted form a.b.c.d that connectTo() takes.
    static bool IsDottedIpv4(const QString& address);

    // Connects within the time limit. False, with errorString(), when the address is not
    // a dotted IPv4 address, the connection is refused or does not come in time.
    bool connectTo(const QString& address, quint16 port, int timeoutMs);

    // The wait of every read; 0 or less makes reads use the caller's time instead.
    void setReadTimeout(int ms) { readTimeoutMs_ = ms; }
    bool sendNow(const uint8_t* data, int count) { return write(data, count) && flush(); }

    // ByteLink. Writes go out at once (bounded by the read time-out); flush() only
    // reports whether the link still stands.
    bool write(const uint8_t* data, int count) override;
    bool flush() override { return !gone_; }
    int readByte(int timeoutMs) override;
    void purgeInput() override;
    void close() override;
    bool isGone() const override { return gone_; }
    QString errorString() const override { return error_; }

private:
    void fail(const QString& what, int error);

    int fd_ = -1;
    bool gone_ = true;
    QString error_ = QStringLiteral("not connected");
    int readTimeoutMs_ = 0;
    std::array<uint8_t, 256> input_{};
    int have_ = 0;
    int next_ = 0;
};

} // namespace kyr
