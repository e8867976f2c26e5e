/*
 * Runs one series of connection attempts in its own thread. run() goes through an optional SMS
 * wait in cloud mode, then calls the handshake on client_ until it succeeds, a refusal or an
 * exception ends the series, the attempts run out, or a stop is requested. Success hands the
 * socket over through RunCommTask() and returns. The other ways out of the loop meet in
 * endUnsuccessful(), which closes the session and resets the link flags. Both paths clear
 * operatorRunning_ last.
 */
#include "link/operator_thread.h"

#include <QDeadlineTimer>

#include "image/texts.h"
#include "protocol/tsan_annotations.h"

namespace kyr {

OperatorTexts OperatorTexts::Current() {
    OperatorTexts t;
    t.smsPrompt = Ids(101);
    t.paired = Ids(104);
    t.serverResponse = Ids(105);
    t.connectionAttempt = Ids(106);
    t.connectionError = Ids(107);
    t.attempt = Ids(108);
    t.bridgeProblem = Ids(109);
    t.panelProblem = Ids(110);
    t.serviceMode = Ids(355);
    t.badTcpKey = Ids(360);
    t.badPanelId = Ids(366);
    t.notConnectedInTime = Ids(524);
    t.disconnectedBridge = Ids(525);
    t.disconnected = Ids(526);
    return t;
}

OperatorThread::OperatorThread(TCPBridgeClient& client, LinkState& state, OperatorReport& report,
                               const OperatorRequest& request, std::atomic<bool>& operatorRunning,
                               const OperatorTimings& timings)
    : client_(client), state_(state), report_(report), request_(request), operatorRunning_(operatorRunning),
      timings_(timings), texts_(OperatorTexts::Current()) {
    setObjectName(QStringLiteral("OperatorThread"));
}

// Blocks until run() has returned, so the objects passed by reference must outlive this one. A
// stop request is noticed in pause() and before an attempt, not inside a handshake already under
// way.
OperatorThread::~OperatorThread() {
    requestInterruption();
    wait();
    // What run() left is ours from here on.
    KYR_TSAN_ACQUIRE(this);
}

// The closing bracket is added here, so the text before the number has to bring the opening one.
// Attempt 3 of 20 ends in "3/20)".
QString OperatorThread::AttemptMessage(ConnectionMode mode, const OperatorTexts& t, int code, int attempt,
                                       int maxAttempts) {
    const bool cloud = mode == ConnectionMode::Cloud;
    return (cloud ? t.serverResponse : t.connectionError) + BridgeReplyName(code) +
           (cloud ? t.connectionAttempt : t.attempt) + QString::number(attempt) + u'/' + QString::number(maxAttempts) +
           u')';
}

// Sleeps in slices of at most 10 ms so that a stop request is noticed soon: 25 ms becomes about
// 10, 10 and 5. Zero or a negative time returns true at once unless a stop is already requested.
bool OperatorThread::pause(int ms) {
    const QDeadlineTimer deadline(std::max(ms, 0));
    while (!isInterruptionRequested()) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0) return true;
        QThread::msleep(unsigned(std::min<qint64>(left, 10)));
    }
    return false;
}

void OperatorThread::addProgress(int n) {
    // With the default timings the SMS wait adds 9 and every failed attempt 5, so the 19th would
    // reach 104; the cap keeps it at 100.
    state_.transferProgress = std::min(state_.transferProgress.load() + n, 100);
}

void OperatorThread::run() {
    const TsanReleaseOnReturn handOver{this};
    attempts_ = 0;
    lastCode_ = -1;
    succeeded_ = false;
    const bool cloud = request_.mode == ConnectionMode::Cloud;

    if (cloud) {
        operatorMessage_ = texts_.smsPrompt + request_.smsPassword + QStringLiteral(" connect");
        show(operatorMessage_);
        state_.transferProgress = 0;
        report_.StartConnectProgress();
        for (int step = 0; step < timings_.smsSteps; ++step) {
            addProgress(1);
            // Leaves only this loop. The attempt loop below tests the request again, makes no
            // attempt and falls through to the clean-up.
            if (!pause(timings_.smsStepMs)) break;
        }
    }

    // Every attempt counts, whatever ended it: the run is bounded by maxAttempts.
    for (int attempt = 1; attempt <= timings_.maxAttempts && !isInterruptionRequested(); ++attempt) {
        attempts_ = attempt;
        const QString* refusal = nullptr;
        try {
            const int code = client_.BridgeHandshake(request_.host, request_.port, request_.panelId.data());
            lastCode_ = code;
            show(operatorMessage_);   // the message as it was before this result
            if (code == BridgeOk) {
                operatorMessage_ = texts_.paired;
                show(operatorMessage_);
                state_.remoteSession = true;
                client_.flags().bridgeLink = true;
                report_.ShowConnected();
                client_.link().purgeInput();
                report_.StopConnectProgress();
                succeeded_ = true;
                // The communication thread takes the socket over from here.
                client_.ReleaseFromThisThread();
                report_.RunCommTask();
                operatorRunning_ = false;
                return;
            }
            // In cloud mode the same code counts as an ordinary failed attempt and is tried again.
            if (!cloud && code == BridgeConnectionRefuse) refusal = &texts_.serviceMode;
            else if (code == BridgeBadTcpKey) refusal = &texts_.badTcpKey;
            else if (code == BridgeBadDeviceId) refusal = &texts_.badPanelId;
            else operatorMessage_ = AttemptMessage(request_.mode, texts_, code, attempt, timings_.maxAttempts);
        } catch (...) {
            // An exception must not leave run(), since that would end the whole program; it ends
            // the series instead.
            operatorMessage_ = cloud ? texts_.bridgeProblem : texts_.panelProblem;
            show(operatorMessage_);
            break;
        }
        if (refusal) {
            operatorMessage_ = *refusal;
            show(operatorMessage_);
            report_.ErrorBeep();
            pause(timings_.refusedPauseMs);
            break;
        }
        addProgress(5);
        if (!pause(timings_.attemptPauseMs)) break;
    }
    endUnsuccessful(cloud);
}

void OperatorThread::endUnsuccessful(bool cloud) {
    // A requested stop skips the beep and the closing pause, but not the clean-up below.
    if (!isInterruptionRequested()) {
        if (cloud) {
            operatorMessage_ = texts_.notConnectedInTime;
            show(operatorMessage_);
        }
        report_.ErrorBeep();
        pause(timings_.endPauseMs);
    }
    client_.flags().bridgeLink = false;
    state_.remoteSession = false;
    client_.CloseSession();
    report_.StopConnectProgress();
    report_.OperatorIdle();
    operatorMessage_ = cloud ? texts_.disconnectedBridge : texts_.disconnected;
    show(operatorMessage_);
    client_.flags().directLink = false;
    // Last of all: the window may start a new run only once this one has let go of the
    // link flags.
    operatorRunning_ = false;
}

} // namespace kyr
