// The connection thread against the simulated panel and bridge: the SMS prompt of the
// cloud mode, every reply word with the message it gives and whether the attempts go on,
// the limit of 20 attempts, a request to stop, and the hand-over of the open socket.
#include <gtest/gtest.h>

#include <mutex>

#include <QDeadlineTimer>
#include <QTcpSocket>

#include "image/texts.h"
#include "link/operator_thread.h"
#include "support/network_rig.h"
#include "protocol/tsan_annotations.h"

using namespace kyr;
using namespace kyr::test;
using kyr::sim::FrontFaults;
using kyr::sim::FrontKind;
using kyr::sim::FrontStage;

namespace {

const QByteArray ScanPanelId = "SIMPANEL00000001";

// Records what the thread reports, in order; "run" is the hand-over.
class RecordingReport : public OperatorReport {
public:
    // The prefix keeps a text apart from the bare event names, so a message reading "stop" could
    // not pass for StopConnectProgress. messages() cuts these four characters off again.
    void ShowOperatorMessage(const QString& text) override { add(QStringLiteral("msg:") + text); }
    void StartConnectProgress() override { add(QStringLiteral("start")); }
    void StopConnectProgress() override { add(QStringLiteral("stop")); }
    void OperatorIdle() override { add(QStringLiteral("idle")); }
    void ErrorBeep() override { add(QStringLiteral("beep")); }
    void ShowConnected() override { add(QStringLiteral("connected")); }
    // The event is stored and the lock released before onRun is called, so the callback may call
    // events() itself without blocking on the mutex.
    void RunCommTask() override {
        add(QStringLiteral("run"));
        if (onRun) onRun();
    }

    // Returns a copy made under the lock, so the caller can walk through it while the thread goes
    // on adding events.
    QStringList events() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    QStringList messages() const {
        QStringList out;
        for (const QString& e : events())
            if (e.startsWith(QStringLiteral("msg:"))) out << e.mid(4);
        return out;
    }
    // Called on the thread that calls RunCommTask and read without the lock, so it has to be set
    // before the thread starts.
    std::function<void()> onRun;

private:
    void add(const QString& e) {
        std::lock_guard lock(mutex_);
        events_ << e;
    }
    mutable std::mutex mutex_;
    QStringList events_;
};

// Holds the client, the link state and the report that a thread works on, and the simulated front
// it connects to. run() carries one connection through to its end; tests that need another port,
// or want to act during the run, build their own OperatorThread from the same members.
class Operator : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests compare whole Polish messages, so both the language and the text file must be
        // in place before a thread reports anything.
        TextTable::instance().setLanguage(Language::Polish);
        ASSERT_TRUE(TextTable::instance().load(QStringLiteral(KYR_SOURCE_DIR "/data/lang_strings.sil")));
        // Pauses of 1 ms keep a run of 20 attempts short. The 9 steps come back as
        // transferProgress 9 in the cloud test.
        timings.smsSteps = 9;
        timings.smsStepMs = 1;
        timings.attemptPauseMs = 1;
        timings.refusedPauseMs = 1;
        timings.endPauseMs = 1;
        client.setTimeouts(3000, 3000);
    }

    // Runs the thread to its end.
    void run(ConnectionMode mode, FrontFaults faults = FrontFaults()) {
        // A LAN run talks to a simulated panel, a cloud run to a simulated bridge. The faults are
        // set before the thread starts, because its first connection may come at once.
        rig.open(mode == ConnectionMode::Lan ? FrontKind::Panel : FrontKind::Bridge);
        rig.front->setFaults(faults);
        client.flags().directLink = mode == ConnectionMode::Lan;
        OperatorRequest request;
        request.mode = mode;
        request.panelId = Id16(ScanPanelId);
        request.smsPassword = QStringLiteral("1234");
        request.host = QStringLiteral("127.0.0.1");
        request.port = rig.port;
        // The caller raises this flag before the start and the thread lowers it when it ends,
        // which the tests check after the join.
        running = true;
        thread = std::make_unique<OperatorThread>(client, state, report, request, running, timings);
        thread->start();
        ASSERT_TRUE(thread->wait(QDeadlineTimer(60000)));
        // The join goes through Qt, which ThreadSanitizer cannot see.
        KYR_TSAN_ACQUIRE(thread.get());
    }

    // Builds the message for the result of attempt n: LIMIT, 1 and 20 give "Odpowiedź serwera:
    // LIMIT próba połączenia: (1/20)" in cloud mode. The wording differs between the modes, the
    // numbers do not.
    static QString attemptMessage(ConnectionMode mode, const char* word, int n, int max = 20) {
        return mode == ConnectionMode::Lan
                   ? QStringLiteral("Błąd połączenia: %1 próba (%2/%3)").arg(QLatin1String(word)).arg(n).arg(max)
                   : QStringLiteral("Odpowiedź serwera: %1 próba połączenia: (%2/%3)").arg(QLatin1String(word)).arg(n).arg(max);
    }

    NetworkRig rig;
    TCPBridgeClient client;
    LinkState state;
    RecordingReport report;
    OperatorTimings timings;
    std::atomic<bool> running{false};
    // Declared last and so destroyed first, while the client, report and flag it refers to still
    // exist.
    std::unique_ptr<OperatorThread> thread;
};

TEST_F(Operator, ALanConnectionPairsAndHandsTheSocketOver) {
    // The value 1 is a marker that no real thread has. It stays if onRun is not called or finds no
    // socket, so a null holder at the end proves that a socket was there and belonged to no
    // thread.
    QThread* holder = reinterpret_cast<QThread*>(1);
    report.onRun = [&] { holder = client.link().socket() ? client.link().socket()->thread() : holder; };
    run(ConnectionMode::Lan);
    EXPECT_TRUE(thread->succeeded());
    EXPECT_EQ(thread->attempts(), 1);
    EXPECT_EQ(report.events(),
              QStringList({QStringLiteral("msg:"),
                           QStringLiteral("msg:Sparowano z centralą ,próba nawiązania połączenia "),
                           QStringLiteral("connected"), QStringLiteral("stop"), QStringLiteral("run")}));
    EXPECT_EQ(holder, nullptr) << "the socket is released before the hand-over";
    EXPECT_TRUE(state.remoteSession);
    EXPECT_TRUE(client.flags().bridgeLink);
    EXPECT_TRUE(client.flags().directLink);
    EXPECT_FALSE(running);
    EXPECT_TRUE(client.IsSessionOpen());
    EXPECT_TRUE(rig.front->visits().at(0).preamble.isEmpty());
    // A successful run leaves the session open for the communication task, so the test has to
    // close it.
    client.CloseSession();
}

TEST_F(Operator, ACloudConnectionAsksForTheSmsWaitsAndPairs) {
    run(ConnectionMode::Cloud);
    EXPECT_TRUE(thread->succeeded());
    const QString sms = QStringLiteral("Wyślij do centrali sms o treści: 1234 connect");
    // The prompt appears twice: once before the waiting starts and again from the first attempt,
    // which has no earlier result to show.
    EXPECT_EQ(report.events(),
              QStringList({QStringLiteral("msg:") + sms, QStringLiteral("start"), QStringLiteral("msg:") + sms,
                           QStringLiteral("msg:Sparowano z centralą ,próba nawiązania połączenia "),
                           QStringLiteral("connected"), QStringLiteral("stop"), QStringLiteral("run")}));
    // Equals smsSteps: the wait ran through all its steps and the first attempt succeeded.
    EXPECT_EQ(state.transferProgress, 9);
    EXPECT_EQ(rig.front->visits().at(0).preamble, QByteArray("00000000000000091.0"));
    EXPECT_TRUE(client.flags().bridgeLink);
    EXPECT_FALSE(client.flags().directLink);
    client.CloseSession();
}

// In each row exactly one of word and stopMessage is set: word for a result after which the
// attempts go on, stopMessage for a refusal that ends the run.
struct WordCase {
    const char* reply;        // the bridge's line; nullptr: see stage
    FrontStage dropAt;
    FrontStage silentAt;
    const char* word;         // as the attempt message names it
    const char* stopMessage;  // the message of a refusal that ends the run at once
};

// "OK " with its trailing blank is not taken as an acceptance and counts as OTHER_PROBLEM. The
// last row leaves the reply word alone and lets the front fall silent after its answer, which ends
// in a read time-out.
const WordCase Words[] = {
    {"LIMIT", FrontStage::Never, FrontStage::Never, "LIMIT", nullptr},
    {"DEVICE_NOT_FOUND", FrontStage::Never, FrontStage::Never, "DEVICE_NOT_FOUND", nullptr},
    {"ALREADY_REGISTERED", FrontStage::Never, FrontStage::Never, "ALREADY_REGISTERED", nullptr},
    {"NOT_REGISTERED", FrontStage::Never, FrontStage::Never, "NOT_REGISTERED", nullptr},
    {"NOT_BINDED", FrontStage::Never, FrontStage::Never, "NOT_BINDED", nullptr},
    {"BAD_DEVICE_TYPE", FrontStage::Never, FrontStage::Never, "BAD_DEVICE_TYPE", nullptr},
    {"OK ", FrontStage::Never, FrontStage::Never, "OTHER_PROBLEM", nullptr},
    {"BAD_TCP_KEY", FrontStage::Never, FrontStage::Never, nullptr, "Niepoprawny klucz TCP/IP."},
    {"BAD_DEVICE_ID", FrontStage::Never, FrontStage::Never, nullptr, "Niepoprawny numer ID płyty."},
    {nullptr, FrontStage::Never, FrontStage::AfterAnswer, "READ_TIMEOUT", nullptr},
};

class OperatorWords : public Operator, public ::testing::WithParamInterface<std::tuple<WordCase, ConnectionMode>> {};

TEST_P(OperatorWords, EachReplyGivesItsMessageAndEndsTheRunAsItShould) {
    const auto [c, mode] = GetParam();
    FrontFaults f;
    if (c.reply) f.replyWord = c.reply;
    f.dropAt = c.dropAt;
    f.silentAt = c.silentAt;
    // Two attempts show the first one's message; a run that goes on is cut there.
    timings.maxAttempts = c.stopMessage ? 20 : 2;
    // The silent case waits for the read time-out in both attempts, so 300 ms replaces the 3
    // seconds.
    if (c.silentAt != FrontStage::Never) client.setTimeouts(3000, 300);
    run(mode, f);
    EXPECT_FALSE(thread->succeeded());
    const QStringList messages = report.messages();
    const bool cloud = mode == ConnectionMode::Cloud;
    const QString closing = cloud ? QStringLiteral("Rozłączony z ZorekBridge") : QStringLiteral("Rozłączony");
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last(), closing);
    if (c.stopMessage) {
        // Up to 20 attempts were allowed here, so a count of 1 shows that the refusal itself ended
        // the run. It beeps twice, while a run that uses up its attempts beeps once.
        EXPECT_EQ(thread->attempts(), 1);
        EXPECT_TRUE(messages.contains(QString::fromUtf8(c.stopMessage)));
        EXPECT_EQ(report.events().count(QStringLiteral("beep")), 2);
    } else {
        EXPECT_EQ(thread->attempts(), 2);
        // The second attempt shows the first attempt's result.
        EXPECT_TRUE(messages.contains(attemptMessage(mode, c.word, 1, 2))) << messages.join(u'|').toStdString();
        // A result is shown by the attempt that follows it. Nothing follows the last one, so the
        // closing messages take its place.
        EXPECT_FALSE(messages.contains(attemptMessage(mode, c.word, 2, 2)));
    }
    // The time-out message belongs to the cloud mode and comes there even after a refusal that
    // ended the run at once; a LAN run never shows it.
    EXPECT_EQ(messages.contains(QStringLiteral("Centrala nie połączyła się w wyznaczonym czasie, spróbuj ponownie")), cloud);
    EXPECT_FALSE(state.remoteSession);
    EXPECT_FALSE(client.flags().bridgeLink);
    // run() had set directLink for the LAN mode; a failed run clears it, so it must be set again
    // before the next LAN run.
    EXPECT_FALSE(client.flags().directLink);
    EXPECT_FALSE(client.IsSessionOpen());
    EXPECT_FALSE(running);
}

INSTANTIATE_TEST_SUITE_P(All, OperatorWords,
                         ::testing::Combine(::testing::ValuesIn(Words),
                                            ::testing::Values(ConnectionMode::Lan, ConnectionMode::Cloud)),
                         [](const ::testing::TestParamInfo<OperatorWords::ParamType>& info) {
                             // Refusals have no word and are named after their reply, as in
                             // Refused_BAD_TCP_KEY_Lan. The word goes first because "OK " holds a
                             // blank, which a test name may not contain, and the last row has no
                             // reply at all.
                             const WordCase& c = std::get<0>(info.param);
                             const bool lan = std::get<1>(info.param) == ConnectionMode::Lan;
                             return std::string(c.word ? c.word : "Refused_") + (c.word ? "" : c.reply) +
                                    (lan ? "_Lan" : "_Cloud");
                         });

TEST_F(Operator, AClosedConnectionStopsALanRunAtOnceButNotACloudRun) {
    FrontFaults f;
    f.dropAt = FrontStage::AfterAnswer;
    run(ConnectionMode::Lan, f);
    EXPECT_EQ(thread->attempts(), 1);
    EXPECT_TRUE(report.messages().contains(QStringLiteral("Połączenie nieudane, włącz tryb serwisowy w centrali.")));

    // A report of its own keeps the cloud messages apart from those of the LAN run above.
    RecordingReport cloudReport;
    timings.maxAttempts = 2;
    rig.open(FrontKind::Bridge);
    rig.front->setFaults(f);
    client.flags().directLink = false;
    OperatorRequest request;
    request.mode = ConnectionMode::Cloud;
    request.panelId = Id16(ScanPanelId);
    request.host = QStringLiteral("127.0.0.1");
    request.port = rig.port;
    OperatorThread cloud(client, state, cloudReport, request, running, timings);
    cloud.start();
    ASSERT_TRUE(cloud.wait(QDeadlineTimer(60000)));
    // The same closed connection is an ordinary failure here: the second attempt is made and shows
    // CONNECTION_REFUSE for the first.
    EXPECT_EQ(cloud.attempts(), 2);
    EXPECT_TRUE(cloudReport.messages().contains(attemptMessage(ConnectionMode::Cloud, "CONNECTION_REFUSE", 1, 2)));
}

TEST_F(Operator, TwentyFailedAttemptsEndTheRunWithTheClosingMessagesInsteadOfTheTwentieth) {
    FrontFaults f;
    f.replyWord = "LIMIT";
    run(ConnectionMode::Cloud, f);
    EXPECT_EQ(thread->attempts(), 20);
    EXPECT_EQ(rig.front->connectionCount(), 20);
    QStringList expected;
    const QString sms = QStringLiteral("Wyślij do centrali sms o treści: 1234 connect");
    expected << sms << sms;   // the prompt, then shown again by the first attempt
    // Attempts 2 to 20 show the results of attempts 1 to 19. With the two prompts and the two
    // closing messages that makes 23 messages.
    for (int n = 1; n <= 19; ++n) expected << attemptMessage(ConnectionMode::Cloud, "LIMIT", n);
    expected << QStringLiteral("Centrala nie połączyła się w wyznaczonym czasie, spróbuj ponownie")
             << QStringLiteral("Rozłączony z ZorekBridge");
    EXPECT_EQ(report.messages(), expected);
    // A run that failed in cloud mode ends at 100, not at the 9 where a first-attempt success
    // stops.
    EXPECT_EQ(state.transferProgress, 100);
    const QStringList events = report.events();
    EXPECT_EQ(events.count(QStringLiteral("beep")), 1);
    EXPECT_EQ(events.count(QStringLiteral("idle")), 1);
    EXPECT_FALSE(events.contains(QStringLiteral("run")));
}

TEST_F(Operator, NoListenerIsAConnectionTimeoutForEveryAttempt) {
    timings.maxAttempts = 3;
    client.flags().directLink = true;
    client.setTimeouts(300, 300);
    OperatorRequest request;
    request.mode = ConnectionMode::Lan;
    request.panelId = Id16(ScanPanelId);
    request.host = QStringLiteral("127.0.0.1");
    // No front is opened in this test, so nothing listens on the port.
    request.port = ClosedTcpPort();
    running = true;
    OperatorThread t(client, state, report, request, running, timings);
    t.start();
    ASSERT_TRUE(t.wait(QDeadlineTimer(30000)));
    EXPECT_EQ(t.attempts(), 3);
    EXPECT_EQ(t.lastCode(), BridgeConnectionTimeout);
    // The third attempt shows the result of the second, hence 2/3.
    EXPECT_TRUE(report.messages().contains(QStringLiteral("Błąd połączenia: CONNECTION_TIMEOUT próba (2/3)")));
    EXPECT_FALSE(running);
}

TEST_F(Operator, ARequestToStopEndsTheRunWithoutTheTimeOutMessageAndBeep) {
    // With 20 ms between attempts, the 18 that remain after the second take some 360 ms, which
    // leaves time for the request to arrive before the limit ends the run.
    timings.attemptPauseMs = 20;
    rig.open(FrontKind::Bridge);
    FrontFaults f;
    f.replyWord = "LIMIT";
    rig.front->setFaults(f);
    OperatorRequest request;
    request.mode = ConnectionMode::Cloud;
    request.panelId = Id16(ScanPanelId);
    request.host = QStringLiteral("127.0.0.1");
    request.port = rig.port;
    running = true;
    OperatorThread t(client, state, report, request, running, timings);
    t.start();
    // The second connection proves that one attempt has failed and the thread is repeating, so the
    // request lands in the middle of a run.
    ASSERT_TRUE(rig.front->waitForConnections(2, 20000));
    // This only sets a flag that the thread has to look at, so the wait below is needed before
    // anything is checked.
    t.requestInterruption();
    ASSERT_TRUE(t.wait(QDeadlineTimer(20000)));
    EXPECT_LT(t.attempts(), 20);
    const QStringList messages = report.messages();
    // The closing message still comes after a stop; what is left out is the time-out message and
    // its beep.
    EXPECT_EQ(messages.last(), QStringLiteral("Rozłączony z ZorekBridge"));
    EXPECT_FALSE(messages.contains(QStringLiteral("Centrala nie połączyła się w wyznaczonym czasie, spróbuj ponownie")));
    EXPECT_EQ(report.events().count(QStringLiteral("beep")), 0);
    EXPECT_FALSE(running);
    EXPECT_FALSE(client.IsSessionOpen());
}

} // namespace
