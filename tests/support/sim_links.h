#pragma once
// Connects the program's transfer layer to a fresh panel simulator over one of the three
// byte links: the in-memory pair, a pseudo-terminal (through the serial port class) or
// loopback TCP.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "link/memory_byte_link.h"
#include "link/serial_byte_link.h"
#include "link/tcp_byte_link.h"
#include "protocol/transfer.h"
#include "sim/panel_simulator.h"

namespace kyr::test {

enum class LinkKind { Memory, Pty, Tcp };

struct LinkCase {
    const char* name;
    LinkKind kind;
    sim::SimFraming framing;
};

inline std::string LinkCaseName(const ::testing::TestParamInfo<LinkCase>& info) { return info.param.name; }

// The combinations the program meets: USB on the serial port, direct TCP and the
// bridge over GPRS on a socket; the in-memory pair carries all three framings.
inline const LinkCase AllLinkCases[] = {
    {"MemoryUsb", LinkKind::Memory, sim::SimFraming::Xmodem},
    {"MemoryDirect", LinkKind::Memory, sim::SimFraming::XmodemEnciphered},
    {"MemoryBridge", LinkKind::Memory, sim::SimFraming::SingleFrame},
    {"PtyUsb", LinkKind::Pty, sim::SimFraming::Xmodem},
    {"TcpDirect", LinkKind::Tcp, sim::SimFraming::XmodemEnciphered},
    {"TcpBridge", LinkKind::Tcp, sim::SimFraming::SingleFrame},
};

// Short start and frame waits, so that failure paths end quickly; the answers the
// simulator must give in time keep the panel's waits.
inline TransferTimings QuickTimings() {
    TransferTimings t;
    t.startWaitMs = 60;
    t.frameWaitMs = 150;
    t.framePauseMs = 0;
    t.framePauseFastMs = 0;
    t.frameEndPauseMs = 0;
    return t;
}

// The panel's waits, without the bridge pauses that only pace a GPRS uplink.
inline TransferTimings NormalTimings() {
    TransferTimings t;
    t.framePauseMs = 0;
    t.framePauseFastMs = 0;
    t.frameEndPauseMs = 0;
    return t;
}

struct SimConnection {
    std::unique_ptr<sim::PanelSimulator> simulator;
    std::unique_ptr<ByteLink> link;
    LinkState state;
    LinkFlags flags;
    std::unique_ptr<TransferLayer> transfer;
    TcpByteLink* tcp = nullptr;
    SerialByteLink* serial = nullptr;
    QString portName;

    // Starts a simulator and opens the link; gtest assertions report failures. The panel
    // polls often so that tests run fast; a poll that lands after the program took the
    // one before is a stray byte the protocol answers by sending a block again, so tests
    // whose outcome depends on the exact block answers poll slowly.
    void open(const LinkCase& c, bool quick, sim::SimConfig config = sim::SimConfig(), int pollMs = 5) {
        close();
        config.framing = c.framing;
        config.pollIntervalMs = pollMs;
        simulator = std::make_unique<sim::PanelSimulator>(config);
        switch (c.kind) {
        case LinkKind::Memory: {
            auto pair = MemoryByteLink::createPair();
            simulator->startOn(std::move(pair.second));
            link = std::move(pair.first);
            break;
        }
        case LinkKind::Pty: {
            QString error;
            portName = simulator->startPty(&error);
            ASSERT_FALSE(portName.isEmpty()) << error.toStdString();
            auto s = std::make_unique<SerialByteLink>();
            ASSERT_TRUE(s->open(portName)) << s->errorString().toStdString();
            serial = s.get();
            link = std::move(s);
            break;
        }
        case LinkKind::Tcp: {
            QString error;
            const quint16 port = simulator->startTcp(0, &error);
            ASSERT_NE(port, 0) << error.toStdString();
            auto t = std::make_unique<TcpByteLink>();
            ASSERT_TRUE(t->connectTo(QStringLiteral("127.0.0.1"), port)) << t->errorString().toStdString();
            // Every socket read waits this long whatever the caller asks.
            t->setReadTimeout(quick ? 100 : TcpByteLink::DefaultReadTimeoutMs);
            tcp = t.get();
            link = std::move(t);
            break;
        }
        }
        flags.directLink = c.framing == sim::SimFraming::XmodemEnciphered;
        flags.bridgeLink = c.framing == sim::SimFraming::SingleFrame;
        state.linkAbort = false;
        transfer = std::make_unique<TransferLayer>(*link, state, flags, quick ? QuickTimings() : NormalTimings());
        transfer->SetTransferKey(simulator->transferKey().data());
    }

    void close() {
        transfer.reset();
        if (link) link->close();
        link.reset();
        if (simulator) simulator->stop();
        simulator.reset();
        tcp = nullptr;
        serial = nullptr;
    }

    ~SimConnection() { close(); }
};

} // namespace kyr::test
