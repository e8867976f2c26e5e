// The discovery's probe socket: connection, reads with their time-out, a peer that
// closes, and what it refuses.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "link/probe_socket.h"
#include "link/reply_line.h"
#include "support/network_rig.h"

using namespace kyr;

namespace {

// A listening loopback socket on a free port; connections wait in its backlog.
struct ProbeListener {
    int fd = -1;
    quint16 port = 0;
    ProbeListener() {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 4) != 0 ||
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &length) != 0)
            return;
        port = ntohs(a.sin_port);
    }
    ~ProbeListener() {
        if (fd >= 0) ::close(fd);
    }
    int accept() const { return ::accept(fd, nullptr, nullptr); }
};

} // namespace

TEST(ProbeSocket, ExchangesALineAndSeesThePeerClose) {
    ProbeListener listener;
    ASSERT_NE(listener.port, 0);
    ProbeSocket probe;
    EXPECT_TRUE(probe.isGone());
    ASSERT_TRUE(probe.connectTo(QStringLiteral("127.0.0.1"), listener.port, 2000)) << probe.errorString().toStdString();
    const int peer = listener.accept();
    ASSERT_GE(peer, 0);

    // Nothing came: a time-out leaves the link standing.
    probe.setReadTimeout(30);
    EXPECT_EQ(probe.readByte(5000), -1);
    EXPECT_FALSE(probe.isGone());

    const uint8_t word[] = {'K', 'y', 'r', '\r', '\n'};
    ASSERT_TRUE(probe.sendNow(word, sizeof word));
    char got[sizeof word] = {};
    ASSERT_EQ(::recv(peer, got, sizeof got, MSG_WAITALL), ssize_t(sizeof got));
    EXPECT_EQ(QByteArray(got, sizeof got), QByteArray("Kyr\r\n"));

    const char answer[] = "IP:10.1.2.3\r\nrest";
    ASSERT_EQ(::send(peer, answer, sizeof answer - 1, 0), ssize_t(sizeof answer - 1));
    probe.setReadTimeout(10000);
    QByteArray line;
    EXPECT_EQ(ReadReplyLine(probe, 10000, 256, line), ReplyLineEnd::Line);
    EXPECT_EQ(line, QByteArray("IP:10.1.2.3"));

    // Bytes that came before the peer closed are read first, then the link is gone.
    ::close(peer);
    EXPECT_EQ(ReadReplyLine(probe, 10000, 256, line), ReplyLineEnd::Closed);
    EXPECT_EQ(line, QByteArray("rest"));
    EXPECT_TRUE(probe.isGone());
    EXPECT_FALSE(probe.sendNow(word, sizeof word));
}

TEST(ProbeSocket, PurgeDropsWhatWaits) {
    ProbeListener listener;
    ASSERT_NE(listener.port, 0);
    ProbeSocket probe;
    ASSERT_TRUE(probe.connectTo(QStringLiteral("127.0.0.1"), listener.port, 2000));
    const int peer = listener.accept();
    ASSERT_GE(peer, 0);
    ASSERT_EQ(::send(peer, "old", 3, 0), 3);
    probe.setReadTimeout(10000);
    ASSERT_EQ(probe.readByte(0), 'o');   // the rest of the chunk now waits in the socket object
    probe.purgeInput();
    ASSERT_EQ(::send(peer, "N", 1, 0), 1);
    EXPECT_EQ(probe.readByte(0), 'N');
    ::close(peer);
}

TEST(ProbeSocket, RefusesNamesAndClosedPorts) {
    EXPECT_TRUE(ProbeSocket::IsDottedIpv4(QStringLiteral("192.168.1.20")));
    for (const char* bad : {"", "localhost", "1.2.3", "1.2.3.256", "::1", "1.2.3.4 "})
        EXPECT_FALSE(ProbeSocket::IsDottedIpv4(QString::fromLatin1(bad))) << bad;

    ProbeSocket probe;
    EXPECT_FALSE(probe.connectTo(QStringLiteral("localhost"), 7000, 50));
    EXPECT_TRUE(probe.isGone());

    quint16 closed = 0;
    {
        ProbeListener gone;
        closed = gone.port;
    }
    ASSERT_NE(closed, 0);
    EXPECT_FALSE(probe.connectTo(QStringLiteral("127.0.0.1"), closed, 2000));
    EXPECT_TRUE(probe.isGone());
    EXPECT_FALSE(probe.errorString().isEmpty());
    EXPECT_EQ(probe.readByte(0), -1);
}

TEST(ProbeSocket, ASocketWhoseConnectionDidNotComeServesTheNextAddress) {
    // A scan tries address after address: one socket for all the attempts that got no
    // connection, as many as get one.
    quint16 closed = 0;
    {
        ProbeListener gone;
        closed = gone.port;
    }
    ASSERT_NE(closed, 0);
    test::SilentTcpListener silent;
    ASSERT_NE(silent.port(), 0);
    ProbeListener open;
    ASSERT_NE(open.port, 0);

    ProbeSocket probe;
    EXPECT_FALSE(probe.connectTo(QStringLiteral("127.0.0.1"), closed, 2000));
    EXPECT_TRUE(probe.errorString().startsWith(QStringLiteral("connect 127.0.0.1:%1: ").arg(closed)))
        << probe.errorString().toStdString();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(probe.connectTo(QStringLiteral("127.0.0.1"), silent.port(), 50));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
    EXPECT_TRUE(probe.isGone());
    EXPECT_TRUE(probe.errorString().startsWith(QStringLiteral("connect 127.0.0.1:%1: ").arg(silent.port())))
        << probe.errorString().toStdString();
    EXPECT_FALSE(probe.connectTo(QStringLiteral("127.0.0.1"), closed, 2000));
    EXPECT_EQ(probe.socketsMade(), 1);

    // The same socket, after two failed attempts, still connects and carries a line.
    ASSERT_TRUE(probe.connectTo(QStringLiteral("127.0.0.1"), open.port, 2000)) << probe.errorString().toStdString();
    EXPECT_TRUE(probe.errorString().isEmpty());
    EXPECT_EQ(probe.socketsMade(), 1);
    const int peer = open.accept();
    ASSERT_GE(peer, 0);
    const uint8_t word[] = {'K', 'y', 'r', '\r', '\n'};
    ASSERT_TRUE(probe.sendNow(word, sizeof word));
    char got[sizeof word] = {};
    ASSERT_EQ(::recv(peer, got, sizeof got, MSG_WAITALL), ssize_t(sizeof got));
    ASSERT_EQ(::send(peer, "IP:1\r\n", 6, 0), 6);
    probe.setReadTimeout(10000);
    QByteArray line;
    EXPECT_EQ(ReadReplyLine(probe, 10000, 256, line), ReplyLineEnd::Line);
    EXPECT_EQ(line, QByteArray("IP:1"));

    // A connection that came ends as usual: the peer sees the end of the stream, and the
    // socket is not used again.
    probe.close();
    EXPECT_EQ(probe.errorString(), QStringLiteral("closed"));
    EXPECT_EQ(::recv(peer, got, sizeof got, 0), 0);
    ::close(peer);
    EXPECT_FALSE(probe.connectTo(QStringLiteral("127.0.0.1"), closed, 2000));
    EXPECT_EQ(probe.socketsMade(), 2);
    probe.release();
    EXPECT_FALSE(probe.connectTo(QStringLiteral("127.0.0.1"), closed, 2000));
    EXPECT_EQ(probe.socketsMade(), 3);
}
