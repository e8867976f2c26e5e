#include "link/probe_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

namespace kyr {

namespace {

using ProbeClock = std::chrono::steady_clock;

// poll() on one descriptor until the deadline; a signal does not end the wait early.
int pollProbeUntil(int fd, short events, ProbeClock::time_point deadline, short& revents) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - ProbeClock::now()).count();
        pollfd p{fd, events, 0};
        const int r = ::poll(&p, 1, int(std::max<long long>(left, 0)));
        if (r < 0 && errno == EINTR) continue;
        revents = p.revents;
        return r;
    }
}

bool parseDottedIpv4(const QString& address, in_addr& out) {
    const QByteArray text = address.toLatin1();
    return !text.isEmpty() && ::inet_pton(AF_INET, text.constData(), &out) == 1;
}

} // namespace

ProbeSocket::~ProbeSocket() { close(); }

bool ProbeSocket::IsDottedIpv4(const QString& address) {
    in_addr a{};
    return parseDottedIpv4(address, a);
}

void ProbeSocket::fail(const QString& what, int error) {
    error_ = QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(error)));
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    gone_ = true;
}

bool ProbeSocket::connectTo(const QString& address, quint16 port, int timeoutMs) {
    close();
    have_ = next_ = 0;
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    if (!parseDottedIpv4(address, to.sin_addr)) {
        error_ = QStringLiteral("connect %1: not an IPv4 address").arg(address);
        return false;
    }
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        fail(QStringLiteral("socket"), errno);
        return false;
    }
    if (::connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
        if (errno != EINPROGRESS) {
            fail(QStringLiteral("connect %1:%2").arg(address).arg(port), errno);
            return false;
        }
        short revents = 0;
        const int r = pollProbeUntil(fd_, POLLOUT, ProbeClock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0)), revents);
        if (r <= 0) {
            fail(QStringLiteral("connect %1:%2").arg(address).arg(port), r == 0 ? ETIMEDOUT : errno);
            return false;
        }
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
        if (error != 0) {
            fail(QStringLiteral("connect %1:%2").arg(address).arg(port), error);
            return false;
        }
    }
    gone_ = false;
    error_.clear();
    return true;
}

bool ProbeSocket::write(const uint8_t* data, int count) {
    if (gone_) return false;
    const auto deadline = ProbeClock::now() + std::chrono::milliseconds(std::max(readTimeoutMs_, 1000));
    int sent = 0;
    while (sent < count) {
        const ssize_t n = ::send(fd_, data + sent, size_t(count - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += int(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            short revents = 0;
            if (pollProbeUntil(fd_, POLLOUT, deadline, revents) > 0) continue;
            error_ = QStringLiteral("write: time-out");
            return false;
        }
        fail(QStringLiteral("write"), n < 0 ? errno : EPIPE);
        return false;
    }
    return true;
}

int ProbeSocket::readByte(int timeoutMs) {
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
            fail(QStringLiteral("read"), ECONNRESET);
            return -1;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            fail(QStringLiteral("read"), errno);
            return -1;
        }
        short revents = 0;
        const int r = pollProbeUntil(fd_, POLLIN, deadline, revents);
        if (r < 0) {
            fail(QStringLiteral("read"), errno);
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
        const ssize_t n = ::recv(fd_, input_.data(), input_.size(), MSG_DONTWAIT);
        if (n > 0) continue;
        if (n == 0) {
            fail(QStringLiteral("read"), ECONNRESET);
            return;
        }
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) fail(QStringLiteral("read"), errno);
        return;
    }
}

void ProbeSocket::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!gone_ && error_.isEmpty()) error_ = QStringLiteral("closed");
    gone_ = true;
}

} // namespace kyr
