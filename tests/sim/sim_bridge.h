#pragma once
// The far end of a network connection's handshake, in front of a simulated panel:
//   FrontKind::Panel   the panel's own listener of a direct LAN link (port 8982): it takes
//                      the 16-character identifier, sends a challenge, checks the answer
//                      and replies "OK" or a refusal word;
//   FrontKind::Bridge  the cloud bridge (port 8080): the same, after the client's 16 digits
//                      and "1.0".
// After "OK" it relays every byte between the program and the simulator's loopback TCP
// port, so that the panel protocol runs through it as through the real bridge.
//
// Plain POSIX sockets on a thread of its own, one connection at a time, loopback only.
// Failure switches: any reply word, silence and a dropped socket at each step.
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kyr::sim {

class PanelSimulator;

enum class FrontKind { Panel, Bridge };

// Where in the exchange a fault strikes.
enum class FrontStage {
    Never,
    OnConnect,        // before anything is read
    AfterIdentifier,  // the identifier came; no challenge yet
    AfterAnswer,      // the answer came; no reply line yet
};

struct FrontFaults {
    QByteArray replyWord;                     // sent instead of the word the checks give
    FrontStage silentAt = FrontStage::Never;  // from here on read everything, answer nothing
    FrontStage dropAt = FrontStage::Never;    // close the connection here
    QByteArray lineEnd = "\r\n";              // after the reply word
    // When the panel's side of a relay ends, the program's connection stays open and
    // silent (a bridge that keeps its operator), instead of being closed with it.
    bool holdWhenPanelGone = false;
};

struct FrontConfig {
    FrontKind kind = FrontKind::Panel;
    QByteArray panelId = "SIMPANEL00000001";
    uint64_t handshakeConstant = 0;   // 0: the program's built-in value
    uint64_t challenge = 0;           // 0: a new random challenge for every connection
    quint16 panelPort = 0;            // the simulator on 127.0.0.1 to relay to after "OK"
    int readTimeoutMs = 5000;         // for each step of the handshake
};

// What one connection showed.
struct FrontVisit {
    QByteArray preamble;    // the bridge's 19 bytes
    QByteArray panelId;     // the 16 identifier bytes
    uint64_t challenge = 0;
    QByteArray answer;      // the 16 answer bytes
    bool answerRight = false;
    QByteArray reply;       // the word sent, without its line end
    bool relayed = false;
};

class HandshakeFront {
public:
    explicit HandshakeFront(const FrontConfig& config = FrontConfig());
    ~HandshakeFront();
    HandshakeFront(const HandshakeFront&) = delete;
    HandshakeFront& operator=(const HandshakeFront&) = delete;

    // Listens on 127.0.0.1:port (0: any free port); returns the port, 0 on failure.
    quint16 start(quint16 port = 0, QString* error = nullptr);
    void stop();

    // Takes effect from the next connection's next step.
    void setFaults(const FrontFaults& faults);
    FrontFaults faults() const;

    const FrontConfig& config() const { return config_; }
    // The answer the program must give to a challenge for an identifier.
    std::array<uint8_t, 16> expectedAnswer(const QByteArray& panelId, uint64_t challenge) const;

    std::vector<FrontVisit> visits() const;
    int connectionCount() const { return connections_.load(); }
    bool waitForConnections(int count, int timeoutMs) const;
    // Bytes carried by the relay, both ways.
    long long bytesRelayed() const { return relayed_.load(); }
    QStringList problems() const;

    // Runs when a relay starts, before the panel is connected to.
    std::function<void()> onRelayStart;

private:
    void serve(int fd);
    void relay(int client);
    void note(const QString& problem);
    void record(const FrontVisit& visit);

    const FrontConfig config_;
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    FrontFaults faults_;
    std::vector<FrontVisit> visits_;
    QStringList problems_;
    std::atomic<int> connections_{0};
    std::atomic<long long> relayed_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
    int listenFd_ = -1;
};

// Makes a simulator answer as a panel behind the bridge: single frames for its connect
// reply, then XMODEM when its uplink is WiFi/LAN (the program switches the same way), and
// single frames again for every new relayed connection.
void ServeBehindBridge(PanelSimulator& panel, HandshakeFront& bridge);

} // namespace kyr::sim
