/*
 * Answers the requests a program sends to find a panel, a ten-byte UDP datagram or a text line
 * over TCP, with "IP:" and the configured address text. One thread polls both sockets and serves
 * one TCP client at a time, so a slow client also delays UDP answers. The start methods and stop()
 * join that thread before they touch the descriptors, which therefore need no lock. The mutex
 * guards the faults, the counters and the last probe line, and the condition variable wakes tests
 * that wait for a count.
 */
#include "sim/sim_discovery.h"

#include "sim/sim_sockets.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kyr::sim {

namespace {

// The length is given because the last byte is a zero: without it QByteArray would stop at nine
// bytes and no request would match.
const QByteArray Request("KyrGSMIP\n\0", 10);

} // namespace

DiscoveryResponder::DiscoveryResponder(QByteArray addressText) : addressText_(std::move(addressText)) {}

DiscoveryResponder::~DiscoveryResponder() { stop(); }

void DiscoveryResponder::setFaults(const DiscoveryFaults& faults) {
    std::lock_guard lock(mutex_);
    faults_ = faults;
}

QByteArray DiscoveryResponder::lastProbeLine() const {
    std::lock_guard lock(mutex_);
    return lastProbeLine_;
}

// `count` is a running total, not a number of new requests; if it has been reached already, the
// call returns at once.
bool DiscoveryResponder::waitForUdpRequests(int count, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return udpRequests_ >= count; });
}

bool DiscoveryResponder::waitForTcpProbes(int count, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return tcpProbes_ >= count; });
}

quint16 DiscoveryResponder::startUdp(quint16 port, QString* error) {
    // The thread may be polling the old descriptor, so it has to end before the close below.
    // launch() then serves this socket together with a TCP listener that is already open.
    if (thread_.joinable()) {
        stop_ = true;
        thread_.join();
    }
    if (udpFd_ >= 0) ::close(udpFd_);
    udpFd_ = BindSocket(SOCK_DGRAM, QString(), port, error);
    if (udpFd_ < 0) return 0;
    launch();
    return BoundPort(udpFd_);
}

quint16 DiscoveryResponder::startTcp(const QString& address, quint16 port, QString* error) {
    if (thread_.joinable()) {
        stop_ = true;
        thread_.join();
    }
    if (tcpFd_ >= 0) ::close(tcpFd_);
    tcpFd_ = BindSocket(SOCK_STREAM, address, port, error, 8);
    if (tcpFd_ < 0) return 0;
    launch();
    return BoundPort(tcpFd_);
}

void DiscoveryResponder::launch() {
    // Must come before the thread starts, or serve() could see the old true and end at once.
    stop_ = false;
    thread_ = std::thread([this] { serve(); });
}

// Can be called again, as the destructor does: the descriptors are then -1 and nothing is closed
// twice.
void DiscoveryResponder::stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int* fd : {&udpFd_, &tcpFd_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

void DiscoveryResponder::serve() {
    while (!stop_) {
        pollfd p[2];
        int n = 0;
        if (udpFd_ >= 0) p[n++] = {udpFd_, POLLIN, 0};
        if (tcpFd_ >= 0) p[n++] = {tcpFd_, POLLIN, 0};
        // The 50 ms limit is what lets the loop notice `stop_` while nothing arrives.
        if (::poll(p, nfds_t(n), 50) <= 0) continue;
        for (int k = 0; k < n; ++k) {
            if (!(p[k].revents & POLLIN)) continue;
            // Compared by descriptor and not by position, since TCP sits in p[0] when UDP is not
            // open.
            if (p[k].fd == udpFd_) {
                answerUdp();
            } else {
                const int client = ::accept4(tcpFd_, nullptr, nullptr, SOCK_CLOEXEC);
                if (client < 0) continue;
                answerTcp(client);
                ::close(client);
            }
        }
    }
}

void DiscoveryResponder::answerUdp() {
    char datagram[1600];
    sockaddr_in from{};
    socklen_t len = sizeof from;
    const ssize_t n = ::recvfrom(udpFd_, datagram, sizeof datagram, 0, reinterpret_cast<sockaddr*>(&from), &len);
    if (n <= 0) return;
    if (QByteArray(datagram, int(n)) != Request) return;   // answers (ours or others') are not requests
    DiscoveryFaults f;
    {
        std::lock_guard lock(mutex_);
        f = faults_;
        // Counted before the faults apply, so a test can wait for a request that gets no answer.
        ++udpRequests_;
    }
    changed_.notify_all();
    if (f.udpSilent) return;
    const QByteArray answer = f.udpAnswer.isEmpty() ? QByteArray("IP:") + addressText_ : f.udpAnswer;
    // Only to the asker: never a broadcast, never another machine.
    if (replyPort_ != 0) from.sin_port = htons(replyPort_);
    ::sendto(udpFd_, answer.constData(), size_t(answer.size()), 0, reinterpret_cast<sockaddr*>(&from), sizeof from);
}

void DiscoveryResponder::answerTcp(int client) {
    DiscoveryFaults f;
    {
        std::lock_guard lock(mutex_);
        f = faults_;
        ++tcpProbes_;
    }
    changed_.notify_all();
    if (f.tcpDrop) return;
    // One line, within 2 s.
    QByteArray line;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
    bool complete = false;
    // Reads byte by byte, so nothing after the line end is consumed. The 2 s run from the accepted
    // connection and not from the last byte.
    while (!stop_ && !complete && line.size() < 256 && std::chrono::steady_clock::now() < limit) {
        pollfd p{client, POLLIN, 0};
        if (::poll(&p, 1, 20) <= 0) continue;
        char c;
        if (::recv(client, &c, 1, 0) <= 0) break;
        if (c == '\n') complete = true;
        else line.append(c);
    }
    // Accepts a line ended by "\r\n" as well as by "\n" alone.
    if (line.endsWith('\r')) line.chop(1);
    {
        std::lock_guard lock(mutex_);
        // Stored before the check below, so a test also sees a wrong or unfinished line.
        lastProbeLine_ = line;
    }
    if (!complete || line != "KyrGSMIP") return;
    if (f.tcpSilent) {
        // Keep the connection open until the prober gives up.
        char sink[64];
        while (!stop_) {
            pollfd p{client, POLLIN, 0};
            // Bytes that arrive are thrown away; 0 or an error from recv means that the prober has
            // gone.
            if (::poll(&p, 1, 20) > 0 && ::recv(client, sink, sizeof sink, 0) <= 0) break;
        }
        return;
    }
    const QByteArray answer = (f.tcpAnswer.isEmpty() ? QByteArray("IP:") + addressText_ : f.tcpAnswer) + "\r\n";
    if (f.tcpTrickleMs <= 0) {
        ::send(client, answer.constData(), size_t(answer.size()), MSG_NOSIGNAL);
        return;
    }
    // One byte at a time, until the answer is out or the prober has hung up.
    for (const char c : answer) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error here, where SIGPIPE
        // would by default end the process.
        if (stop_ || ::send(client, &c, 1, MSG_NOSIGNAL) != 1) return;
        const auto next = std::chrono::steady_clock::now() + std::chrono::milliseconds(f.tcpTrickleMs);
        // The pause also watches for a hang-up. It follows every byte, the last included: nine
        // bytes at 100 ms take about 900 ms.
        while (!stop_ && std::chrono::steady_clock::now() < next) {
            pollfd p{client, POLLIN, 0};
            char sink[64];
            if (::poll(&p, 1, 20) > 0 && ::recv(client, sink, sizeof sink, 0) <= 0) return;
        }
    }
}

} // namespace kyr::sim
