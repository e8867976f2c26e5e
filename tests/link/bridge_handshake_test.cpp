// The TCP link object and its handshake against the simulated panel and bridge: the
// answer to the challenge, the cloud preamble, every reply word and every way the peer can
// fail, the session state, and the socket passed between threads.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QThread>

#include "image/cipher.h"
#include "link/tcp_bridge_client.h"
#include "support/network_rig.h"
#include "support/sim_links.h"

using namespace kyr;
using namespace kyr::test;
using kyr::sim::FrontFaults;
using kyr::sim::FrontKind;
using kyr::sim::FrontStage;

namespace {

// Sixteen characters, the full length of the identifier that the handshake sends.
const QByteArray PanelId = "SIMPANEL00000001";

TEST(BridgeAnswer, IsTheIdentifierEncipheredTwiceWithTheChallengeLeastSignificantByteFirst) {
    const auto id = Id16(PanelId);
    const uint64_t constant = 0x1122334455667788ULL;
    const uint64_t challenge = 0x0102030405060708ULL;
    // By hand: the second keys as byte arrays, least significant byte first.
    const uint8_t constantKey[8] = {0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
    const uint8_t challengeKey[8] = {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
    uint8_t first[16];
    std::memcpy(first, id.data(), 16);
    // In the first pass the identifier is both the data and the first key, with the constant as
    // the second key.
    ScrambleBufferWith(first, 16, id.data(), constantKey);
    uint8_t expected[16];
    std::memcpy(expected, first, 16);
    // The second pass uses the first result as data and as key. The cipher works in place, so the
    // data is a copy and the key stays unchanged while it runs.
    ScrambleBufferWith(expected, 16, first, challengeKey);

    const auto answer = BridgeAnswer(id.data(), constant, challenge);
    EXPECT_EQ(0, std::memcmp(answer.data(), expected, 16));
    // Nothing else enters it: the same inputs give the same answer every time.
    EXPECT_EQ(BridgeAnswer(id.data(), constant, challenge), answer);
    // A difference of one in either number must change the answer, which proves that both enter
    // it.
    EXPECT_NE(BridgeAnswer(id.data(), constant, challenge + 1), answer);
    EXPECT_NE(BridgeAnswer(id.data(), constant + 1, challenge), answer);
    EXPECT_NE(0, std::memcmp(answer.data(), id.data(), 16));
}

TEST(BridgeReplyName, GivesTheWordOfEveryCodeAndNothingForOthers) {
    const char* words[] = {"OK", "ALREADY_CONNECTED", "OTHER_PROBLEM", "CONNECTION_REFUSE", "LIMIT",
                           "DEVICE_NOT_FOUND", "ALREADY_REGISTERED", "NOT_REGISTERED", "OTHER_OPERATOR_BINDED",
                           "NOT_BINDED", "CONNECTION_TIMEOUT", "READ_TIMEOUT", "BAD_DEVICE_TYPE"};
    for (int code = 0; code <= 12; ++code) EXPECT_EQ(BridgeReplyName(code), QString::fromLatin1(words[code])) << code;
    // 100 and 101 are codes that a reply line can give, but they have no name here.
    for (int code : {-1, 13, 99, 100, 101}) EXPECT_TRUE(BridgeReplyName(code).isEmpty()) << code;
}

// A word that is not matched exactly gives 2, the code for other problems. This is not the reverse
// of BridgeReplyName: OTHER_OPERATOR_BINDED and ALREADY_CONNECTED have names there under 8 and 1,
// yet as reply lines they give 2.
TEST(BridgeReplyCodeOfLine, ComparesEveryWordExactly) {
    const std::pair<const char*, int> lines[] = {
        {"OK", 0},          {"LIMIT", 4},          {"DEVICE_NOT_FOUND", 5}, {"ALREADY_REGISTERED", 6},
        {"NOT_REGISTERED", 7}, {"NOT_BINDED", 9},  {"BAD_DEVICE_TYPE", 12}, {"BAD_TCP_KEY", 100},
        {"BAD_DEVICE_ID", 101}, {"OK ", 2},        {"ok", 2},               {"", 2},
        {" LIMIT", 2},      {"OTHER_OPERATOR_BINDED", 2}, {"ALREADY_CONNECTED", 2},
    };
    for (const auto& [line, code] : lines) EXPECT_EQ(BridgeReplyCodeOfLine(QByteArray(line)), code) << line;
}

// Joins a simulated front, panel or bridge, to a client on loopback. A test calls open first,
// since handshake reads the rig's port when it is called. Members are destroyed in reverse order,
// so the client goes before the rig it is connected to.
class Handshake : public ::testing::Test {
protected:
    void open(FrontKind kind) {
        rig.open(kind);
        // The flag must match the kind of front: it decides whether the client sends the cloud
        // preamble before the identifier.
        client.flags().directLink = kind == FrontKind::Panel;
        client.setTimeouts(2000, 2000);
    }
    int handshake() { return client.BridgeHandshake(QStringLiteral("127.0.0.1"), rig.port, id.data()); }

    NetworkRig rig;
    TCPBridgeClient client;
    std::array<uint8_t, 16> id = Id16(PanelId);
};

TEST_F(Handshake, DirectLinkSendsTheIdentifierFirstAndOpensASession) {
    open(FrontKind::Panel);
    EXPECT_FALSE(client.IsSessionOpen());
    ASSERT_EQ(handshake(), BridgeOk);
    // The visit record is read only after the front has counted the connection.
    ASSERT_TRUE(rig.front->waitForConnections(1, 5000));
    const sim::FrontVisit v = rig.front->visits().at(0);
    EXPECT_TRUE(v.preamble.isEmpty());
    EXPECT_EQ(v.panelId, PanelId);
    EXPECT_TRUE(v.answerRight);
    EXPECT_EQ(client.bridgeChallenge(), v.challenge);
    EXPECT_TRUE(client.IsSessionOpen());
    ASSERT_TRUE(client.currentServer().has_value());
    EXPECT_EQ(client.currentServer()->host, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(client.currentServer()->port, rig.port);

    // A session already open: nothing is sent.
    EXPECT_EQ(handshake(), BridgeAlreadyConnected);
    // The count stays at one, so the refusal comes from the client itself without a second
    // connection.
    EXPECT_EQ(rig.front->connectionCount(), 1);

    client.CloseSession();
    EXPECT_FALSE(client.IsSessionOpen());
    EXPECT_FALSE(client.currentServer().has_value());
}

TEST_F(Handshake, CloudSendsTheClientDigitsAndVersionBeforeTheIdentifier) {
    open(FrontKind::Bridge);
    ASSERT_EQ(handshake(), BridgeOk);
    const sim::FrontVisit v = rig.front->visits().at(0);
    // The digits run straight into the version "1.0" with no separator. On a direct link the
    // preamble is empty.
    EXPECT_EQ(v.preamble, QByteArray("00000000000000091.0"));
    EXPECT_EQ(v.panelId, PanelId);
    EXPECT_TRUE(v.answerRight);
}

TEST_F(Handshake, EveryReplyWordGivesItsCode) {
    open(FrontKind::Bridge);
    const std::pair<const char*, int> words[] = {
        {"LIMIT", BridgeLimit},
        {"DEVICE_NOT_FOUND", BridgeDeviceNotFound},
        {"ALREADY_REGISTERED", BridgeAlreadyRegistered},
        {"NOT_REGISTERED", BridgeNotRegistered},
        {"NOT_BINDED", BridgeNotBinded},
        {"BAD_DEVICE_TYPE", BridgeBadDeviceType},
        {"BAD_TCP_KEY", BridgeBadTcpKey},
        {"BAD_DEVICE_ID", BridgeBadDeviceId},
        {"OK ", BridgeOtherProblem},
        {"SOMETHING_NEW", BridgeOtherProblem},
        {"OK", BridgeOk},
    };
    for (const auto& [word, code] : words) {
        SCOPED_TRACE(word);
        FrontFaults f;
        f.replyWord = word;
        rig.front->setFaults(f);
        // Without closing, the handshake after a successful one would return
        // BridgeAlreadyConnected and never reach the front.
        client.CloseSession();
        EXPECT_EQ(handshake(), code);
        EXPECT_EQ(client.IsSessionOpen(), code == BridgeOk);
    }
}

TEST_F(Handshake, ALineFeedAloneEndsTheReplyAndACarriageReturnBeforeItIsDropped) {
    open(FrontKind::Panel);
    for (const char* end : {"\n", "\r\n"}) {
        FrontFaults f;
        f.lineEnd = end;
        rig.front->setFaults(f);
        client.CloseSession();
        EXPECT_EQ(handshake(), BridgeOk);
    }
    FrontFaults f;
    // One carriage return is left, so the line reads "OK" plus that character and matches no word.
    f.lineEnd = "\r\r\n";   // only the one before the line feed goes
    rig.front->setFaults(f);
    client.CloseSession();
    EXPECT_EQ(handshake(), BridgeOtherProblem);
}

TEST_F(Handshake, AWrongIdentifierIsRefusedByThePanelAndUnknownToTheBridge) {
    id = Id16("SIMPANEL00000002");
    open(FrontKind::Panel);
    EXPECT_EQ(handshake(), BridgeBadDeviceId);
    rig.open(FrontKind::Bridge);
    // The rig was reopened directly, not through the fixture's open, so the flag has to be
    // switched by hand.
    client.flags().directLink = false;
    client.CloseSession();
    EXPECT_EQ(handshake(), BridgeDeviceNotFound);
}

TEST_F(Handshake, SilenceIsAReadTimeoutAndADroppedSocketARefusal) {
    open(FrontKind::Panel);
    // Three of the cases wait the read time-out out; a front that answers does so on
    // loopback well within it.
    client.setTimeouts(2000, 400);
    // The same three points of the handshake are tried twice. A peer that stays silent costs the
    // whole read time-out, while one that closes the socket is noticed as a refusal.
    const struct {
        FrontStage silent, drop;
        int code;
    } cases[] = {
        {FrontStage::OnConnect, FrontStage::Never, BridgeReadTimeout},
        {FrontStage::AfterIdentifier, FrontStage::Never, BridgeReadTimeout},
        {FrontStage::AfterAnswer, FrontStage::Never, BridgeReadTimeout},
        {FrontStage::Never, FrontStage::OnConnect, BridgeConnectionRefuse},
        {FrontStage::Never, FrontStage::AfterIdentifier, BridgeConnectionRefuse},
        {FrontStage::Never, FrontStage::AfterAnswer, BridgeConnectionRefuse},
    };
    int visits = 0;
    for (const auto& c : cases) {
        // Tens digit for the silent stage, units for the drop, so a failure names its row.
        SCOPED_TRACE(int(c.silent) * 10 + int(c.drop));
        FrontFaults f;
        f.silentAt = c.silent;
        f.dropAt = c.drop;
        rig.front->setFaults(f);
        EXPECT_EQ(handshake(), c.code);
        EXPECT_FALSE(client.IsSessionOpen());
        client.CloseSession();   // the silent front reads until the socket closes
        // Each case makes one connection; the next case's faults are set only after this one has
        // been counted.
        ASSERT_TRUE(rig.front->waitForConnections(++visits, 5000));
    }
}

TEST_F(Handshake, NobodyListeningIsAConnectionTimeout) {
    client.flags().directLink = true;
    client.setTimeouts(500, 500);
    // No front is opened here. A failed connect gives the time-out code; BridgeConnectionRefuse
    // stands for a socket lost after connecting.
    EXPECT_EQ(client.BridgeHandshake(QStringLiteral("127.0.0.1"), ClosedTcpPort(), id.data()), BridgeConnectionTimeout);
    EXPECT_FALSE(client.IsSessionOpen());
}

TEST_F(Handshake, AnEndlessReplyLineIsCutAndMatchesNoWord) {
    open(FrontKind::Panel);
    FrontFaults f;
    f.replyWord = QByteArray(1000, 'A');
    rig.front->setFaults(f);
    EXPECT_EQ(handshake(), BridgeOtherProblem);
}

TEST_F(Handshake, InterruptEndsAWaitingReadAtOnce) {
    open(FrontKind::Panel);
    // The read time-out of 20 seconds is far above the 5 seconds allowed below, so only Interrupt
    // can end the read in time.
    client.setTimeouts(2000, 20000);
    FrontFaults f;
    f.silentAt = FrontStage::AfterIdentifier;
    rig.front->setFaults(f);
    std::atomic<int> code{-1};
    std::unique_ptr<QThread> worker(QThread::create([&] { code = handshake(); }));
    const auto start = std::chrono::steady_clock::now();
    worker->start();
    // Interrupt has nothing to end before the socket is connected: repeat until it ends.
    while (!worker->wait(QDeadlineTimer(20))) {
        client.Interrupt();
        ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    }
    // An interrupted read is reported like a dropped socket, not like a read time-out.
    EXPECT_EQ(code, BridgeConnectionRefuse);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    client.CloseSession();
}

TEST_F(Handshake, TheSocketPassesFromTheConnectingThreadToTheNextUser) {
    open(FrontKind::Panel);
    std::atomic<int> code{-1};
    std::unique_ptr<QThread> connecting(QThread::create([&] {
        code = handshake();
        // Qt lets an object be moved away only by the thread it lives in, so the connecting thread
        // must let go of the socket before it ends.
        client.ReleaseFromThisThread();
    }));
    connecting->start();
    ASSERT_TRUE(connecting->wait(QDeadlineTimer(10000)));
    ASSERT_EQ(code, BridgeOk);
    ASSERT_NE(client.link().socket(), nullptr);
    // A null thread means that the socket belongs to no thread, the one state in which another
    // thread may take it over.
    EXPECT_EQ(client.link().socket()->thread(), nullptr);

    // The next user: the panel protocol over the same socket, from another thread.
    std::vector<uint8_t> reply;
    std::atomic<bool> said{false};
    std::unique_ptr<QThread> user(QThread::create([&] {
        // Holds the socket for this thread until the end of the scope; afterwards it belongs to no
        // thread again, which the check after the wait confirms.
        TCPBridgeClient::Tenancy tenancy(client);
        LinkState state;
        TransferLayer transfer(client.link(), state, client.flags(), NormalTimings());
        // The panel protocol needs the simulated panel's own transfer key before the first
        // exchange.
        transfer.SetTransferKey(rig.panel->transferKey().data());
        said = HelloAndFlags(transfer, client.flags(), state, reply);
    }));
    user->start();
    ASSERT_TRUE(user->wait(QDeadlineTimer(20000)));
    EXPECT_TRUE(said);
    // The identifier fills the sixteen bytes from offset 6, so the reply needs at least 22 before
    // it may be read.
    ASSERT_GE(reply.size(), 22u);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(reply.data()) + 6, 16), PanelId);
    EXPECT_EQ(client.link().socket()->thread(), nullptr);
    EXPECT_TRUE(client.IsSessionOpen());
    client.CloseSession();
    EXPECT_EQ(client.link().socket(), nullptr);
}

TEST_F(Handshake, ClosingFromAnotherThreadWhileTheSocketIsInUseEndsItsUse) {
    open(FrontKind::Panel);
    ASSERT_EQ(handshake(), BridgeOk);
    // The handshake ran on this thread; unless it lets go, the user thread could not take the
    // socket.
    client.ReleaseFromThisThread();
    std::atomic<bool> started{false};
    std::atomic<int> read{0};
    std::unique_ptr<QThread> user(QThread::create([&] {
        TCPBridgeClient::Tenancy tenancy(client);
        client.link().setReadTimeout(20000);
        // Set only once the tenancy is held, so the close below is sure to meet a socket in use.
        started = true;
        // The panel only polls; wait for a byte that never comes.
        client.link().purgeInput();
        for (;;) {
            const int b = client.link().readByte(20000);
            // The panel's polls, the byte 'C', are skipped. Any other byte or a negative result
            // ends the loop and is kept for the check.
            if (b < 0 || b != 'C') {
                read = b;
                break;
            }
        }
    }));
    const auto start = std::chrono::steady_clock::now();
    user->start();
    // No event processing here: the socket is the user thread's now.
    for (const QDeadlineTimer limit(10000); !started && !limit.hasExpired();) QThread::msleep(1);
    ASSERT_TRUE(started);
    client.CloseSession();
    ASSERT_TRUE(user->wait(QDeadlineTimer(10000)));
    // The close ends the pending read with -1, long before its 20 seconds are over.
    EXPECT_EQ(read, -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(client.IsSessionOpen());
    // Once its user has let go, the socket can be closed and a new session opened.
    client.CloseSession();
    EXPECT_EQ(handshake(), BridgeOk);
    client.CloseSession();
}

} // namespace
