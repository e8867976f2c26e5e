#pragma once
// The socket of an open LAN or cloud session, lent to the communication thread. The
// connection thread set the session up on the TCP link object; the communication thread
// takes the socket over for its run (it must be used from the thread that holds it) and
// gives it back when the link is destroyed. Closing the session stays the link object's
// business, so close() here only ends this thread's use of it.
#include <memory>

#include "protocol/byte_link.h"
#include "link/tcp_bridge_client.h"

namespace kyr {

class BridgeSessionLink final : public ByteLink {
public:
    explicit BridgeSessionLink(TCPBridgeClient& client) : client_(client), tenancy_(client) {}

    bool write(const uint8_t* data, int count) override { return !closed_ && client_.link().write(data, count); }
    bool flush() override { return !closed_ && client_.link().flush(); }
    int readByte(int timeoutMs) override { return closed_ ? -1 : client_.link().readByte(timeoutMs); }
    void purgeInput() override {
        if (!closed_) client_.link().purgeInput();
    }
    void close() override { closed_ = true; }
    bool isGone() const override { return closed_ || client_.link().isGone(); }
    QString errorString() const override { return client_.link().errorString(); }

private:
    TCPBridgeClient& client_;
    TCPBridgeClient::Tenancy tenancy_;
    bool closed_ = false;
};

} // namespace kyr
