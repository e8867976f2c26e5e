/*
 * Holds the one TCP link to a panel or bridge and performs the handshake that opens a session on
 * it. The socket object belongs to one thread at a time: ReleaseFromThisThread() lets go of it and
 * AdoptInThisThread() takes it up in the next. Other threads reach the connection only through
 * shadowFd_, a duplicate descriptor that can be shut down without touching the socket object.
 * mutex_ guards the session record, the target host, the holder and that descriptor, and is not
 * held during the handshake's network waits.
 */
#include "link/tcp_bridge_client.h"

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTcpSocket>
#include <QThread>

#include "image/cipher.h"
#include "link/reply_line.h"

namespace kyr {

namespace {

struct ReplyWord {
    const char* word;
    int code;
};
// In the order the reply line is compared.
constexpr ReplyWord RefusalWords[] = {
    {"LIMIT", BridgeLimit},
    {"DEVICE_NOT_FOUND", BridgeDeviceNotFound},
    {"ALREADY_REGISTERED", BridgeAlreadyRegistered},
    {"NOT_REGISTERED", BridgeNotRegistered},
    {"NOT_BINDED", BridgeNotBinded},
    {"BAD_DEVICE_TYPE", BridgeBadDeviceType},
    {"BAD_TCP_KEY", BridgeBadTcpKey},
    {"BAD_DEVICE_ID", BridgeBadDeviceId},
};

} // namespace

QString BridgeReplyName(int code) {
    static const char* const names[] = {"OK",
                                        "ALREADY_CONNECTED",
                                        "OTHER_PROBLEM",
                                        "CONNECTION_REFUSE",
                                        "LIMIT",
                                        "DEVICE_NOT_FOUND",
                                        "ALREADY_REGISTERED",
                                        "NOT_REGISTERED",
                                        "OTHER_OPERATOR_BINDED",
                                        "NOT_BINDED",
                                        "CONNECTION_TIMEOUT",
                                        "READ_TIMEOUT",
                                        "BAD_DEVICE_TYPE"};
    // The code is the index into the table, so the order of the names matters. Codes outside 0 to
    // 12 give an empty string.
    if (code < 0 || code > 12) return {};
    return QString::fromLatin1(names[code]);
}

// The whole line must match exactly, case included; "OK" with a trailing space already counts as
// another problem.
int BridgeReplyCodeOfLine(const QByteArray& line) {
    if (line == "OK") return BridgeOk;
    for (const ReplyWord& w : RefusalWords)
        if (line == w.word) return w.code;
    return BridgeOtherProblem;
}

// The challenge enters only in the last pass, so the first result depends on the identifier and
// the constant alone.
std::array<uint8_t, 16> BridgeAnswer(const uint8_t panelId[16], uint64_t handshakeConstant, uint64_t challenge) {
    std::array<uint8_t, 16> first{};
    std::memcpy(first.data(), panelId, 16);
    ScrambleBufferKeyed(first.data(), 16, panelId, handshakeConstant);
    // The second pass starts again from the identifier, enciphered the same way (so equal
    // to the first result), and takes that first result as its key text.
    std::array<uint8_t, 16> answer{};
    std::memcpy(answer.data(), panelId, 16);
    ScrambleBufferKeyed(answer.data(), 16, panelId, handshakeConstant);
    ScrambleBufferKeyed(answer.data(), 16, first.data(), challenge);
    return answer;
}

TCPBridgeClient::TCPBridgeClient() = default;

TCPBridgeClient::~TCPBridgeClient() {
    std::lock_guard lock(mutex_);
    closeShadowLocked();
    currentServer_.reset();
}

void TCPBridgeClient::setTimeouts(int connectMs, int readMs) {
    connectTimeoutMs_ = connectMs;
    readTimeoutMs_ = readMs;
}

QString TCPBridgeClient::targetHost() const {
    std::lock_guard lock(mutex_);
    return targetHost_;
}

void TCPBridgeClient::setTargetHost(const QString& host) {
    std::lock_guard lock(mutex_);
    targetHost_ = host;
}

std::optional<BridgeServer> TCPBridgeClient::currentServer() const {
    std::lock_guard lock(mutex_);
    return currentServer_;
}

bool TCPBridgeClient::IsSessionOpen() const {
    std::lock_guard lock(mutex_);
    // A connected socket is not enough: the server is recorded only after the handshake was
    // answered with OK.
    return currentServer_.has_value() && !link_.isGone();
}

// The caller must hold mutex_. Closing the duplicate does not end the connection while the socket
// object still has its own descriptor.
void TCPBridgeClient::closeShadowLocked() {
    if (shadowFd_ >= 0) {
        ::close(shadowFd_);
        shadowFd_ = -1;
    }
}

void TCPBridgeClient::Interrupt() {
    std::lock_guard lock(mutex_);
    // A shutdown acts on the connection behind both descriptors, so a read blocked in another
    // thread ends too. The descriptors themselves stay open.
    if (shadowFd_ >= 0) ::shutdown(shadowFd_, SHUT_RDWR);
}

void TCPBridgeClient::AdoptInThisThread() {
    std::lock_guard lock(mutex_);
    QThread* me = QThread::currentThread();
    // Only a socket that no thread holds may be pulled into this one.
    if (QTcpSocket* s = link_.socket(); s && s->thread() == nullptr) link_.moveSocketToThread(me);
    tenant_ = me;
}

void TCPBridgeClient::ReleaseFromThisThread() {
    std::lock_guard lock(mutex_);
    QThread* me = QThread::currentThread();
    // Qt lets an object be moved away only by the thread it lives in. Leaving it without a thread
    // is what allows AdoptInThisThread() to pull it in later.
    if (QTcpSocket* s = link_.socket(); s && s->thread() == me) link_.moveSocketToThread(nullptr);
    if (tenant_ == me) tenant_ = nullptr;
}

void TCPBridgeClient::CloseSession() {
    std::lock_guard lock(mutex_);
    currentServer_.reset();
    QThread* me = QThread::currentThread();
    // A thread that has finished no longer counts as the holder, even if it never released the
    // link.
    const bool heldElsewhere = tenant_ && tenant_ != me && tenant_->isRunning();
    if (heldElsewhere) {
        // Its holder may be inside a read: end the connection under it, and let the
        // socket object go when the holder has let go of it.
        if (shadowFd_ >= 0) ::shutdown(shadowFd_, SHUT_RDWR);
        closeShadowLocked();
        return;
    }
    closeShadowLocked();
    if (QTcpSocket* s = link_.socket(); s && s->thread() == nullptr) link_.moveSocketToThread(me);
    link_.close();
    tenant_ = nullptr;
}

bool TCPBridgeClient::SendBytes(const uint8_t* data, int n) {
    // Nothing to send counts as success, even on a link that has gone.
    if (!data || n <= 0) return true;
    return link_.sendNow(data, n);
}

int TCPBridgeClient::failureCode() const {
    // A read that ends without the link having gone ran out of time; a link that went
    // while reading or writing was closed by the peer.
    return link_.isGone() ? BridgeConnectionRefuse : BridgeReadTimeout;
}

// The time-out applies to each byte, not to the block. failure is written only when the result is
// false.
bool TCPBridgeClient::readExactly(uint8_t* out, int n, int& failure) {
    for (int i = 0; i < n; ++i) {
        const int b = link_.readByte(readTimeoutMs_);
        if (b < 0) {
            failure = failureCode();
            return false;
        }
        out[i] = uint8_t(b);
    }
    return true;
}

TCPBridgeClient::ReadResult TCPBridgeClient::ReadBridgeLine(QByteArray& line) {
    // The read time-out holds for the whole line: a server that sends a byte now and then
    // would otherwise hold the attempt for a read time-out per byte.
    const int byteTimeoutMs = link_.readTimeout();
    link_.setReadTimeout(0);
    const ReplyLineEnd end = ReadReplyLine(link_, readTimeoutMs_, MaxReplyLine, line);
    link_.setReadTimeout(byteTimeoutMs);
    switch (end) {
    case ReplyLineEnd::Line:
    // A line cut at the length limit is compared with the reply words like a complete one.
    case ReplyLineEnd::Full: return ReadResult::Line;
    case ReplyLineEnd::TimedOut: return ReadResult::TimedOut;
    case ReplyLineEnd::Closed:
    case ReplyLineEnd::Stopped: break;
    }
    return ReadResult::Closed;
}

// Sends the client digits and version unless directLink is set, then the identifier; reads an
// 8-byte challenge, sends the 16-byte answer and reads one reply line. A result other than OK may
// leave the socket connected but records no session, so the CloseSession() at the start of the
// next call closes it.
int TCPBridgeClient::BridgeHandshake(const QString& host, quint16 port, const uint8_t panelId[16]) {
    if (IsSessionOpen()) return BridgeAlreadyConnected;
    CloseSession();
    {
        std::lock_guard lock(mutex_);
        // Set before connecting, so that a CloseSession() from another thread sees the link as
        // held and keeps off the socket object.
        tenant_ = QThread::currentThread();
    }
    if (!link_.connectTo(host, port, connectTimeoutMs_)) return BridgeConnectionTimeout;
    {
        std::lock_guard lock(mutex_);
        closeShadowLocked();
        // Gives Interrupt() and CloseSession() a descriptor of their own to shut down. Without a
        // socket it stays -1 and both skip the shutdown.
        if (QTcpSocket* s = link_.socket()) shadowFd_ = ::fcntl(int(s->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
    }
    // Done before the first send, since purging later could discard part of the answer.
    link_.purgeInput();
    link_.setReadTimeout(readTimeoutMs_);

    auto send = [&](const void* data, int n) { return SendBytes(static_cast<const uint8_t*>(data), n); };
    if (!flags_.directLink) {
        if (!send(BridgeClientDigits, 16) || !send(BridgeProtocolVersion, 3))
            return link_.isGone() ? BridgeConnectionRefuse : BridgeOtherProblem;
    }
    if (!send(panelId, 16)) return link_.isGone() ? BridgeConnectionRefuse : BridgeOtherProblem;

    uint8_t challengeBytes[8];
    int failure = BridgeOtherProblem;
    if (!readExactly(challengeBytes, 8, failure)) return failure;
    uint64_t challenge = 0;
    // The first byte received is the lowest: 01 02 followed by six zeros gives 0x0201, which is
    // 513.
    for (int k = 7; k >= 0; --k) challenge = (challenge << 8) | challengeBytes[k];
    bridgeChallenge_ = challenge;

    const std::array<uint8_t, 16> answer = BridgeAnswer(panelId, ProgramKeys::current().handshakeConstant, challenge);
    if (!send(answer.data(), 16)) return link_.isGone() ? BridgeConnectionRefuse : BridgeOtherProblem;

    QByteArray line;
    switch (ReadBridgeLine(line)) {
    case ReadResult::TimedOut: return BridgeReadTimeout;
    case ReadResult::Closed: return BridgeConnectionRefuse;
    case ReadResult::Line: break;
    }
    const int code = BridgeReplyCodeOfLine(line);
    if (code == BridgeOk) {
        std::lock_guard lock(mutex_);
        currentServer_ = BridgeServer{host, port};
    }
    return code;
}

} // namespace kyr
