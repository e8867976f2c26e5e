/*
 * Answers a client's opening handshake over loopback TCP, as a bridge or as the panel itself, then
 * passes bytes both ways between that client and a panel listening on another loopback port. One
 * background thread accepts clients and serves them one after another: preamble (bridge only),
 * identifier, challenge, answer, reply word, relay. Visits, problems and fault switches are shared
 * with the test's thread under one mutex, while the stop flag is polled in short waits so that
 * stopping does not hang on an idle client. A separate helper ties the relay to a simulated panel,
 * whose framing has to start afresh with each relayed session.
 */
#include "sim/sim_bridge.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

#include "image/cipher.h"
#include "sim/panel_simulator.h"
#include "sim/sim_sockets.h"

namespace kyr::sim {

namespace {

constexpr char ClientDigits[] = "0000000000000009";
constexpr char ProtocolVersion[] = "1.0";

// Reads exactly n bytes within the time limit of each wait; false on time-out, close or stop.
bool readFully(int fd, uint8_t* out, int n, int timeoutMs, const std::atomic<bool>& stop) {
    int got = 0;
    // The deadline is set once for all n bytes, so a peer trickling single bytes cannot stretch
    // the wait.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got < n) {
        if (stop) return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        // Waits are cut into slices of at most 50 ms so that stop is noticed: with 120 ms left it
        // waits 50, 50, then about 20.
        const int r = ::poll(&p, 1, int(std::min<long long>(left, 50)));
        if (r < 0 && errno != EINTR) return false;
        if (r <= 0) continue;
        // Asks for no more than is still missing, so bytes the peer sent early stay in the socket
        // for the next step or the relay.
        const ssize_t k = ::recv(fd, out + got, size_t(n - got), 0);
        if (k <= 0) return false;
        got += int(k);
    }
    return true;
}

bool sendAll(int fd, const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    while (n > 0) {
        // A send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return; otherwise SIGPIPE would end the whole test process.
        const ssize_t k = ::send(fd, p, n, MSG_NOSIGNAL);
        if (k < 0 && errno == EINTR) continue;
        if (k <= 0) return false;
        p += k;
        n -= size_t(k);
    }
    return true;
}

// Reads and drops everything until the peer closes or the front stops.
void swallow(int fd, const std::atomic<bool>& stop) {
    uint8_t sink[512];
    while (!stop) {
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, 50);
        if (r < 0 && errno != EINTR) return;
        if (r <= 0) continue;
        if (::recv(fd, sink, sizeof sink, 0) <= 0) return;
    }
}

int connectLoopback(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(port);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

} // namespace

HandshakeFront::HandshakeFront(const FrontConfig& config) : config_(config) {}

HandshakeFront::~HandshakeFront() { stop(); }

// The identifier is cut or zero-padded to 16 bytes. A configured constant of 0 selects the
// program's default one.
std::array<uint8_t, 16> HandshakeFront::expectedAnswer(const QByteArray& panelId, uint64_t challenge) const {
    const uint64_t constant = config_.handshakeConstant ? config_.handshakeConstant : ProgramKeys::defaults().handshakeConstant;
    uint8_t id[16] = {};
    std::memcpy(id, panelId.constData(), size_t(std::min<qsizetype>(panelId.size(), 16)));
    // The identifier keyed by itself and the constant; then again, keyed by that result
    // and the challenge, its 8 bytes least significant first.
    uint8_t constantKey[8], challengeKey[8];
    U64ToBytesLE(constant, constantKey);
    U64ToBytesLE(challenge, challengeKey);
    uint8_t first[16];
    // Scrambling works in place, so it runs on a copy: id must stay intact as the key.
    std::memcpy(first, id, 16);
    ScrambleBufferWith(first, 16, id, constantKey);
    std::array<uint8_t, 16> answer{};
    std::memcpy(answer.data(), first, 16);
    ScrambleBufferWith(answer.data(), 16, first, challengeKey);
    return answer;
}

// A connection copies the switches when it begins, so a change reaches the next client. The
// exception is holdWhenPanelGone, which is read when a relay ends.
void HandshakeFront::setFaults(const FrontFaults& faults) {
    std::lock_guard lock(mutex_);
    faults_ = faults;
}

FrontFaults HandshakeFront::faults() const {
    std::lock_guard lock(mutex_);
    return faults_;
}

std::vector<FrontVisit> HandshakeFront::visits() const {
    std::lock_guard lock(mutex_);
    return visits_;
}

QStringList HandshakeFront::problems() const {
    std::lock_guard lock(mutex_);
    return problems_;
}

// Counts recorded visits, not accepted sockets. Returns at once if enough are already there, false
// when the time runs out.
bool HandshakeFront::waitForConnections(int count, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return int(visits_.size()) >= count; });
}

void HandshakeFront::note(const QString& problem) {
    std::lock_guard lock(mutex_);
    problems_ << problem;
}

void HandshakeFront::record(const FrontVisit& visit) {
    {
        std::lock_guard lock(mutex_);
        visits_.push_back(visit);
    }
    changed_.notify_all();
}

quint16 HandshakeFront::start(quint16 port, QString* error) {
    // Ends an earlier run first: assigning to a thread that is still joinable would terminate the
    // process.
    stop();
    const int fd = ListenOnLoopback(port, error, 4);
    if (fd < 0) return 0;
    listenFd_ = fd;
    stop_ = false;
    thread_ = std::thread([this, fd] {
        while (!stop_) {
            const int client = AcceptWithin(fd, 50);
            if (client < 0) continue;
            ++connections_;
            serve(client);
            ::close(client);
        }
    });
    // Asks the socket for its port, since the caller may have passed 0 to let the system choose.
    return BoundPort(fd);
}

// Joins before closing, so the thread never polls a closed or reused descriptor. Must not be
// called from onRelayStart, which runs on the serving thread and would be joining itself.
void HandshakeFront::stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        listenFd_ = -1;
    }
}

// Each way out records the visit exactly once, which waitForConnections relies on. The caller
// closes the socket.
void HandshakeFront::serve(int fd) {
    const FrontFaults f = faults();
    FrontVisit visit;
    const int wait = config_.readTimeoutMs;
    // Applies the switches of a step; false when the connection ends here.
    auto at = [&](FrontStage stage) {
        if (f.dropAt == stage) {
            record(visit);
            return false;
        }
        if (f.silentAt == stage) {
            // The visit is recorded only after the client leaves or the front stops, so a test
            // waiting for it must hang up first.
            swallow(fd, stop_);
            record(visit);
            return false;
        }
        return true;
    };

    if (!at(FrontStage::OnConnect)) return;
    if (config_.kind == FrontKind::Bridge) {
        // 16 digits and 3 version characters, sent without a terminator.
        uint8_t preamble[19];
        if (!readFully(fd, preamble, 19, wait, stop_)) {
            note(QStringLiteral("bridge: no client digits and version"));
            record(visit);
            return;
        }
        visit.preamble = QByteArray(reinterpret_cast<const char*>(preamble), 19);
        if (visit.preamble != QByteArray(ClientDigits) + ProtocolVersion) {
            note(QStringLiteral("bridge: unexpected client digits or version"));
            record(visit);
            return;
        }
    }
    uint8_t id[16];
    if (!readFully(fd, id, 16, wait, stop_)) {
        note(QStringLiteral("no identifier"));
        record(visit);
        return;
    }
    visit.panelId = QByteArray(reinterpret_cast<const char*>(id), 16);
    if (!at(FrontStage::AfterIdentifier)) return;

    uint64_t challenge = config_.challenge;
    // 0 asks for a random challenge; any other value makes the exchange repeatable.
    if (challenge == 0) {
        std::random_device rd;
        challenge = (uint64_t(rd()) << 32) | rd();
    }
    visit.challenge = challenge;
    uint8_t challengeBytes[8];
    U64ToBytesLE(challenge, challengeBytes);
    if (!sendAll(fd, challengeBytes, 8)) {
        record(visit);
        return;
    }
    uint8_t answer[16];
    if (!readFully(fd, answer, 16, wait, stop_)) {
        note(QStringLiteral("no answer to the challenge"));
        record(visit);
        return;
    }
    visit.answer = QByteArray(reinterpret_cast<const char*>(answer), 16);
    // The answer proves the program knows the handshake for the identifier it gave;
    // whether that identifier is the right one is the reply word's business.
    const std::array<uint8_t, 16> expected = expectedAnswer(visit.panelId, challenge);
    visit.answerRight = std::memcmp(answer, expected.data(), 16) == 0;
    if (!at(FrontStage::AfterAnswer)) return;

    QByteArray word = "OK";
    if (!visit.answerRight) {
        // A program that does not know the handshake gets nothing more.
        note(QStringLiteral("wrong answer to the challenge"));
        if (f.replyWord.isEmpty()) {
            record(visit);
            return;
        }
    }
    // The received identifier always has 16 bytes, so a shorter configured one never matches.
    if (visit.panelId != config_.panelId.left(16))
        word = config_.kind == FrontKind::Panel ? QByteArray("BAD_DEVICE_ID") : QByteArray("DEVICE_NOT_FOUND");
    // The switch overrides every earlier verdict: set to "OK", it leads to the relay even after a
    // wrong answer or identifier.
    if (!f.replyWord.isEmpty()) word = f.replyWord;
    visit.reply = word;
    // Records the decision to relay; connecting to the panel can still fail afterwards.
    visit.relayed = word == "OK" && config_.panelPort != 0;
    // Recorded before the reply goes out: a client that has its reply finds its visit.
    record(visit);
    if (!sendAll(fd, (word + f.lineEnd).constData(), size_t(word.size() + f.lineEnd.size()))) return;
    if (visit.relayed) relay(fd);
}

void HandshakeFront::relay(int client) {
    // Runs before the panel is connected, so the panel's state is reset before any byte of the new
    // session reaches it.
    if (onRelayStart) onRelayStart();
    const int panel = connectLoopback(config_.panelPort);
    if (panel < 0) {
        note(QStringLiteral("relay: the panel cannot be reached"));
        return;
    }
    uint8_t buffer[4096];
    pollfd p[2] = {{client, POLLIN, 0}, {panel, POLLIN, 0}};
    bool panelGone = false;
    while (!stop_) {
        const int r = ::poll(p, 2, 50);
        if (r < 0 && errno != EINTR) break;
        if (r <= 0) continue;
        bool ended = false;
        for (int k = 0; k < 2 && !ended; ++k) {
            // A hang-up is also handled by reading: recv first delivers what is still buffered,
            // then returns 0.
            if (!(p[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t n = ::recv(p[k].fd, buffer, sizeof buffer, 0);
            if (n <= 0 || !sendAll(p[1 - k].fd, buffer, size_t(n))) {
                // The side that went: the one read from when the read failed, else the
                // one written to.
                panelGone = (n <= 0 ? k : 1 - k) == 1;
                ended = true;
                break;
            }
            relayed_ += n;
        }
        if (ended) break;
    }
    ::close(panel);
    // Keeps the client's connection open but mute, so it meets silence instead of a close.
    if (panelGone && faults().holdWhenPanelGone) swallow(client, stop_);
}

// Call before the bridge starts, as its thread reads onRelayStart without a lock. The panel is
// captured by reference and must outlive the bridge's serving.
void ServeBehindBridge(PanelSimulator& panel, HandshakeFront& bridge) {
    panel.setFraming(SimFraming::SingleFrame);
    bridge.onRelayStart = [&panel] { panel.setFraming(SimFraming::SingleFrame); };
    panel.setHandler(1, [&panel](PanelSession& s, const std::vector<uint8_t>&) {
        // The reply itself still goes out as a single frame; framing changes only once it was
        // sent, and only for uplink 1. With uplink 0 the session stays in single frames.
        if (s.send(panel.HandshakeReply()) && panel.config().uplink == 1) panel.setFraming(SimFraming::XmodemEnciphered);
    });
}

} // namespace kyr::sim
