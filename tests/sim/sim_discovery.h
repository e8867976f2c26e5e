#pragma once
// A panel's answers to the LAN discovery:
//   UDP   a datagram "KyrGSMIP\n\0" to its port is answered with "IP:<address>" to the
//         sender's address and port (or to a fixed reply port);
//   TCP   the line probe: a line "KyrGSMIP" is answered with the line "IP:<address>".
// Plain POSIX sockets on a thread of its own. The UDP socket listens on every local
// address (broadcasts to 127.255.255.255 reach it); answers go only to the asker, and
// the TCP listener takes a loopback address, so tests stay on loopback.
// Failure switches: silence, another text, a dropped connection, an answer trickled out
// byte by byte (a slow host on the port).
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <QByteArray>
#include <QString>

namespace kyr::sim {

struct DiscoveryFaults {
    bool udpSilent = false;
    QByteArray udpAnswer;     // sent instead of "IP:<address>"
    bool tcpSilent = false;   // read the line, answer nothing, keep the connection
    bool tcpDrop = false;     // close the connection without an answer
    QByteArray tcpAnswer;     // sent (with CR LF) instead of "IP:<address>"
    int tcpTrickleMs = 0;     // the answer goes out one byte every so many milliseconds
};

class DiscoveryResponder {
public:
    // `addressText` is what the answers name.
    explicit DiscoveryResponder(QByteArray addressText = "127.0.0.1");
    ~DiscoveryResponder();
    DiscoveryResponder(const DiscoveryResponder&) = delete;
    DiscoveryResponder& operator=(const DiscoveryResponder&) = delete;

    // Each returns the port it listens on, 0 on failure; both may run at once. Call them
    // before the responder is busy; stop() ends both.
    quint16 startUdp(quint16 port = 0, QString* error = nullptr);
    quint16 startTcp(const QString& address = QStringLiteral("127.0.0.1"), quint16 port = 0, QString* error = nullptr);
    void stop();

    // Answers go to this port of the sender; 0: to the port the request came from.
    void setReplyPort(quint16 port) { replyPort_ = port; }
    void setFaults(const DiscoveryFaults& faults);

    int udpRequests() const { return udpRequests_.load(); }
    int tcpProbes() const { return tcpProbes_.load(); }   // connections accepted
    QByteArray lastProbeLine() const;
    bool waitForUdpRequests(int count, int timeoutMs) const;
    bool waitForTcpProbes(int count, int timeoutMs) const;

private:
    void launch();
    void serve();
    void answerUdp();
    void answerTcp(int client);

    const QByteArray addressText_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    DiscoveryFaults faults_;
    QByteArray lastProbeLine_;
    std::atomic<int> udpRequests_{0}, tcpProbes_{0};
    std::atomic<quint16> replyPort_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
    int udpFd_ = -1, tcpFd_ = -1;
};

} // namespace kyr::sim
