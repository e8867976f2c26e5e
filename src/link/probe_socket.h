#pragma once
// The discovery's line probe on a plain non-blocking socket with poll(): the probe runs
// for every address of a /24 network, so it must cost no more than the connection
// attempt itself (a Qt socket object brings notifiers, timers and an engine per address).
//
// Reads wait up to the probe's read time-out whatever the caller names, as TcpByteLink
// does; with none set they wait the caller's time (the discovery bounds a whole answer
// line that way). Used by one thread; the address must be a dotted IPv4 address.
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
    //
    // A socket whose connection did not come is kept, its association dissolved, and the
    // next connectTo() uses it again: a scan of a network then costs one socket rather
    // than one per address (making and destroying one costs the system as much again as
    // the connection attempt). Nothing goes on the wire for that: a connection that never
    // came is dropped without a packet either way. A socket that was connected is closed.
    bool connectTo(const QString& address, quint16 port, int timeoutMs);

    // Closes the link and the socket kept for the next connection.
    void release();
    // Sockets made so far (for tests).
    int socketsMade() const { return socketsMade_; }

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
    // Made when asked: most probes fail, and nobody reads why.
    QString errorString() const override;

private:
    enum class Error { None, NotConnected, Closed, NotIpv4, WriteTimeOut, System };
    void fail(const char* what, int error);
    void failConnect(int error);
    void setError(Error kind, const char* what = "", int error = 0);

    int fd_ = -1;
    int spare_ = -1;   // a socket whose connection did not come, ready for the next one
    int socketsMade_ = 0;
    bool gone_ = true;
    Error error_ = Error::NotConnected;
    const char* errorWhat_ = "";
    int errorNumber_ = 0;
    QString address_;
    quint16 port_ = 0;
    int readTimeoutMs_ = 0;
    std::array<uint8_t, 256> input_{};
    int have_ = 0;
    int next_ = 0;
};

} // namespace kyr
