#pragma once
// A byte link over a POSIX file descriptor: the simulator's end of a pseudo-terminal
// (the master) or of an accepted TCP connection. Plain system calls, no Qt objects, so
// the simulator can run on any thread.
#include <vector>

#include "protocol/byte_link.h"

namespace kyr::sim {

class FdByteLink final : public kyr::ByteLink {
public:
    // Takes ownership of `fd` and makes it non-blocking. `socket`: use send() without
    // SIGPIPE, and take end-of-file as the peer's close.
    FdByteLink(int fd, bool socket);
    ~FdByteLink() override;

    bool write(const uint8_t* data, int count) override;
    bool flush() override { return !gone_; }
    int readByte(int timeoutMs) override;
    void purgeInput() override;
    void close() override;
    bool isGone() const override { return gone_; }
    QString errorString() const override { return error_; }

    int fd() const { return fd_; }

private:
    bool fill(int timeoutMs);
    void fail(const char* what, int err);

    int fd_;
    bool socket_;
    bool gone_ = false;
    QString error_;
    std::vector<uint8_t> in_;
    size_t inPos_ = 0;
};

} // namespace kyr::sim
