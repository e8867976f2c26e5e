#pragma once
// The communication thread: while a connection is open it alone owns the link. It runs
// the connect handshake, takes one request per pass from the command queue, sends it and
// runs its reply step, re-queues the status poll after every exchange, counts failed
// exchanges, notices a lost link and, over USB, waits for the panel's port to come back
// and opens it again. It reports only through CommWindow (calls that run in the window
// thread) and never lets an exception out.
#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <QString>
#include <QThread>

#include "protocol/byte_link.h"
#include "protocol/command_queue.h"
#include "protocol/comm_window.h"
#include "protocol/link_state.h"
#include "protocol/pause_gate.h"
#include "protocol/status_block.h"
#include "protocol/transfer.h"

namespace kyr {

// Pauses of the thread. The defaults are the program's; tests shorten them.
struct CommTimings {
    int startMs = 1000;             // before the first handshake
    int passPauseMs = 200;          // after every exchange
    int idleMs = 50;                // a pass with nothing to do
    int handshakeRetryMs = 200;
    int incompatiblePauseMs = 5000; // after the box of a foreign device
    int linkLostPauseMs = 2000;
    int portWaitStepMs = 100;       // while waiting for the USB port to come back
    int reopenFirstMs = 500;        // then before opening it again ...
    int reopenSecondMs = 4000;      // ... in two steps
    int restartWordSeconds = 10;    // the panel's answer to a restart
    int restartPortMs = 8000;       // the USB port stays closed while the panel restarts
    // Settings read and write.
    int passwordWordSeconds = 10;
    int decodeErrorPauseMs = 500;
    int bankPauseMs = 500;
    int confirmPauseMs = 2000;
    int confirmSeconds = 5;
    int touchPanelSeconds = 15;
    int touchPanelErrorPauseMs = 1000;
};

// Opens the link inside the thread (Qt links belong to the thread that uses them).
// Null, with `error`, when it cannot be opened.
using LinkOpener = std::function<std::unique_ptr<ByteLink>(QString* error)>;

struct CommSetup {
    LinkOpener openLink;
    bool usb = true;                                // else a network connection (remoteSession)
    std::array<uint8_t, 16> transferKey{};          // the cipher key on network links
    CommTimings timings;
    TransferTimings transferTimings;
    // The USB port the thread opens again after a loss (read when it reopens).
    std::function<QString()> usbPortName;
};

class Komunikacja : public QThread {
    Q_OBJECT
public:
    // How a pass ends after a reply step.
    enum class StepEnd { AfterStep, NoAfterStep, EndThread };
    struct CommandStep {
        // Fills the message (byte 0 the code) and returns its length; 0 sends nothing.
        std::function<int(Komunikacja&, const CommandRequest&, std::vector<uint8_t>& message)> build;
        // Runs after the message went out.
        std::function<StepEnd(Komunikacja&, const CommandRequest&)> reply;
    };

    Komunikacja(CommSetup setup, LinkState& state, LinkFlags& flags, CommandQueue& queue, CommWindow& window);
    ~Komunikacja() override;

    // Adds or replaces the request building and reply step of a code (before start()).
    void setStep(int32_t code, CommandStep step);
    // The step of a code, or null when it has none.
    const CommandStep* step(int32_t code) const;

    // 0 while the thread opens its link, 1 opened, -1 failed (the thread then ends).
    int openState() const { return openState_.load(); }
    QString openError() const;

    std::atomic<bool> connected{false};
    std::atomic<int32_t> errorCount{0};

    // For the reply steps (thread only).
    TransferLayer* transfer() { return transfer_.get(); }
    CommWindow& window() { return window_; }
    LinkState& state() { return state_; }
    LinkFlags& flags() { return flags_; }
    CommandQueue& queue() { return queue_; }
    const CommTimings& timings() const { return setup_.timings; }
    bool usb() const { return setup_.usb; }
    StatusBlock& statusBlock() { return statusBlock_; }
    QString statusText;
    // statusText as a pop-up and in the status line, or in the status line only.
    void ShowThreadMessage(const QString& text);
    void ShowThreadStatus(const QString& text);
    // Sleeps without waking until the end; false, at once, when the thread was told to
    // stop (requestStop) before or meanwhile.
    bool pause(int ms);
    // Asks the thread to stop and ends a pause under way at once (a bare
    // requestInterruption() is seen within a second).
    void requestStop();
    // Wake-ups of the pauses so far (their ends and stop requests; for tests).
    long long pauseWakeups() const { return pauseGate_.wakeups(); }
    // Time spent in pause() since the thread object was made (for the benchmarks).
    long long pausedMicroseconds() const { return pausedUs_.load(); }
    bool stopping() const;
    // Closes and frees the link (the USB port) at once.
    void FreeSerialPort();
    // Opens the link again with the opener; false (linkAbort set) on failure.
    bool ReopenLink(QString* error = nullptr);
    std::vector<uint8_t>& replyBuffer() { return replyBuffer_; }

protected:
    void run() override;

private:
    void execute();
    bool Handshake();
    void pass();
    void statusPollStep();
    StepEnd restartStep();
    bool waitForUsbPort();
    // Lets go of a network link and has the window thread close its session (the socket
    // goes back to the link object first, so the close finds it free).
    void closeNetworkSession();
    void attachTransfer();
    void installDefaultSteps();

    CommSetup setup_;
    LinkState& state_;
    LinkFlags& flags_;
    CommandQueue& queue_;
    CommWindow& window_;
    std::map<int32_t, CommandStep> steps_;

    std::unique_ptr<ByteLink> link_;
    std::unique_ptr<TransferLayer> transfer_;
    std::array<uint8_t, 16> key_{};
    std::atomic<int> openState_{0};
    mutable std::mutex errorLock_;
    QString openError_;
    bool endRequested_ = false;

    std::atomic<long long> pausedUs_{0};
    PauseGate pauseGate_;
    bool directConnection_ = false;   // a LAN connection straight to the panel
    int handshakeFailures_ = 0;
    int rescanPollCount_ = 0;
    std::vector<uint8_t> messageBuffer_;   // MessageBuffer
    std::vector<uint8_t> replyBuffer_;     // ReplyBuffer
    StatusBlock statusBlock_;
};

} // namespace kyr
