// The main window's LAN and cloud connections against the simulated panel on loopback:
// what the connect button's LAN and cloud items do, the identifier check, the address
// dialog, the TCP/IP key, the discovery's "panel found" image, and a user's whole way:
// find the panel, connect, read, edit, write, disconnect.
#include <gtest/gtest.h>

#include <cstring>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/features.h"
#include "app/remote_connection.h"
#include "image/text_fields.h"
#include "pages/comm/comm_page.h"
#include "pages/notify/sendreq_window.h"
#include "pages/zones/zones_page.h"
#include "sim/sim_discovery.h"
#include "support/network_rig.h"
#include "support/shell_fixture.h"
#include "support/sim_links.h"
#include "protocol/tsan_annotations.h"

using namespace kyr;
using namespace kyr::test;
using kyr::sim::FrontFaults;
using kyr::sim::FrontKind;

namespace {

// Sixteen characters make a whole identifier: the first test puts in only the eight of "SIMPANEL"
// and is refused.
const QString PanelId = QStringLiteral("SIMPANEL00000001");
// Must equal the key inside the simulated panel's settings: readEditWrite() shows the settings
// read from the panel and expects this text in the key field again. Its 16 characters fill the
// 16-byte transfer key exactly.
const QString PanelKey = QStringLiteral("0123456789abcdef");

// Stands in for the communication thread: takes the socket over, says hello, reads the
// settings, writes them when asked, and ends when told to.
class CommRunner {
public:
    // The key is copied, so the thread keeps its own even if the field on the page changes later.
    // The client and the state are only referenced and must outlive the runner.
    CommRunner(TCPBridgeClient& client, LinkState& state, const std::array<uint8_t, 16>& key)
        : client_(client), state_(state), key_(key) {}
    // The thread works on this object's members, so it has to be joined before they go.
    ~CommRunner() { stop(); }

    void start() {
        // Raised here rather than in run(), so there is no moment in which the thread has been
        // started but the flag still denies it. run() lowers it as its last act but the
        // annotation.
        state_.commThreadRunning = true;
        thread_.reset(QThread::create([this] { run(); }));
        thread_->start();
    }
    void stop() {
        // The loop in run() sees the flag after its current exchange or its 2 ms sleep. A
        // disconnect calls this first and the destructor calls it again; the second call finds a
        // finished thread, and without a start there is nothing to join.
        stop_ = true;
        if (thread_) WorkerShutdown::JoinProcessingEvents(QPointer<QThread>(thread_.get()), 20000);
        // The join goes through Qt, which ThreadSanitizer cannot see.
        KYR_TSAN_ACQUIRE(this);
    }
    void requestWrite(const ImageBytes& image, const ImageBytes& previous) {
        *toWrite_ = image;
        *previous_ = previous;
        // Raised last: the thread reads the two plain buffers only after it has seen this atomic
        // flag, so both images must be complete by then. Another request before writeDone would
        // change buffers that a running write is still reading.
        writeRequested_ = true;
    }

    // These publish the plain members beside them: look at read and image only after readDone, and
    // at write only after writeDone. readDone says that the attempt is over, not that it
    // succeeded. Neither is lowered again, so a runner serves one awaited write.
    std::atomic<bool> readDone{false}, writeDone{false};
    // Stays at this value when the hello fails, so a test that waits for readDone and then expects
    // Ok also catches a failed hello.
    sim::Exchange read = sim::Exchange::SendFailed;
    sim::WriteReport write;
    std::unique_ptr<ImageBytes> image = std::make_unique<ImageBytes>();

private:
    void run() {
        {
            // The inner block ends the tenancy before commThreadRunning falls, so whoever sees the
            // flag down finds the client already given up.
            TCPBridgeClient::Tenancy tenancy(client_);
            TransferLayer transfer(client_.link(), state_, client_.flags(), NormalTimings());
            transfer.SetTransferKey(key_.data());
            std::vector<uint8_t> reply;
            // The single-frame flag is consulted only once the hello has succeeded; with it set,
            // as in the bridge test, ReadSettings gets false here.
            if (HelloAndFlags(transfer, client_.flags(), state_, reply))
                read = sim::ReadSettings(transfer, "123456", !client_.flags().usesSingleFrames(), *image);
            readDone = true;
            while (!stop_) {
                // The exchange takes the request and clears it in one step, before the write
                // starts, so one request leads to one write.
                if (writeRequested_.exchange(false)) {
                    write = sim::WriteSettings(transfer, *toWrite_, previous_.get(), true);
                    writeDone = true;
                }
                QThread::msleep(2);
            }
        }
        state_.commThreadRunning = false;
        KYR_TSAN_RELEASE(this);
    }

    TCPBridgeClient& client_;
    LinkState& state_;
    const std::array<uint8_t, 16> key_;
    std::unique_ptr<QThread> thread_;
    std::atomic<bool> stop_{false}, writeRequested_{false};
    std::unique_ptr<ImageBytes> toWrite_ = std::make_unique<ImageBytes>(), previous_ = std::make_unique<ImageBytes>();
};

class RemoteWindow : public ShellFixture {
protected:
    void TearDown() override {
        // The order matters: the runner's thread uses the connection's client and the state, so it
        // is joined first. The dialog was built on *okno and goes before the base class tears
        // down. A test that failed before create() has no window to close.
        runner.reset();
        if (okno) okno->close();
        dialog.reset();
        ShellFixture::TearDown();
    }

    // The main window with its pages and the connection control, before its creation
    // sequence runs (so that the waits can be shortened first).
    void create(const QByteArray& networkSection = "DISCOVERY=0\n") {
        // The argument is the body of the section, so a test that passes its own text must state
        // DISCOVERY itself; the default of 0 applies only when nothing is passed.
        WriteAll(path("config.ini"), "[NETWORK]\n" + networkSection);
        okno = std::make_unique<Tokno>(environment());
        pages = InstallPages(*okno, [this]() -> Tsendreqwindow& {
            // Made at the first request and then reused, so the pages share one dialog.
            if (!dialog) dialog = std::make_unique<Tsendreqwindow>(*okno);
            return *dialog;
        });
        remote = InstallRemoteConnection(*okno, state);
        OperatorTimings& t = remote->operatorTimings;
        t.smsSteps = 2;
        t.smsStepMs = 1;
        t.attemptPauseMs = 1;
        t.refusedPauseMs = 1;
        t.endPauseMs = 1;
        remote->closeWaitMs = 10;
        remote->cloudCancelWaitMs = 2000;
        remote->lanCancelWaitMs = 2000;
        DiscoveryTimings& d = remote->discoveryTimings;
        d.startPauseMs = 0;
        d.passPauseMs = 10;
        d.foundPauseMs = 200;
        d.broadcastWaitMs = 2000;
        d.probeConnectMs = 200;
        d.probeReadMs = 1000;
        // Stands in for the address dialog: notes the address offered and answers with
        // answerAddress. An empty optional, its initial state, means that the user cancelled.
        remote->askPanelAddress = [this](const QString& offered) -> std::optional<QString> {
            offeredAddresses << offered;
            return answerAddress;
        };
        remote->startCommThreadOnLink = [this](TCPBridgeClient& client) {
            // The transfer key is taken at this moment, not at the click. Assigning a new runner
            // destroys an earlier one, which joins its thread.
            runner = std::make_unique<CommRunner>(client, state, remote->transferKey());
            runner->start();
        };
        remote->stopCommTask = [this] {
            // Counted even without a runner, which lets the first test see the stop of a session
            // it has only set up through flags.
            ++stops;
            if (runner) runner->stop();
        };
        remote->setConnectButtonConnected = [this](bool c) { buttonStates << c; };
        remote->showConnectProgress = [this](bool shown) { progressStates << shown; };
        okno->FormCreate();
        okno->boardID()->setText(PanelId);
        tcpKeyField()->setText(PanelKey);
        // What the start said (no SMS-centre list in the test folder) is not ours.
        feedback = RecordingFeedback();
        // Set after the line above, which replaces the whole recorder and would lose it.
        feedback.answer = true;
    }

    // The threads report into the window thread: wait while it runs.
    bool waitForAttempts(int count) {
        // Gives up after 10 seconds and returns false. It counts visits at the simulated front,
        // not the operator's own count of attempts.
        return QTest::qWaitFor([&] { return int(rig.front->visits().size()) >= count; }, 10000);
    }

    // What the user does once connected: the panel's settings onto the pages, a zone
    // renamed, the settings written; the panel keeps the new name.
    void readEditWrite() {
        // Read: the panel's settings on the pages.
        SettingsContainer& container = okno->model().container;
        container.image = *runner->image;
        // The header is taken from the same image that is decoded next, so the two belong
        // together.
        std::memcpy(container.workingHeader.data(), container.image.data() + HeaderOffsetInImage, HeaderSize);
        ASSERT_TRUE(container.DecodeSettingsImage());
        okno->codecs().SettingsToGUI();
        // The field now shows the key that came with the panel's settings, no longer the one typed
        // in create().
        EXPECT_EQ(tcpKeyField()->text(), PanelKey);

        // Edit and write.
        pages.zones->controls().zones[0].name->setText(QStringLiteral("Garaż"));
        // Rebuilds container.image with the edited name, while runner->image still holds what was
        // read. The next line can therefore hand over both, the new image and the previous one.
        ASSERT_EQ(container.BuildSettingsImage(), ImageSize);
        runner->requestWrite(container.image, *runner->image);
        ASSERT_TRUE(QTest::qWaitFor([&] { return runner->writeDone.load(); }, 30000));
        EXPECT_EQ(runner->write.result, sim::Exchange::Ok) << sim::ExchangeName(runner->write.result);
        // Fresh records and a container of their own decode the panel's image, so the name checked
        // below cannot come from the window's records.
        auto records = std::make_unique<SettingsRecords>();
        NullFeedback quiet;
        SettingsContainer panelSide(*records, quiet);
        panelSide.image = rig.panel->image();
        std::memcpy(panelSide.workingHeader.data(), panelSide.image.data() + HeaderOffsetInImage, HeaderSize);
        ASSERT_TRUE(panelSide.DecodeSettingsImage());
        // The field has 20 bytes; "Garaż" takes 6 of them in UTF-8, as the last letter needs two.
        EXPECT_EQ(Utf8FieldToText(records->zones.zone[0].name, 20), QStringLiteral("Garaż"));
    }

    QLineEdit* tcpKeyField() const { return okno->findChild<QLineEdit*>(QStringLiteral("tcpippassword")); }
    bool waitForOperatorEnd() {
        return QTest::qWaitFor([&] { return !remote->operatorRunning(); }, 30000);
    }

    LinkState state;
    MainWindowPages pages;
    RemoteConnection* remote = nullptr;
    std::unique_ptr<Tsendreqwindow> dialog;
    std::unique_ptr<CommRunner> runner;
    NetworkRig rig;
    QStringList offeredAddresses;
    std::optional<QString> answerAddress;
    QList<bool> buttonStates, progressStates;
    int stops = 0;
};

TEST_F(RemoteWindow, OpeningNeedsTheWholePanelIdentifierButClosingDoesNot) {
    create();
    okno->boardID()->setText(QStringLiteral("SIMPANEL"));
    // Mode 1 is the LAN item and 2 the cloud item. Each refusal adds one box, one caption and one
    // beep, hence the twos below, and it comes before the address dialog.
    for (int mode : {1, 2}) {
        remote->remoteconnectClick(mode);
        EXPECT_FALSE(remote->operatorRunning());
    }
    EXPECT_EQ(feedback.errorBoxes, QStringList(2, QStringLiteral("Błąd: Niepoprawne/brak ID centrali !")));
    EXPECT_EQ(feedback.errorCaptions, QStringList(2, QStringLiteral("Połączenie zdalne")));
    EXPECT_EQ(feedback.errorBeeps, 2);
    EXPECT_TRUE(offeredAddresses.isEmpty());

    // An open connection closes whatever the identifier field holds now.
    state.remoteSession = true;
    // The session exists only in these flags, with no socket or thread behind it. The flag is the
    // bridge's although the LAN item is clicked next: with a session open, that click disconnects.
    // The count of boxes staying at 2 shows that the short identifier was not checked again.
    remote->bridgeClient().flags().bridgeLink = true;
    remote->remoteconnectClick(1);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(feedback.errorBoxes.size(), 2);
    EXPECT_FALSE(state.remoteSession);
    EXPECT_FALSE(remote->bridgeClient().flags().bridgeLink);
    EXPECT_FALSE(remote->bridgeClient().flags().directLink);
    EXPECT_EQ(buttonStates, QList<bool>{false});
}

TEST_F(RemoteWindow, ACancelledAddressDialogStartsNothingAndForgetsTheAddress) {
    create();
    remote->lanPanelAddress().set(QStringLiteral("127.0.0.9"));
    // The stored address is still offered to the user; the cancellation then clears it.
    answerAddress.reset();
    remote->remoteconnectClick(1);
    EXPECT_EQ(offeredAddresses, QStringList{QStringLiteral("127.0.0.9")});
    EXPECT_TRUE(remote->lanPanelAddress().get().isEmpty());
    EXPECT_FALSE(remote->operatorRunning());
    EXPECT_EQ(remote->operatorThread(), nullptr);
    // Nothing started: no flag is left for a later USB connection to trip over.
    EXPECT_FALSE(remote->bridgeClient().flags().directLink);

    // An answer of blanks only is not a cancellation by type, since the optional holds a value,
    // yet it must start nothing either.
    answerAddress = QStringLiteral("  ");
    remote->remoteconnectClick(1);
    EXPECT_FALSE(remote->operatorRunning());
    EXPECT_FALSE(remote->bridgeClient().flags().directLink);
}

TEST_F(RemoteWindow, TheKeyTypedOnThePageIsStoredBeforeTheTransferKeyIsTaken) {
    create();
    rig.open(FrontKind::Bridge);
    FrontFaults f;
    // With this reply no connection comes about, so the operator is still trying when the second
    // click arrives.
    f.replyWord = "LIMIT";
    rig.front->setFaults(f);
    remote->settings.bridgeHost = QStringLiteral("127.0.0.1");
    remote->settings.bridgePort = rig.port;
    remote->operatorTimings.attemptPauseMs = 50;
    // Differs from the PanelKey typed in create(), so finding it in the records and in the
    // transfer key proves that the click took it from the page.
    tcpKeyField()->setText(QStringLiteral("fedcba9876543210"));
    remote->remoteconnectClick(2);
    EXPECT_TRUE(remote->operatorRunning());
    EXPECT_EQ(AnsiFieldToText(okno->model().records.commSettings.tcpKey, 16), QStringLiteral("fedcba9876543210"));
    const auto key = remote->transferKey();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(key.data()), 16), QByteArray("fedcba9876543210"));

    // A second click cancels the attempts.
    ASSERT_TRUE(waitForAttempts(1));
    remote->remoteconnectClick(2);
    EXPECT_FALSE(remote->operatorRunning());
    // operatorRunning() is already false when the click returns, but the thread may still be
    // finishing; its attempts are counted only after its end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return remote->operatorThread()->isFinished(); }, 10000));
    EXPECT_LT(remote->operatorThread()->attempts(), 20);
    EXPECT_TRUE(feedback.statuses.contains(QStringLiteral("Rozłączony z ZorekBridge")));
}

TEST_F(RemoteWindow, TheCloudPromptNamesTheServicePasswordTheInstallerMustSend) {
    create();
    rig.open(FrontKind::Bridge);
    FrontFaults f;
    f.replyWord = "NOT_BINDED";
    rig.front->setFaults(f);
    remote->settings.bridgeHost = QStringLiteral("127.0.0.1");
    remote->settings.bridgePort = rig.port;
    // A single attempt lets the operator end by itself, so each round can wait for that instead of
    // cancelling.
    remote->operatorTimings.maxAttempts = 1;
    auto* service = okno->findChild<QLineEdit*>(QStringLiteral("servicePassword"));
    ASSERT_NE(service, nullptr);
    service->setText(QStringLiteral("4321"));
    // However the page shows the field, the prompt is the SMS text to send.
    for (QLineEdit::EchoMode echo : {QLineEdit::Password, QLineEdit::Normal}) {
        // In Password mode the field displays masking characters, so a prompt made from the
        // displayed text would fail here.
        service->setEchoMode(echo);
        feedback.popUps.clear();
        feedback.statuses.clear();
        progressStates.clear();
        remote->remoteconnectClick(2);
        ASSERT_TRUE(waitForOperatorEnd());
        // value(0) yields an empty string when no pop-up came, so the test fails with a comparison
        // instead of reading past the list. The lists are cleared each round so that index 0 is
        // this round's.
        EXPECT_EQ(feedback.popUps.value(0), QStringLiteral("Wyślij do centrali sms o treści: 4321 connect"));
        EXPECT_TRUE(feedback.statuses.contains(QStringLiteral("Wyślij do centrali sms o treści: 4321 connect")));
        EXPECT_EQ(progressStates.value(0), true);
    }
}

TEST_F(RemoteWindow, AUserFindsThePanelConnectsReadsEditsWritesAndDisconnects) {
    rig.open(FrontKind::Panel);
    sim::DiscoveryResponder responder;
    QString error;
    // Port 0 lets the system choose a free one. The port returned goes into the configuration
    // below, which is why the responder starts before create().
    const quint16 udp = responder.startUdp(0, &error);
    ASSERT_NE(udp, 0) << error.toStdString();
    const quint16 probe = responder.startTcp(QStringLiteral("127.0.0.1"), 0, &error);
    ASSERT_NE(probe, 0) << error.toStdString();
    create(QStringLiteral("DISCOVERY=1\nDISCOVERYADDRESS=127.255.255.255\nDISCOVERYPORT=%1\nDISCOVERYREPLYPORT=%2\n"
                          "PROBEPORT=%3\nPANELPORT=%4\nSCANNETWORKS=127.0.0.1\n")
               .arg(udp).arg(FreeUdpPort()).arg(probe).arg(rig.port).toLatin1());

    // Found on the network.
    ASSERT_TRUE(QTest::qWaitFor([&] { return remote->ipfound()->isVisible(); }, 20000));
    EXPECT_EQ(remote->ipfound()->toolTip(), QStringLiteral("Adres centrali IP:127.0.0.1"));
    EXPECT_TRUE(feedback.statuses.contains(QStringLiteral("Adres centrali IP:127.0.0.1")));
    EXPECT_EQ(remote->lanPanelAddress().get(), QStringLiteral("127.0.0.1"));

    // Connect: the dialog offers the address found.
    answerAddress = QStringLiteral("127.0.0.1");
    remote->remoteconnectClick(1);
    EXPECT_EQ(offeredAddresses, QStringList{QStringLiteral("127.0.0.1")});
    // runner stays null until the connection hands over its link, so it has to be tested before
    // readDone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner && runner->readDone; }, 30000));
    EXPECT_TRUE(state.remoteSession);
    EXPECT_EQ(buttonStates, QList<bool>{true});
    EXPECT_TRUE(feedback.statuses.contains(QStringLiteral("Sparowano z centralą ,próba nawiązania połączenia ")));
    ASSERT_EQ(runner->read, sim::Exchange::Ok);
    EXPECT_EQ(rig.front->visits().at(0).panelId, PanelId.toLatin1());

    readEditWrite();
    // An ASSERT inside the helper leaves only the helper, so the test has to stop itself here.
    if (HasFatalFailure()) return;

    // While connected the discovery rests.
    const int passes = remote->scanThread()->passes();
    const int loops = remote->scanThread()->loops();
    ASSERT_TRUE(QTest::qWaitFor([&] { return remote->scanThread()->loops() > loops + 3; }, 10000));
    // The scan thread keeps looping, at least four loops more, while its passes stand still. One
    // extra pass is allowed for one that was under way when the counts were taken.
    EXPECT_LE(remote->scanThread()->passes(), passes + 1);

    // Disconnect.
    remote->remoteconnectClick(1);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(state.remoteSession);
    EXPECT_FALSE(remote->bridgeClient().IsSessionOpen());
    EXPECT_FALSE(remote->bridgeClient().flags().directLink);
    EXPECT_FALSE(remote->bridgeClient().flags().bridgeLink);
    EXPECT_EQ(buttonStates, QList<bool>({true, false}));
    // Holds without waiting, because the disconnect went through stopCommTask, which joins the
    // thread after run() has lowered the flag.
    EXPECT_FALSE(state.commThreadRunning);
}

TEST_F(RemoteWindow, AUserConnectsThroughTheBridgeReadsEditsWritesAndDisconnects) {
    sim::SimConfig config;
    config.uplink = 0;   // GPRS: single frames all the way
    rig.open(FrontKind::Bridge, config);
    create(QStringLiteral("BRIDGEHOST=127.0.0.1\nBRIDGEPORT=%1\nDISCOVERY=0\n").arg(rig.port).toLatin1());
    remote->remoteconnectClick(2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return runner && runner->readDone; }, 30000));
    // The test sets no service password, so it takes the four characters it finds in the field and
    // expects the same ones in the prompt.
    const QString service = okno->findChild<QLineEdit*>(QStringLiteral("servicePassword"))->text();
    EXPECT_EQ(service.size(), 4);
    EXPECT_EQ(feedback.popUps.value(0), QStringLiteral("Wyślij do centrali sms o treści: %1 connect").arg(service));
    EXPECT_EQ(rig.front->visits().at(0).preamble, QByteArray("00000000000000091.0"));
    EXPECT_TRUE(state.remoteSession);
    EXPECT_TRUE(remote->bridgeClient().flags().usesSingleFrames());
    ASSERT_EQ(runner->read, sim::Exchange::Ok);
    readEditWrite();
    if (HasFatalFailure()) return;

    remote->remoteconnectClick(2);
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(state.remoteSession);
    EXPECT_FALSE(remote->bridgeClient().IsSessionOpen());
    EXPECT_FALSE(remote->bridgeClient().flags().bridgeLink);
    EXPECT_EQ(buttonStates, QList<bool>({true, false}));
}

TEST_F(RemoteWindow, TheCommunicationThreadClosesALostLinkThroughTheWindowThread) {
    rig.open(FrontKind::Panel);
    create(QStringLiteral("PANELPORT=%1\nDISCOVERY=0\n").arg(rig.port).toLatin1());
    answerAddress = QStringLiteral("127.0.0.1");
    // Replaces the hook from create(), so no CommRunner starts and the thread made below can play
    // its part.
    remote->startCommThreadOnLink = [](TCPBridgeClient&) {};
    remote->remoteconnectClick(1);
    // Both are needed: the session must be open and the operator finished before another thread
    // takes the client.
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.remoteSession && !remote->operatorRunning(); }, 30000));
    int joined = 0;   // the thread's end, which Qt's isFinished() hides from ThreadSanitizer
    std::unique_ptr<QThread> comm(QThread::create([&] {
        {
            // Taken and given up at once, as a communication thread that has lost its link would
            // do before asking for the close.
            TCPBridgeClient::Tenancy tenancy(remote->bridgeClient());
        }
        remote->CloseLocalConnection();
        KYR_TSAN_RELEASE(&joined);
    }));
    comm->start();
    // This wait keeps handling the window thread's events, which a plain QThread::wait() would
    // block while the other thread asks for the close.
    ASSERT_TRUE(QTest::qWaitFor([&] { return comm->isFinished(); }, 10000));
    KYR_TSAN_ACQUIRE(&joined);
    EXPECT_FALSE(state.remoteSession);
    EXPECT_FALSE(remote->bridgeClient().IsSessionOpen());
    EXPECT_EQ(buttonStates, QList<bool>({true, false}));
}

TEST_F(RemoteWindow, ClosingTheWindowEndsAConnectionUnderWay) {
    rig.open(FrontKind::Bridge);
    create();
    FrontFaults f;
    f.replyWord = "LIMIT";
    rig.front->setFaults(f);
    remote->settings.bridgeHost = QStringLiteral("127.0.0.1");
    remote->settings.bridgePort = rig.port;
    // Long enough that the close most likely falls between two attempts, with the operator still
    // under way.
    remote->operatorTimings.attemptPauseMs = 500;
    remote->remoteconnectClick(2);
    ASSERT_TRUE(waitForAttempts(1));
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(okno->close());
    EXPECT_LT(t.elapsed(), 10000);
    EXPECT_FALSE(remote->operatorRunning());
    // Unlike a cancelling click, which leaves the finished thread object to be asked for its
    // attempts, closing the window also removes the thread.
    EXPECT_EQ(remote->operatorThread(), nullptr);
}

} // namespace
