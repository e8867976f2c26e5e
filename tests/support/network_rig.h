#pragma once
// A simulated panel behind its handshake front on loopback: the panel's own listener of a
// direct LAN link, or the cloud bridge relaying to the panel. Also the program's side of
// the connect byte as far as the link flags go, which the communication thread does in
// full; enough for tests to run the panel protocol over a link the bridge client opened.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include <QUdpSocket>

#include "link/tcp_bridge_client.h"
#include "protocol/transfer.h"
#include "sim/panel_simulator.h"
#include "sim/sim_bridge.h"
#include "sim/sim_client.h"

namespace kyr::test {

struct NetworkRig {
    std::unique_ptr<sim::PanelSimulator> panel;
    std::unique_ptr<sim::HandshakeFront> front;
    quint16 port = 0;   // the front's

    // Bridge: the panel answers in single frames, then as its uplink says.
    void open(sim::FrontKind kind, sim::SimConfig config = sim::SimConfig()) {
        close();
        config.framing = kind == sim::FrontKind::Panel ? sim::SimFraming::XmodemEnciphered : sim::SimFraming::SingleFrame;
        config.pollIntervalMs = 5;
        panel = std::make_unique<sim::PanelSimulator>(config);
        QString error;
        const quint16 panelPort = panel->startTcp(0, &error);
        ASSERT_NE(panelPort, 0) << error.toStdString();
        sim::FrontConfig fc;
        fc.kind = kind;
        fc.panelId = config.panelId;
        fc.panelPort = panelPort;
        front = std::make_unique<sim::HandshakeFront>(fc);
        if (kind == sim::FrontKind::Bridge) sim::ServeBehindBridge(*panel, *front);
        port = front->start(0, &error);
        ASSERT_NE(port, 0) << error.toStdString();
    }

    void close() {
        if (front) front->stop();
        if (panel) panel->stop();
        front.reset();
        panel.reset();
    }

    ~NetworkRig() { close(); }
};

// The identifier as the handshake sends it.
inline std::array<uint8_t, 16> Id16(const QByteArray& text) {
    std::array<uint8_t, 16> id{};
    std::memcpy(id.data(), text.constData(), size_t(std::min<qsizetype>(text.size(), 16)));
    return id;
}

// The connect byte and the link flags its reply sets: a direct LAN link stays XMODEM;
// through the bridge a WiFi/LAN uplink switches to XMODEM, a GPRS uplink keeps single
// frames.
inline bool HelloAndFlags(TransferLayer& transfer, LinkFlags& flags, LinkState& state, std::vector<uint8_t>& reply) {
    if (!sim::Hello(transfer, reply) || reply.size() < 22) return false;
    state.fastUplink = reply[5];
    if (!flags.directLink) {
        if (reply[5] == 1) {
            flags.directLink = true;
            flags.bridgeLink = false;
        } else if (reply[5] == 0) {
            flags.directLink = false;
        }
    }
    return true;
}

// A UDP port free at the moment of asking (loopback tests only).
inline quint16 FreeUdpPort() {
    QUdpSocket s;
    if (!s.bind(QHostAddress::LocalHost, 0)) return 0;
    return s.localPort();
}

// A TCP port on which nothing listens.
inline quint16 ClosedTcpPort() {
    sim::HandshakeFront probe;
    const quint16 port = probe.start();
    probe.stop();
    return port;
}

// A loopback listener that answers no connection attempt: its queue of connections not
// yet accepted is full, so the system drops every further SYN, as an address without a
// host behind it does. A connection attempt to it runs into its time-out.
class SilentTcpListener {
public:
    // On a loopback address and a port (0: any free one).
    explicit SilentTcpListener(const char* address = "127.0.0.1", quint16 port = 0) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        if (::inet_pton(AF_INET, address, &a.sin_addr) != 1) return;
        socklen_t length = sizeof a;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            ::listen(listener_, 0) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &length) != 0)
            return;
        // One connection fills a queue of none; it stays there, never accepted.
        filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (filler_ < 0 || ::connect(filler_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return;
        port_ = ntohs(a.sin_port);
    }
    ~SilentTcpListener() {
        if (filler_ >= 0) ::close(filler_);
        if (listener_ >= 0) ::close(listener_);
    }
    SilentTcpListener(const SilentTcpListener&) = delete;
    SilentTcpListener& operator=(const SilentTcpListener&) = delete;

    // 0 when it could not be set up.
    quint16 port() const { return port_; }

private:
    int listener_ = -1;
    int filler_ = -1;
    quint16 port_ = 0;
};

} // namespace kyr::test
