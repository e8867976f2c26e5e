// The three byte links on their own: exclusive serial open, a vanished or hung-up port,
// a closed TCP peer, and the fixed socket read time-out.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <QDeadlineTimer>
#include <QTcpServer>
#include <QThread>
#include <QTcpSocket>

#include "link/memory_byte_link.h"
#include "link/serial_byte_link.h"
#include "link/tcp_byte_link.h"
#include "protocol/transfer.h"
#include "sim/panel_simulator.h"
#include "sim/sim_client.h"
#include "support/sim_links.h"

using namespace kyr;
using namespace std::chrono;

namespace {

// One pair covers the whole contract: bytes cross in both directions, a purge drops what is
// unread, and closing one end is seen by the other as a vanished peer.
TEST(MemoryByteLink, CarriesBytesBothWaysAndEndsForBoth) {
    auto [a, b] = MemoryByteLink::createPair();
    // 0 and 0xFF are the values a reader could confuse with "nothing" or with the -1 that means no
    // byte. They have to come back as 0 and 255.
    const uint8_t data[3] = {0, 0xFF, 0x1A};
    ASSERT_TRUE(a->write(data, 3));
    EXPECT_EQ(b->readByte(100), 0);
    EXPECT_EQ(b->readByte(100), 0xFF);
    // Two of the three bytes have been read, so 0x1A is still queued. The purge drops it, and the
    // read with no wait then finds nothing.
    b->purgeInput();
    EXPECT_EQ(b->readByte(0), -1);
    EXPECT_TRUE(b->writeByte(7));
    EXPECT_EQ(a->readByte(100), 7);
    // The count covers only what this end wrote: three bytes, without the 7 that came from the
    // other side.
    EXPECT_EQ(a->bytesWritten(), 3);
    a->close();
    EXPECT_TRUE(b->isGone());
    EXPECT_FALSE(b->writeByte(1));
    EXPECT_EQ(b->readByte(1000), -1);
}

TEST(SerialByteLink, OpensThePortExclusively) {
    sim::PanelSimulator simulator;
    QString error;
    const QString port = simulator.startPty(&error);
    ASSERT_FALSE(port.isEmpty()) << error.toStdString();
    SerialByteLink first, second;
    ASSERT_TRUE(first.open(port)) << first.errorString().toStdString();
    EXPECT_FALSE(second.open(port));
    EXPECT_TRUE(second.isGone());
    EXPECT_FALSE(second.errorString().isEmpty());
    // The first one is untouched by the refused second open.
    EXPECT_EQ(first.readByte(2000), 'C');
}

TEST(SerialByteLink, MissingPortFailsWithAText) {
    SerialByteLink link;
    EXPECT_FALSE(link.open(QStringLiteral("/dev/kyr-no-such-port")));
    EXPECT_TRUE(link.isGone());
    EXPECT_TRUE(link.errorString().contains(QLatin1String("kyr-no-such-port")));
    EXPECT_EQ(link.readByte(10), -1);
    EXPECT_FALSE(link.writeByte(1));
}

// The test tells a hang-up from a plain time-out by the clock: the read may wait 20 s, but has to
// return -1 in under 10 s.
TEST(SerialByteLink, APortThatVanishesEndsAWaitAtOnceAndIsClosed) {
    auto simulator = std::make_unique<sim::PanelSimulator>();
    const QString port = simulator->startPty();
    ASSERT_FALSE(port.isEmpty());
    SerialByteLink link;
    ASSERT_TRUE(link.open(port));
    // One byte received first proves that the link was really working before the terminal is taken
    // away.
    ASSERT_EQ(link.readByte(2000), 'C');
    // Pulling the cable: the panel's end of the terminal goes away.
    simulator.reset();
    // Drops whatever the simulator had sent before it went. Otherwise the read below could return
    // a left-over byte instead of meeting the dead port.
    link.purgeInput();
    const auto start = steady_clock::now();
    EXPECT_EQ(link.readByte(20000), -1);
    EXPECT_LT(steady_clock::now() - start, seconds(10));
    EXPECT_TRUE(link.isGone());
    EXPECT_FALSE(link.isOpen());   // closed, so it cannot keep reporting errors
    EXPECT_EQ(link.readByte(20000), -1);
    EXPECT_FALSE(link.flush());
}

TEST(SerialByteLink, ADroppedLinkSetsLinkAbortInTheMiddleOfATransfer) {
    test::SimConnection c;
    c.open({"PtyUsb", test::LinkKind::Pty, sim::SimFraming::Xmodem}, false);
    ASSERT_TRUE(c.serial);
    // The handler answers code 0xE1 with 8000 bytes, so that the cut comes well inside one block
    // and not between two exchanges.
    c.simulator->setHandler(0xE1, [](sim::PanelSession& s, const std::vector<uint8_t>&) {
        s.send(std::vector<uint8_t>(8000, 0x55));
    });
    sim::SimFaults f;
    // The limit counts from the simulator's first byte, so what it has sent so far is added. With
    // 40 bytes already out, the limit is 3040.
    f.dropAfterBytes = c.simulator->bytesSent() + 3000;
    c.simulator->setFaults(f);
    const uint8_t ask = 0xE1;
    ASSERT_GT(c.transfer->SendBlock(&ask, 1), 0);
    std::vector<uint8_t> room(8000);
    const auto start = steady_clock::now();
    // The block asks for all 8000 bytes, so the part that arrives before the cut cannot complete
    // it. The layer has to return -1 and also raise linkAbort, which tells a lost link from a
    // failed block.
    EXPECT_EQ(c.transfer->ReceiveBlock(room.data(), 8000), -1);
    EXPECT_LT(steady_clock::now() - start, seconds(5));
    EXPECT_TRUE(c.state.linkAbort);
    EXPECT_TRUE(c.serial->isGone());
    EXPECT_FALSE(c.serial->isOpen());
}

TEST(TcpByteLink, RefusedConnectionFails) {
    // Listening and closing again yields a port number the system has just handed out and on which
    // this server no longer accepts, so the connection is refused rather than left waiting.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const quint16 port = server.serverPort();
    server.close();
    TcpByteLink link;
    EXPECT_FALSE(link.connectTo(QStringLiteral("127.0.0.1"), port, 2000));
    EXPECT_TRUE(link.isGone());
    EXPECT_FALSE(link.errorString().isEmpty());
}

TEST(TcpByteLink, EveryReadWaitsTheSocketTimeOutWhateverTheCallerAsks) {
    sim::SimConfig config;
    config.framing = sim::SimFraming::XmodemEnciphered;
    sim::PanelSimulator simulator(config);
    sim::SimFaults silent;
    // Set before the simulator starts listening, so that no byte of its own can end the read early
    // and spoil the timing.
    silent.silent = true;
    simulator.setFaults(silent);
    const quint16 port = simulator.startTcp();
    ASSERT_NE(port, 0);
    TcpByteLink link;
    ASSERT_TRUE(link.connectTo(QStringLiteral("127.0.0.1"), port));
    // The default is checked before the next line replaces it with 300 ms, which keeps the test
    // short.
    EXPECT_EQ(link.readTimeout(), TcpByteLink::DefaultReadTimeoutMs);
    link.setReadTimeout(300);
    const auto start = steady_clock::now();
    // The argument asks for no wait at all, yet the read lasts the 300 ms set on the link. Callers
    // cannot shorten a TCP read through readByte().
    EXPECT_EQ(link.readByte(0), -1);
    EXPECT_GE(steady_clock::now() - start, milliseconds(300));
    // A time-out only means that nothing came. The link stays usable, unlike after a closed peer.
    EXPECT_FALSE(link.isGone());
}

TEST(TcpByteLink, APeerThatClosesIsGoneAfterItsLastBytes) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    TcpByteLink link;
    ASSERT_TRUE(link.connectTo(QStringLiteral("127.0.0.1"), server.serverPort()));
    // No event loop runs here, so the server has to be driven by hand to accept. The client's
    // connect could already succeed, because the system completes the handshake for a listening
    // socket.
    ASSERT_TRUE(server.waitForNewConnection(5000));
    QTcpSocket* peer = server.nextPendingConnection();
    ASSERT_TRUE(peer);
    peer->write("AB", 2);
    peer->waitForBytesWritten(2000);
    // The peer closes while both bytes may still be unread. They have to be delivered first, and
    // only the third read reports the end; a link that gave up on the close itself would lose the
    // tail of an answer.
    peer->disconnectFromHost();
    EXPECT_EQ(link.readByte(2000), 'A');
    EXPECT_EQ(link.readByte(2000), 'B');
    EXPECT_EQ(link.readByte(2000), -1);
    EXPECT_TRUE(link.isGone());
}

TEST(TcpByteLink, TransferOverAClosedPeerStopsWithLinkAbort) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    TcpByteLink link;
    ASSERT_TRUE(link.connectTo(QStringLiteral("127.0.0.1"), server.serverPort()));
    ASSERT_TRUE(server.waitForNewConnection(5000));
    // Destroying the accepted socket closes the connection, so the peer is gone before the
    // transfer layer asks for its first byte.
    delete server.nextPendingConnection();
    LinkState state;
    LinkFlags flags;
    flags.directLink = true;
    TransferLayer transfer(link, state, flags);
    const auto start = steady_clock::now();
    std::vector<uint8_t> room(64);
    EXPECT_EQ(transfer.ReceiveBlock(room.data(), 64), -1);
    EXPECT_TRUE(state.linkAbort);
    // Not sixteen socket waits of 4 s: the closed peer ends it at once.
    EXPECT_LT(steady_clock::now() - start, seconds(10));
}

} // namespace

namespace {

// The communication thread owns its link: a worker thread without an event loop must be
// able to open it and run whole exchanges on it.
TEST(ByteLinksInAWorkerThread, SerialAndTcpLinksNeedNoEventLoop) {
    for (const auto kind : {test::LinkKind::Pty, test::LinkKind::Tcp}) {
        SCOPED_TRACE(int(kind));
        sim::SimConfig config;
        config.framing = kind == test::LinkKind::Pty ? sim::SimFraming::Xmodem : sim::SimFraming::XmodemEnciphered;
        config.pollIntervalMs = 5;
        sim::PanelSimulator simulator(config);
        const QString port = kind == test::LinkKind::Pty ? simulator.startPty() : QString();
        const quint16 tcpPort = kind == test::LinkKind::Tcp ? simulator.startTcp() : 0;
        std::vector<uint8_t> reply;
        ImageBytes image{};
        // Starts as a failure, as hello does. If the worker cannot open its link it returns early,
        // and the checks after the wait then fail instead of passing on untouched values.
        sim::Exchange read = sim::Exchange::SendFailed;
        bool hello = false;
        // The worker writes hello, read, reply and image through references. The test looks at
        // them only after wait(), so no lock is needed.
        QThread* worker = QThread::create([&] {
            // Created inside the worker, because Qt's device objects belong to the thread that
            // makes them. It is declared before the transfer layer, which refers to it, and so is
            // destroyed after it.
            std::unique_ptr<ByteLink> link;
            if (kind == test::LinkKind::Pty) {
                auto s = std::make_unique<SerialByteLink>();
                if (!s->open(port)) return;
                link = std::move(s);
            } else {
                auto t = std::make_unique<TcpByteLink>();
                if (!t->connectTo(QStringLiteral("127.0.0.1"), tcpPort)) return;
                link = std::move(t);
            }
            LinkState state;
            LinkFlags flags;
            flags.directLink = kind == test::LinkKind::Tcp;
            TransferLayer transfer(*link, state, flags);
            // Both kinds get the key, though only the TCP case is set up with enciphered framing.
            transfer.SetTransferKey(simulator.transferKey().data());
            hello = sim::Hello(transfer, reply);
            read = sim::ReadSettings(transfer, "123456", true, image);
        });
        worker->start();
        EXPECT_TRUE(worker->wait(QDeadlineTimer(60000)));
        delete worker;
        EXPECT_TRUE(hello);
        EXPECT_EQ(read, sim::Exchange::Ok);
        EXPECT_TRUE(image == simulator.image());
    }
}

} // namespace
