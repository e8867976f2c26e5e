#pragma once
// The connection thread of a LAN or cloud connection: repeats the bridge handshake on the
// one TCP link object until it succeeds or gives up, then hands the open socket over to
// the communication thread through the window thread (RunCommTask).
//
// Cloud mode first asks the user to send the panel the SMS "<service password> connect"
// and waits 9 s for it; then at most 20 attempts, 2 s apart. A refusal of the TCP/IP key
// or of the panel identifier, and on the LAN a closed connection (the panel is not in
// service mode), end the run at once. Every attempt counts, whatever ended it.
//
// The thread never touches a widget: it reports through OperatorReport, whose calls run
// in the window thread and are waited for. Its texts are taken when it is created, in the
// window thread.
#include <array>
#include <atomic>
#include <cstdint>

#include <QString>
#include <QThread>

#include "link/tcp_bridge_client.h"
#include "protocol/link_state.h"

namespace kyr {

enum class ConnectionMode { Lan = 1, Cloud = 2 };

// The window side of the connection thread. Each call runs in the window thread.
class OperatorReport {
public:
    virtual ~OperatorReport() = default;
    // The message in the status line and as a pop-up.
    virtual void ShowOperatorMessage(const QString& text) = 0;
    // Progress bar green at 0 (transferProgress is set to 0 by the thread), shown, and
    // the progress timer on; and the reverse.
    virtual void StartConnectProgress() = 0;
    virtual void StopConnectProgress() = 0;
    virtual void OperatorIdle() = 0;
    virtual void ErrorBeep() = 0;
    // The connect button shows the connected state.
    virtual void ShowConnected() = 0;
    // Start the communication thread on the link just opened (the socket is released
    // from the connection thread before this call).
    virtual void RunCommTask() = 0;
};

// What one run needs, taken in the window thread when the thread is created.
struct OperatorRequest {
    ConnectionMode mode = ConnectionMode::Lan;
    std::array<uint8_t, 16> panelId{};
    QString smsPassword;   // as the SMS prompt shows it
    QString host;          // the panel (LAN) or the bridge (cloud)
    quint16 port = 0;
};

// Waits of a run; tests shorten them.
struct OperatorTimings {
    int smsSteps = 9;            // cloud: the wait for the user's SMS ...
    int smsStepMs = 1000;        // ... in steps of this much
    int attemptPauseMs = 2000;   // between attempts
    int refusedPauseMs = 5000;   // after a refusal that ends the run
    int endPauseMs = 2000;       // after an unsuccessful run
    int maxAttempts = 20;
};

// The texts of a run, in the language active when it started.
struct OperatorTexts {
    QString smsPrompt, paired, serverResponse, connectionAttempt, connectionError, attempt;
    QString bridgeProblem, panelProblem, serviceMode, badTcpKey, badPanelId;
    QString notConnectedInTime, disconnectedBridge, disconnected;
    static OperatorTexts Current();
};

class OperatorThread : public QThread {
    Q_OBJECT
public:
    // `operatorRunning` is cleared as the very last step of the run.
    OperatorThread(TCPBridgeClient& client, LinkState& state, OperatorReport& report, const OperatorRequest& request,
                   std::atomic<bool>& operatorRunning, const OperatorTimings& timings = OperatorTimings());
    ~OperatorThread() override;

    // What the last run did, for tests.
    int attempts() const { return attempts_.load(); }
    int lastCode() const { return lastCode_.load(); }
    bool succeeded() const { return succeeded_.load(); }

    // "<prefix><word><middle><n>/<max>)"
    static QString AttemptMessage(ConnectionMode mode, const OperatorTexts& texts, int code, int attempt, int maxAttempts);

protected:
    void run() override;   // Execute

private:
    bool pause(int ms);   // false when asked to stop
    void show(const QString& text) { report_.ShowOperatorMessage(text); }
    void addProgress(int n);
    void endUnsuccessful(bool cloud);

    TCPBridgeClient& client_;
    LinkState& state_;
    OperatorReport& report_;
    const OperatorRequest request_;
    std::atomic<bool>& operatorRunning_;
    const OperatorTimings timings_;
    const OperatorTexts texts_;
    QString operatorMessage_;
    std::atomic<int> attempts_{0}, lastCode_{-1};
    std::atomic<bool> succeeded_{false};
};

} // namespace kyr
