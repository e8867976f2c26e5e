#pragma once
// The one TCP link object of the program (`bridgeClient`): the socket of a network
// connection, straight to the panel on the local network (LAN) or to the cloud bridge
// that relays to a registered panel, with the two link flags the transfer layer reads,
// the target host and the server of the open session.
//
// BridgeHandshake opens and authenticates the socket:
//   cloud only:  16 ASCII digits "0000000000000009" and "1.0"
//   both:        the 16-character panel identifier
//   peer:        an 8-byte challenge (the 64-bit value, least significant byte first)
//   both:        the 16-byte BridgeAnswer
//   peer:        a reply line: "OK" or a refusal word
// After "OK" the socket carries the panel protocol (the transfer layer over link()).
//
// Threads: the socket is used by one thread at a time, its tenant. The thread that runs
// BridgeHandshake becomes the tenant; a thread that hands the socket on calls
// ReleaseFromThisThread() first, and the next one AdoptInThisThread() (or holds a
// Tenancy for its run). The communication thread must release the socket before it asks
// the window thread to close the connection and when its run ends. IsSessionOpen and
// Interrupt may be called from any thread; CloseSession too (a socket still held by a
// running thread is shut down, so that its user fails at once, and freed later).
// Close a session with CloseSession, never with link().close().
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

#include <QByteArray>
#include <QString>

#include "link/tcp_byte_link.h"
#include "protocol/link_state.h"

class QThread;

namespace kyr {

// Results of BridgeHandshake.
enum BridgeReplyCode : int {
    BridgeOk = 0,
    BridgeAlreadyConnected = 1,   // a session was open already; nothing was sent
    BridgeOtherProblem = 2,       // any other reply line, or a failure of no other kind
    BridgeConnectionRefuse = 3,   // the peer closed the connection
    BridgeLimit = 4,
    BridgeDeviceNotFound = 5,
    BridgeAlreadyRegistered = 6,
    BridgeNotRegistered = 7,
    BridgeOtherOperatorBinded = 8,   // never produced by the handshake
    BridgeNotBinded = 9,
    BridgeConnectionTimeout = 10,    // connecting failed
    BridgeReadTimeout = 11,
    BridgeBadDeviceType = 12,
    BridgeBadTcpKey = 100,
    BridgeBadDeviceId = 101,
};

// The word of a code (codes 0 to 12); the empty text for every other code.
QString BridgeReplyName(int code);
// The code of a reply line, compared exactly ("OK " is not "OK").
int BridgeReplyCodeOfLine(const QByteArray& line);

// The 16 bytes the program answers a challenge with: the identifier enciphered with
// itself as key text and the handshake constant as second key, then enciphered again
// with that result as key text and the challenge as second key.
std::array<uint8_t, 16> BridgeAnswer(const uint8_t panelId[16], uint64_t handshakeConstant, uint64_t challenge);

// What the cloud bridge gets before the identifier.
inline constexpr char BridgeClientDigits[] = "0000000000000009";
inline constexpr char BridgeProtocolVersion[] = "1.0";

struct BridgeServer {
    QString host;
    int32_t port = 0;
};

class TCPBridgeClient {
public:
    static constexpr int HandshakeTimeoutMs = 4000;   // connect, and every read after it
    static constexpr int MaxReplyLine = 256;

    TCPBridgeClient();
    ~TCPBridgeClient();
    TCPBridgeClient(const TCPBridgeClient&) = delete;
    TCPBridgeClient& operator=(const TCPBridgeClient&) = delete;

    // Opens and authenticates a session; see the top of this file. The socket stays
    // connected after every result but a failed connect; closing it is the caller's
    // business. The cloud preamble goes out when directLink is clear.
    int BridgeHandshake(const QString& host, quint16 port, const uint8_t panelId[16]);
    // Ends the session; never fails.
    void CloseSession();
    // A session is open and its socket is still connected.
    bool IsSessionOpen() const;
    // Raw bytes, flushed at once; true when data is null (nothing to send).
    bool SendBytes(const uint8_t* data, int n);

    enum class ReadResult { Line, TimedOut, Closed };
    // One line ended by a line feed; a carriage return before it is dropped. At most
    // MaxReplyLine bytes are taken: a longer line comes back cut (no word matches it).
    // The whole line must come within the read time-out.
    ReadResult ReadBridgeLine(QByteArray& line);

    // Ends a blocking read of the tenant at once (the close sequence uses it on a
    // handshake still under way). Any thread.
    void Interrupt();

    // The socket as a byte link for the transfer layer, and its framing flags.
    TcpByteLink& link() { return link_; }
    LinkFlags& flags() { return flags_; }
    const LinkFlags& flags() const { return flags_; }

    uint64_t bridgeChallenge() const { return bridgeChallenge_.load(); }
    QString targetHost() const;
    void setTargetHost(const QString& host);
    std::optional<BridgeServer> currentServer() const;

    // Tests shorten these.
    void setTimeouts(int connectMs, int readMs);

    // Moving the socket between threads (see the top of this file).
    void AdoptInThisThread();
    void ReleaseFromThisThread();
    class Tenancy {
    public:
        explicit Tenancy(TCPBridgeClient& client) : client_(client) { client_.AdoptInThisThread(); }
        ~Tenancy() { client_.ReleaseFromThisThread(); }
        Tenancy(const Tenancy&) = delete;
        Tenancy& operator=(const Tenancy&) = delete;

    private:
        TCPBridgeClient& client_;
    };

private:
    // The result code of a failed read or write.
    int failureCode() const;
    bool readExactly(uint8_t* out, int n, int& failure);
    void closeShadowLocked();

    TcpByteLink link_;
    LinkFlags flags_;
    std::atomic<uint64_t> bridgeChallenge_{0};
    int connectTimeoutMs_ = HandshakeTimeoutMs;
    int readTimeoutMs_ = HandshakeTimeoutMs;

    mutable std::mutex mutex_;   // guards what follows
    QString targetHost_;
    std::optional<BridgeServer> currentServer_;
    QThread* tenant_ = nullptr;
    // A second descriptor of the connected socket: shutting it down ends the tenant's
    // blocking calls without touching the socket object, and being ours alone it can
    // never name another file by then.
    int shadowFd_ = -1;
};

} // namespace kyr
