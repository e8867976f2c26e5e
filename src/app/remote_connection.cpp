#include "app/remote_connection.h"

#include <QPointer>

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <mutex>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QTimer>

#include "app/connection_control.h"
#include "app/tokno.h"
#include "image/ini_file.h"
#include "image/text_fields.h"
#include "image/texts.h"

namespace kyr {

// Carries the worker threads' reports into the window thread. It may outlive its owner
// (a thread that did not end when the window went away): then every report is dropped.
class RemoteConnection::Relay : public QObject, public OperatorReport, public DiscoveryReport {
public:
    explicit Relay(RemoteConnection* owner) : owner_(owner) {}

    void detach() { owner_ = nullptr; }

    // OperatorReport
    void ShowOperatorMessage(const QString& text) override {
        run([text](RemoteConnection& o) {
            o.okno_.showStatus(text);
            o.okno_.showPopUp(text);
        });
    }
    void StartConnectProgress() override {
        run([](RemoteConnection& o) { if (o.showConnectProgress) o.showConnectProgress(true); });
    }
    void StopConnectProgress() override {
        run([](RemoteConnection& o) { if (o.showConnectProgress) o.showConnectProgress(false); });
    }
    void OperatorIdle() override {}
    void ErrorBeep() override {
        run([](RemoteConnection& o) { o.okno_.errorBeep(); });
    }
    void ShowConnected() override {
        run([](RemoteConnection& o) { if (o.setConnectButtonConnected) o.setConnectButtonConnected(true); });
    }
    void RunCommTask() override {
        run([](RemoteConnection& o) {
            // A click may have closed the connection while the handshake's last reports ran.
            if (o.state_.remoteSession && o.startCommThreadOnLink) o.startCommThreadOnLink(*o.bridgeClient_);
        });
    }

    // DiscoveryReport
    void ShowPanelFound(bool found) override {
        run([found](RemoteConnection& o) { o.ipfound_->setVisible(found); });
    }
    void PanelAnswered(const QString& text) override {
        run([text](RemoteConnection& o) {
            o.setHint(Hint::Answer, text);
            o.okno_.showStatus(o.ipfound_->toolTip());
        });
    }
    void PanelAddressUnknown() override {
        run([](RemoteConnection& o) { o.setHint(Hint::Unknown); });
    }
    void ClearHint() override {
        run([](RemoteConnection& o) { o.setHint(Hint::Empty); });
    }
    void CheckLatestVersion() override {
        run([](RemoteConnection& o) { if (o.checkLatestVersion) o.checkLatestVersion(); });
    }

    void CloseLocalConnection() {
        run([](RemoteConnection& o) { o.CloseLocalConnection(); });
    }

private:
    template <class F>
    void run(F f) {
        if (!owner_.load()) return;
        // Checked again in the window thread, where the owner goes away.
        if (QThread::currentThread() == thread()) {
            if (RemoteConnection* o = owner_.load()) f(*o);
            return;
        }
        // The call waits in a mailbox behind a mutex and the window thread runs what it
        // finds there: the call and its data pass through the mutex, which ThreadSanitizer
        // sees, not through Qt's event queue, which it cannot see. The blocking queued
        // call only wakes the window thread and waits for it.
        std::function<void()> call = [this, &f] {
            if (RemoteConnection* o = owner_.load()) f(*o);
        };
        {
            std::lock_guard lock(mailboxLock_);
            mailbox_.push_back(&call);
        }
        QMetaObject::invokeMethod(this, &Relay::runMailbox, Qt::BlockingQueuedConnection);
        // What the window thread did for the call is seen from here on.
        std::lock_guard lock(mailboxLock_);
    }

    // Runs every call waiting (a wake-up may find another thread's call first: that one
    // is run too, while its thread still waits for its own wake-up).
    void runMailbox() {
        while (true) {
            std::function<void()>* call = nullptr;
            {
                std::lock_guard lock(mailboxLock_);
                if (mailbox_.empty()) return;
                call = mailbox_.front();
                mailbox_.pop_front();
            }
            (*call)();
            std::lock_guard lock(mailboxLock_);   // hands the call's effects back
        }
    }

    std::atomic<RemoteConnection*> owner_;
    std::mutex mailboxLock_;
    std::deque<std::function<void()>*> mailbox_;
};

RemoteConnection::RemoteConnection(Tokno& okno, LinkState& state)
    : QObject(&okno), okno_(okno), state_(state), bridgeClient_(std::make_unique<TCPBridgeClient>()) {
    setObjectName(QStringLiteral("remoteConnection"));
    settings = NetworkSettings::defaults();
    relay_ = new Relay(this);

    ipfound_ = new QLabel(&okno);
    ipfound_->setObjectName(QStringLiteral("ipfound"));
    ipfound_->setPixmap(okno.style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(16, 16));
    ipfound_->hide();
    okno.statusBar()->addPermanentWidget(ipfound_);
    setHint(Hint::Initial);
    connect(&TextTable::instance(), &TextTable::languageChanged, this, [this] { setHint(hint_, hintText_); });

    askPanelAddress = [this](const QString& current) -> std::optional<QString> {
        QInputDialog dialog(&okno_);
        dialog.setObjectName(QStringLiteral("input_ip_box"));
        dialog.setWindowTitle(Tr(QStringLiteral("CAP_bridge_ip_title")));
        dialog.setLabelText(Tr(QStringLiteral("CAP_bridge_ip_prompt")));
        dialog.setInputMode(QInputDialog::TextInput);
        dialog.setTextValue(current);
        if (auto* edit = dialog.findChild<QLineEdit*>()) edit->setMaxLength(15);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return dialog.textValue();
    };
}

RemoteConnection::~RemoteConnection() {
    relay_->detach();
    // The close sequence has stopped the threads; this is the last resort when it could
    // not run. A thread that does not end keeps what it uses, to the end of the process.
    if (operator_) operator_->requestInterruption();
    if (scan_) scan_->requestStop();
    bridgeClient_->Interrupt();
    bool ended = true;
    for (QThread* t : {static_cast<QThread*>(operator_.get()), static_cast<QThread*>(scan_.get())})
        if (t && !t->wait(QDeadlineTimer(2000))) ended = false;
    if (!ended) {
        (void)operator_.release();
        (void)scan_.release();
        (void)bridgeClient_.release();
        return;
    }
    operator_.reset();
    scan_.reset();
    bridgeClient_->CloseSession();
    delete relay_;
}

std::array<uint8_t, 16> RemoteConnection::transferKey() const { return transferKey_; }

void RemoteConnection::setHint(Hint hint, const QString& text) {
    hint_ = hint;
    hintText_ = text;
    switch (hint) {
    case Hint::Initial: ipfound_->setToolTip(Tr(QStringLiteral("CAP_bridge_ipfound_hint"))); break;
    case Hint::Empty: ipfound_->setToolTip(QString()); break;
    case Hint::Answer: ipfound_->setToolTip(Ids(237) + text); break;
    case Hint::Unknown: ipfound_->setToolTip(Tr(QStringLiteral("CAP_bridge_unknown_address"))); break;
    }
}

void RemoteConnection::waitProcessingEvents(int ms, const std::function<bool()>& done) {
    const QDeadlineTimer deadline(std::max(ms, 0));
    while (!(done && done()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(std::min<qint64>(deadline.remainingTime(), 10)));
}

bool RemoteConnection::sessionOpen() const {
    // A connection whose socket has died is still open while its communication thread
    // runs: only closing it may touch the link then.
    return bridgeClient_->IsSessionOpen() || state_.remoteSession;
}

void RemoteConnection::storeTcpKey() {
    if (const auto& store = okno_.connection().hooks.storeTcpKeyField) store();
    // Taken only now, so that the key the user just typed is the one the link uses.
    transferKey_ = TransferKeyOf(okno_.model().records.commSettings);
}

QString RemoteConnection::smsPasswordText() const {
    const auto* edit = okno_.findChild<QLineEdit*>(QStringLiteral("servicePassword"));
    // The prompt is the text the installer must send to the panel, so it names the
    // password itself: a masked one could not be typed into the SMS.
    return edit ? edit->text() : AnsiFieldToText(okno_.model().records.commSettings.servicePassword, 4);
}

bool RemoteConnection::retireOperator() {
    if (!operator_) return true;
    if (operator_->isRunning()) {
        // A run that was asked to stop and has not ended yet: end its attempt at once.
        operator_->requestInterruption();
        bridgeClient_->Interrupt();
        waitProcessingEvents(joinLimitMs, [this] { return operator_->isFinished(); });
        if (operator_->isRunning()) return false;
    }
    operator_.reset();
    return true;
}

bool RemoteConnection::startOperator(ConnectionMode mode, const QString& host, quint16 port) {
    if (!retireOperator()) {
        okno_.errorBeep();
        return false;
    }
    OperatorRequest request;
    request.mode = mode;
    uint8_t id[17] = {};
    TextToAnsiField(okno_.boardID()->text(), id, 16);
    std::memcpy(request.panelId.data(), id, 16);
    request.smsPassword = smsPasswordText();
    request.host = host;
    request.port = port;
    state_.transferProgress = 0;
    // Set before the thread starts, so that a run ending at once leaves it clear.
    operatorRunning_ = true;
    operator_ = std::make_unique<OperatorThread>(*bridgeClient_, state_, *relay_, request, operatorRunning_,
                                                 operatorTimings);
    operator_->start();
    return true;
}

void RemoteConnection::cancelOperator(int waitMs) {
    if (operator_) {
        operator_->requestInterruption();
        waitProcessingEvents(waitMs, [this] { return operator_->isFinished(); });
    }
    operatorRunning_ = false;
}

void RemoteConnection::remoteconnectClick(int mode) {
    if (mode != 1 && mode != 2) return;
    state_.linkAbort = false;
    const bool opening = !sessionOpen() && !operatorRunning_;
    // Only a new connection needs the panel's identifier; closing never does.
    if (opening && okno_.boardID()->text().size() < 16) {
        okno_.errorBeep();
        okno_.captionedErrorBox(Ids(748), Ids(749));
        return;
    }
    storeTcpKey();
    LinkFlags& flags = bridgeClient_->flags();

    if (mode == 2) {
        if (opening) {
            flags.directLink = false;
            bridgeClient_->setTargetHost(QString());
            startOperator(ConnectionMode::Cloud, settings.bridgeHost, settings.bridgePort);
        } else if (state_.remoteSession) {
            if (stopCommTask) stopCommTask();
            waitProcessingEvents(closeWaitMs);
            CloseLocalConnection();
        } else if (operatorRunning_) {
            cancelOperator(cloudCancelWaitMs);
        }
        return;
    }

    if (hideConnectionType) hideConnectionType();
    flags.directLink = true;
    if (opening) {
        const std::optional<QString> entered = askPanelAddress ? askPanelAddress(lanPanelAddress_.get()) : std::nullopt;
        const QString address = entered ? entered->trimmed() : QString();
        lanPanelAddress_.set(address);
        if (!address.isEmpty()) {
            bridgeClient_->setTargetHost(address);
            if (startOperator(ConnectionMode::Lan, address, settings.panelPort)) return;
        }
        operatorRunning_ = false;
        // Nothing started: a later USB connection must not be taken for a network one.
        flags.directLink = false;
        return;
    }
    if (state_.remoteSession) {
        if (stopCommTask) stopCommTask();
        waitProcessingEvents(closeWaitMs);
        CloseLocalConnection();
    } else if (operatorRunning_) {
        cancelOperator(lanCancelWaitMs);
    }
    if (showConnectProgress) showConnectProgress(false);
    flags.directLink = false;
}

void RemoteConnection::CloseLocalConnection() {
    if (QThread::currentThread() != thread()) {
        // The communication thread closes a lost direct link this way.
        relay_->CloseLocalConnection();
        return;
    }
    bridgeClient_->CloseSession();
    if (operator_ && operator_->isFinished()) operator_.reset();
    if (hideLinkIndicators) hideLinkIndicators();
    LinkFlags& flags = bridgeClient_->flags();
    flags.bridgeLink = false;
    state_.remoteSession = false;
    flags.directLink = false;
    if (setConnectButtonConnected) setConnectButtonConnected(false);
}

void RemoteConnection::loadSettings(const QString& iniPath) {
    IniFile ini;
    ini.load(iniPath);
    QStringList bad;
    settings = ReadNetworkSettings(ini, NetworkSettings::defaults(), &bad);
    if (!bad.isEmpty())
        okno_.showStatus(FormatText(Tr(QStringLiteral("CAP_shell_bad_keys")), bad.join(QStringLiteral(", "))));
}

void RemoteConnection::startDiscovery(bool checkNewVersion) {
    if (scan_) return;
    if (!settings.discovery) {
        // Without the discovery thread the check for a newer version still runs once,
        // as long after the start as the thread would have run it.
        if (checkNewVersion)
            QTimer::singleShot(std::max(discoveryTimings.startPauseMs, 0), this, [this] {
                if (checkLatestVersion) checkLatestVersion();
            });
        return;
    }
    DiscoveryConfig config = DiscoveryConfig::From(settings);
    config.timings = discoveryTimings;
    scan_ = std::make_unique<ipscanthread>(state_, lanPanelAddress_, *relay_, config, checkNewVersion);
    okno_.workers().setDiscoveryThread(scan_.get(), [scan = QPointer<ipscanthread>(scan_.get())] {
        if (scan) scan->requestStop();
    });
    scan_->start(QThread::LowestPriority);
}

bool RemoteConnection::releaseLinkObject() {
    if (operator_ && operator_->isRunning()) {
        operator_->requestInterruption();
        bridgeClient_->Interrupt();
        waitProcessingEvents(joinLimitMs, [this] { return operator_->isFinished(); });
        if (operator_->isRunning()) return false;
    }
    operator_.reset();
    if (scan_ && scan_->isRunning()) return false;
    bridgeClient_->CloseSession();
    return true;
}

RemoteConnection* InstallRemoteConnection(Tokno& okno, LinkState& state) {
    auto* remote = new RemoteConnection(okno, state);
    okno.createDiscoveryThread = [remote](Tokno& w) {
        remote->loadSettings(w.settingsFile.readPath);
        remote->startDiscovery(w.currentProgramSettings().checkNewVersion);
    };
    okno.workers().addSharedObject([remote] { remote->releaseLinkObject(); });
    return remote;
}

} // namespace kyr
