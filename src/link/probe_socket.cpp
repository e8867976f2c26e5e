/*
 * Connects to one IPv4 address after another and exchanges bytes with each, using non-blocking
 * calls that wait in poll() against a fixed deadline. connectTo() ends the previous link, takes
 * the spare descriptor or makes a new one, and opens the link by clearing gone_. A failed attempt
 * goes through failConnect(), which may keep the descriptor in spare_; a failure on a standing
 * link goes through fail(), which closes it. A time-out in a read or write leaves the link open.
 */
#include "link/probe_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace kyr {

namespace {

using ProbeClock = std::chrono::steady_clock;

// poll() on one descriptor until the deadline; a signal does not end the wait early,
// and a time-out does not come before the deadline (the milliseconds left are rounded up:
// a connection time-out cut short would make the scan faster than its pace).
int pollProbeUntil(int fd, short events, ProbeClock::time_point deadline, short& revents) {
    for (;;) {
        const auto now = ProbeClock::now();
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count();
        pollfd p{fd, events, 0};
        // Once the deadline has passed the wait is 0, so the descriptor is still checked once.
        const int r = ::poll(&p, 1, int(std::max<long long>(left, 0)));
        if (r < 0 && errno == EINTR) continue;
        if (r == 0 && left > 0 && ProbeClock::now() < deadline) continue;
        // A result above 0 also covers POLLERR and POLLHUP, so callers learn the real outcome from
        // SO_ERROR or from their next send or receive.
        revents = p.revents;
        return r;
    }
}

bool parseDottedIpv4(const QString& address, in_addr& out) {
    const QByteArray text = address.toLatin1();
    return !text.isEmpty() && ::inet_pton(AF_INET, text.constData(), &out) == 1;
}

} // namespace

ProbeSocket::~ProbeSocket() { release(); }

bool ProbeSocket::IsDottedIpv4(const QString& address) {
    in_addr a{};
    return parseDottedIpv4(address, a);
}

QString ProbeSocket::errorString() const {
    switch (error_) {
    case Error::None: return {};
    case Error::NotConnected: return QStringLiteral("not connected");
    case Error::Closed: return QStringLiteral("closed");
    case Error::NotIpv4: return QStringLiteral("connect %1: not an IPv4 address").arg(address_);
    case Error::WriteTimeOut: return QStringLiteral("write: time-out");
    case Error::System: break;
    }
    const QString reason = QString::fromLocal8Bit(std::strerror(errorNumber_));
    if (std::strcmp(errorWhat_, "connect") == 0) return QStringLiteral("connect %1:%2: %3").arg(address_).arg(port_).arg(reason);
    return QStringLiteral("%1: %2").arg(QLatin1String(errorWhat_), reason);
}

void ProbeSocket::setError(Error kind, const char* what, int error) {
    error_ = kind;
    errorWhat_ = what;
    errorNumber_ = error;
}

// The error number comes in as an argument, so the ::close() below cannot overwrite it. Bytes
// already in input_ stay readable, because readByte() serves them before it looks at gone_.
void ProbeSocket::fail(const char* what, int error) {
    setError(Error::System, what, error);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    gone_ = true;
}

void ProbeSocket::failConnect(int error) {
    setError(Error::System, "connect", error);
    gone_ = true;
    const int fd = std::exchange(fd_, -1);
    if (fd < 0) return;
    // Dissolve an attempt that got no connection (no packet goes out for that, as for
    // closing it) and clear the error that leaves behind, so that the socket starts the
    // next attempt afresh. A connection that came just after the time-out is closed as
    // usual instead.
    tcp_info info{};
    socklen_t infoLength = sizeof info;
    // TCP_SYN_SENT means the attempt is still waiting for an answer, TCP_CLOSE that it has ended,
    // for instance by a refusal. In any other state the descriptor is closed rather than reused.
    const bool unconnected = ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &infoLength) == 0 &&
                             (info.tcpi_state == TCP_SYN_SENT || info.tcpi_state == TCP_CLOSE);
    sockaddr none{};
    none.sa_family = AF_UNSPEC;
    int pending = 0;
    socklen_t length = sizeof pending;
    // Connecting to AF_UNSPEC drops the peer, and reading SO_ERROR also clears it. Without that,
    // the old error could be taken for the result of the next attempt.
    if (spare_ < 0 && unconnected && ::connect(fd, &none, sizeof none) == 0 &&
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &length) == 0) {
        spare_ = fd;
        return;
    }
    ::close(fd);
}

bool ProbeSocket::connectTo(const QString& address, quint16 port, int timeoutMs) {
    // Keeps spare_, unlike release(). The buffer is emptied next so that bytes of the previous
    // peer are not read as an answer of the new one.
    close();
    have_ = next_ = 0;
    address_ = address;
    port_ = port;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    if (!parseDottedIpv4(address, to.sin_addr)) {
        setError(Error::NotIpv4);
        return false;
    }
    fd_ = std::exchange(spare_, -1);
    if (fd_ < 0) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd_ < 0) {
            fail("socket", errno);
            return false;
        }
        ++socketsMade_;
    }
    // A non-blocking connect normally reports EINPROGRESS and goes on in the background; a result
    // of 0 means it is already through and skips the wait.
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        if (errno != EINPROGRESS) {
            failConnect(errno);
            return false;
        }
        short revents = 0;
        const int r = pollProbeUntil(fd_, POLLOUT, ProbeClock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0)), revents);
        if (r <= 0) {
            failConnect(r == 0 ? ETIMEDOUT : errno);
            return false;
        }
        // Becoming writable only tells that the attempt has ended; SO_ERROR tells whether it
        // succeeded.
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
        if (error != 0) {
            failConnect(error);
            return false;
        }
    }
    gone_ = false;
    setError(Error::None);
    return true;
}

bool ProbeSocket::write(const uint8_t* data, int count) {
    if (gone_) return false;
    // One deadline covers the whole buffer and is at least a second away, even when the read
    // time-out is shorter or unset. After a time-out part of the data may already have been sent.
    const auto deadline = ProbeClock::now() + std::chrono::milliseconds(std::max(readTimeoutMs_, 1000));
    int sent = 0;
    while (sent < count) {
        // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error; otherwise SIGPIPE
        // would by default end the process.
        const ssize_t n = ::send(fd_, data + sent, size_t(count - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += int(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            short revents = 0;
            if (pollProbeUntil(fd_, POLLOUT, deadline, revents) > 0) continue;
            setError(Error::WriteTimeOut);
            return false;
        }
        fail("write", n < 0 ? errno : EPIPE);
        return false;
    }
    return true;
}

int ProbeSocket::readByte(int timeoutMs) {
    // One receive can serve many calls: if 5 bytes arrive, the first is returned, have_ is 5 and
    // next_ is 1, and the next four calls need no system call.
    if (next_ < have_) return input_[size_t(next_++)];
    if (gone_) return -1;
    const auto deadline = ProbeClock::now() + std::chrono::milliseconds(std::max(readTimeoutMs_ > 0 ? readTimeoutMs_ : timeoutMs, 0));
    for (;;) {
        const ssize_t n = ::recv(fd_, input_.data(), input_.size(), 0);
        if (n > 0) {
            have_ = int(n);
            next_ = 1;
            return input_[0];
        }
        if (n == 0) {
            fail("read", ECONNRESET);
            return -1;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            fail("read", errno);
            return -1;
        }
        short revents = 0;
        const int r = pollProbeUntil(fd_, POLLIN, deadline, revents);
        if (r < 0) {
            fail("read", errno);
            return -1;
        }
        if (r == 0) return -1;   // time-out; the link stands
    }
}

void ProbeSocket::purgeInput() {
    have_ = next_ = 0;
    if (gone_) return;
    // What the system has received counts as input too.
    for (;;) {
        // Reads and discards until nothing is waiting. This also notices a peer that has closed,
        // and the link is then gone.
        const ssize_t n = ::recv(fd_, input_.data(), input_.size(), MSG_DONTWAIT);
        if (n > 0) continue;
        if (n == 0) {
            fail("read", ECONNRESET);
            return;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) fail("read", errno);
        return;
    }
}

void ProbeSocket::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // Only an open link without an error becomes "closed"; an earlier reason stays readable.
    if (!gone_ && error_ == Error::None) setError(Error::Closed);
    gone_ = true;
}

void ProbeSocket::release() {
    close();
    if (spare_ >= 0) ::close(spare_);
    spare_ = -1;
}

} // namespace kyr
