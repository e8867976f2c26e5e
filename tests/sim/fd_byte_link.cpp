/*
 * Moves bytes over one file descriptor, socket or not, with a limit on every wait. Incoming data
 * passes through fill, which appends one read's worth to in_, and readByte hands it out from
 * inPos_. A failed read or write ends in fail, which notes the reason and closes the descriptor;
 * gone_ then stops further traffic. The object owns the descriptor and closes it when destroyed.
 */
#include "sim/fd_byte_link.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace kyr::sim {

FdByteLink::FdByteLink(int fd, bool socket) : fd_(fd), socket_(socket) {
    const int flags = ::fcntl(fd_, F_GETFL);
    ::fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
}

FdByteLink::~FdByteLink() { close(); }

void FdByteLink::fail(const char* what, int err) {
    if (error_.isEmpty()) error_ = QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(err)));
    close();
}

bool FdByteLink::write(const uint8_t* data, int count) {
    using Clock = std::chrono::steady_clock;
    // The two seconds cover the whole call, however many pieces the data goes out in.
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    int done = 0;
    while (!gone_ && done < count) {
        // MSG_NOSIGNAL turns a vanished peer into an EPIPE error instead of a SIGPIPE.
        const ssize_t n = socket_ ? ::send(fd_, data + done, size_t(count - done), MSG_NOSIGNAL)
                                  : ::write(fd_, data + done, size_t(count - done));
        if (n > 0) {
            done += int(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            fail("write", errno);
            return false;
        }
        // The peer does not read: wait for room, but not for ever.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            error_ = QStringLiteral("write: peer does not read");
            return false;
        }
        pollfd pfd{fd_, POLLOUT, 0};
        ::poll(&pfd, 1, int(left));
    }
    return !gone_;
}

bool FdByteLink::fill(int timeoutMs) {
    if (gone_) return false;
    pollfd pfd{fd_, POLLIN, 0};
    const int ready = ::poll(&pfd, 1, std::max(timeoutMs, 0));
    if (ready <= 0) return false;
    uint8_t chunk[4096];
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n > 0) {
        if (inPos_ == in_.size()) {
            in_.clear();
            inPos_ = 0;
        }
        in_.insert(in_.end(), chunk, chunk + n);
        return true;
    }
    // Zero bytes from a socket mean the peer has closed; elsewhere only the poll flags below
    // decide that.
    if (n == 0 && socket_) {
        fail("read", ECONNRESET);
    } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        fail("read", errno);
    } else if (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) {
        fail("read", EIO);
    }
    return false;
}

int FdByteLink::readByte(int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        // Bytes already buffered are still delivered after the link has closed.
        if (inPos_ < in_.size()) return in_[inPos_++];
        if (gone_) return -1;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // With a timeout of 0 this still polls once before giving -1.
        if (!fill(int(std::max<long long>(left, 0))) && (gone_ || Clock::now() >= deadline)) return -1;
    }
}

void FdByteLink::purgeInput() {
    in_.clear();
    inPos_ = 0;
    while (fill(0)) {
        in_.clear();
        inPos_ = 0;
    }
}

void FdByteLink::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        // Keeps a later close, such as the destructor's after fail, from closing a reused number.
        fd_ = -1;
    }
    gone_ = true;
}

} // namespace kyr::sim
