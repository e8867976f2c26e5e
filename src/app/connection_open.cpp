// Opening and closing the panel link: the USB port found or chosen by hand, the connect
// button, and the communication thread's start, stop and end.
#include "app/connection_control.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QToolBar>

#include "app/connection_toolbar.h"
#include "app/tokno.h"
#include "image/texts.h"
#include "link/serial_byte_link.h"
#include "protocol/commands.h"
#include "protocol/tsan_annotations.h"
#include "widgets/link_watch.h"

namespace kyr {

// ---- ports ----------------------------------------------------------------------------

void ConnectionControl::setUsbDetectInterval(int ms) { showtimer_.setInterval(ms); }

void ConnectionControl::setManualPort(const QString& path) {
    std::lock_guard lock(portLock_);
    manualPort_ = path;
}

QString ConnectionControl::manualPort() const {
    std::lock_guard lock(portLock_);
    return manualPort_;
}

QString ConnectionControl::usbPortName() const {
    std::lock_guard lock(portLock_);
    return usbPortName_;
}

void ConnectionControl::setUsbPortName(const QString& name) {
    std::lock_guard lock(portLock_);
    usbPortName_ = name;
}

void ConnectionControl::showtimerTimer() {
    // A network connection owns the panel: nothing to look for until it ends.
    if (state_.panelConnected || !state_.autoDetectUsb || state_.remoteSession) return;
    const QStringList ports = listUsbPorts ? listUsbPorts() : QStringList();
    setUsbPortName(ports.value(0));
    state_.usbPanelPresent = !ports.isEmpty();
    if (fillList_) {
        commsCombo_->clear();
        commsCombo_->addItems(ports);
        setToolWidgetVisible(okno_.pasek(), commsCombo_, ports.size() >= 2);
    }
    const bool present = state_.usbPanelPresent;
    if (present != previousPresence_) {
        setToolWidgetVisible(okno_.pasek(), usbpict_, present);
        if (present) {
            connection_mode_->setCurrentIndex(0);
            connection_mode_->setEnabled(false);
            fillList_ = false;
            // A port named by hand was not found by the detection: say it is the one chosen.
            const QString port = usbPortName();
            const bool named = port == manualPort();
            const QString text = Tr(QString::fromLatin1(named ? "MSG_port_chosen" : "MSG_usb_found")) + port;
            usbpict_->setToolTip(text);
            okno_.showStatus(text);
        } else {
            connection_mode_->setEnabled(true);
        }
    }
    previousPresence_ = present;
}

void ConnectionControl::commsComboClick(int index) {
    state_.autoDetectUsb = false;
    const QString name = commsCombo_->itemText(index);
    setUsbPortName(name);
    okno_.showStatus(Tr(QStringLiteral("MSG_port_chosen")) + name);
    usbpict_->setToolTip(Tr(QStringLiteral("MSG_usb_found")) + name);
}

void ConnectionControl::manualPortClick() {
    bool ok = false;
    const QString path = QInputDialog::getText(&okno_, Tr(QStringLiteral("CAP_conn_manual_port")),
                                               Tr(QStringLiteral("CAP_conn_manual_port_prompt")), QLineEdit::Normal,
                                               manualPort(), &ok);
    if (!ok) return;
    enterManualPort(path);
}

bool ConnectionControl::enterManualPort(const QString& path) {
    const QString entered = path.trimmed();
    if (!entered.isEmpty() && !QFileInfo::exists(entered)) {
        okno_.errorBeep();
        okno_.errorBox(Tr(QStringLiteral("MSG_manual_port_missing")).arg(entered));
        return false;
    }
    setManualPort(entered);
    if (!entered.isEmpty()) okno_.showStatus(Tr(QStringLiteral("MSG_port_chosen")) + entered);
    showtimerTimer();
    return true;
}

// ---- connect button -------------------------------------------------------------------

void ConnectionControl::open_commClick() {
    const int item = connection_mode_->currentIndex();
    if (state_.remoteSession) {
        if (remoteconnect) remoteconnect(openedConnectionMode_);
        else StopCommTask();
        return;
    }
    openedConnectionMode_ = item;
    if (item == 1 || item == 2) {
        if (remoteconnect) {
            remoteconnect(item);
        } else {
            okno_.errorBeep();
            okno_.showPopUp(Tr(QStringLiteral("MSG_network_not_available")));
        }
        return;
    }
    if (state_.usbPanelPresent || state_.commThreadRunning) {
        opencomm();
        return;
    }
    okno_.errorBeep();
    okno_.showPopUp(Tr(QStringLiteral("MSG_no_usb_panel")));
}

bool ConnectionControl::startThread(CommSetup setup) {
    releaseThread();
    setup.timings = timings;
    setup.transferTimings = transferTimings;
    // The key of network links: the TCP/IP key held in the records at this moment.
    setup.transferKey = TransferKeyOf(okno_.model().records.commSettings);
    state_.searchModules = okno_.currentProgramSettings().searchModules;
    state_.linkAbort = false;
    commThread_ = std::make_unique<Komunikacja>(std::move(setup), state_, flags_, queue_, *bridge_);
    InstallCommandTable(*commThread_, *commandTable_);
    installSettingsSteps(*commThread_);
    connect(commThread_.get(), &QThread::finished, this, &ConnectionControl::threadFinished, Qt::QueuedConnection);
    // Queuing that call, Qt reads the thread object after run() has returned; the object is
    // freed once the thread has ended (its destructor takes the hand-off), a wait made inside
    // Qt where ThreadSanitizer cannot see it. Connected after the queued call: runs after it.
    Komunikacja* ending = commThread_.get();
    connect(ending, &QThread::finished, ending, [ending] { KYR_TSAN_RELEASE(ending); }, Qt::DirectConnection);
    commThread_->connected = false;
    state_.commThreadRunning = true;
    commThread_->start(QThread::NormalPriority);

    Komunikacja* thread = commThread_.get();
    okno_.workers().setCommThread(
        thread,
        [this, thread] {
            // A linked thread ends the session with the panel; one still handshaking
            // has nothing to close and stops at once.
            queue_.ClearCommandQueue();
            if (thread->connected) {
                queue_.QueueCommand(CmdEndSession, 0);
            } else {
                // Nothing to close with the panel: stop the handshake's transfer at once.
                state_.linkAbort = true;
                thread->requestStop();
            }
        },
        [this, thread] {
            state_.linkAbort = true;
            thread->requestStop();
        });
    return true;
}

void ConnectionControl::opencomm() {
    if (!state_.commThreadRunning && !usbPortName().isEmpty()) {
        CommSetup setup;
        setup.usb = true;
        setup.usbPortName = [this] { return usbPortName(); };
        setup.openLink = [this](QString* error) -> std::unique_ptr<ByteLink> {
            auto link = std::make_unique<SerialByteLink>();
            if (!link->open(usbPortName())) {
                if (error) *error = link->errorString();
                return nullptr;
            }
            return link;
        };
        flags_.directLink = false;
        flags_.bridgeLink = false;
        state_.remoteSession = false;
        startThread(std::move(setup));
        // The thread opens its port first; the answer comes at once or not at all. A
        // thread that ends meanwhile stays where it is until this wait is over.
        opening_ = true;
        QElapsedTimer t;
        t.start();
        // A thread that failed to open ends at once, and its end (delivered while this
        // loop runs events) may already have freed it.
        while (commThread_ && commThread_->openState() == 0 && t.elapsed() < openWaitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        opening_ = false;
        if (!commThread_ || commThread_->openState() != 1) {
            const QString why = commThread_ ? commThread_->openError() : QString();
            StopCommThread(true);
            state_.commThreadRunning = false;
            okno_.errorBeep();
            const QString text = Tr(QStringLiteral("MSG_usb_open_failed")) + usbPortName() +
                                 (why.isEmpty() ? QString() : QStringLiteral(" (") + why + u')');
            okno_.showPopUp(text);
            okno_.showStatus(text);
            return;
        }
        setConnectedImage(true);
        Odczytmenu_->setEnabled(true);
        Zapismenu_->setEnabled(true);
        if (!state_.autoDetectUsb) setToolWidgetVisible(okno_.pasek(), commsCombo_, false);
        okno_.showStatus(Ids(505));
        okno_.showPopUp(Ids(505));
        return;
    }
    if (state_.commThreadRunning) {
        if (commThread_) {
            if (commThread_->connected) {
                // The panel restarts when its USB session closes; say so.
                queue_.ClearCommandQueue();
                queue_.QueueCommand(CmdRestartPanel, 0);
                okno_.showStatus(Ids(519) + u' ' + Tr(QStringLiteral("MSG_close_restarts_panel")));
                okno_.showPopUp(Ids(519));
                waitProcessing(closeRestartWaitMs);
            }
            StopCommThread(true);
            okno_.showStatus(Ids(520));
            setConnectedImage(false);
            setLinkControls(false);
            if (!state_.autoDetectUsb) setToolWidgetVisible(okno_.pasek(), commsCombo_, commsCombo_->count() >= 2);
        }
        state_.commThreadRunning = commThread_ && commThread_->isRunning();
    }
}

void ConnectionControl::RunCommTask(LinkOpener opener, bool directLink, bool bridgeLink) {
    if (state_.commThreadRunning) return;
    CommSetup setup;
    setup.usb = false;
    setup.openLink = std::move(opener);
    flags_.directLink = directLink;
    flags_.bridgeLink = bridgeLink;
    state_.remoteSession = true;
    startThread(std::move(setup));
    setConnectedImage(true);
    okno_.showStatus(Ids(478));
    okno_.infoBeep();
}

void ConnectionControl::StopCommTask() {
    if (!state_.commThreadRunning) return;
    if (commThread_ && commThread_->connected && !state_.linkAbort) {
        queue_.ClearCommandQueue();
        queue_.QueueCommand(CmdEndSession, 0);
        for (int k = 0; k < 50 && state_.commThreadRunning; ++k) waitProcessing(50);
        waitProcessing(50);
    }
    StopCommThread(false);
    setLinkControls(false);
    setConnectedImage(false);
    hideLinkIndicators();
    state_.remoteSession = false;
    flags_.directLink = false;
    flags_.bridgeLink = false;
}

bool ConnectionControl::StopCommThread(bool freePort) {
    (void)freePort;   // the thread frees its own port when it ends
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ended = true;
    if (commThread_) {
        commThread_->requestStop();
        QPointer<QThread> thread(commThread_.get());
        ended = WorkerShutdown::JoinProcessingEvents(thread, stopRounds * stopRoundMs + stopExtraMs);
        if (!ended) {
            // A transfer still waits for the panel: stop it and give the thread a moment.
            state_.linkAbort = true;
            ended = WorkerShutdown::JoinProcessingEvents(thread, stopAbortMs);
        }
    }
    QApplication::restoreOverrideCursor();
    ball_timer_.stop();
    wii_->setVisible(false);
    releaseThread();
    if (ended) state_.commThreadRunning = false;
    LinkWatch::instance().linkGone();
    Q_EMIT commThreadEnded();
    feed_.linkEnded();
    return ended;
}

void ConnectionControl::releaseThread() {
    if (!commThread_) return;
    if (commThread_->isRunning()) {
        // It does not end: leave it (and what it uses) to the end of the process rather
        // than free what it may still touch. Its window calls no longer run.
        bridge_->detach();
        okno_.showPopUp(Tr(QStringLiteral("MSG_comm_thread_stuck")));
        (void)commThread_.release();
        (void)bridge_.release();
        bridge_ = std::make_unique<CommBridge>(*this, this);
        return;
    }
    commThread_.reset();
}

void ConnectionControl::threadFinished() {
    // A thread that ended by itself (end of session, a network connection given up).
    if (opening_ || !commThread_ || commThread_->isRunning()) return;
    state_.commThreadRunning = false;
    // A busy cursor waiting for an answer that can no longer come.
    SetWaitCursor(false);
    ball_timer_.stop();
    wii_->setVisible(false);
    setLinkControls(false);
    setConnectedImage(false);
    hideLinkIndicators();
    releaseThread();
    // A network session outlives no thread of its own: left open, it would take the
    // connect button's next press to close it, though the button shows no connection.
    if (state_.remoteSession) {
        CloseLocalConnection();
        state_.remoteSession = false;
        flags_.directLink = false;
        flags_.bridgeLink = false;
    }
    LinkWatch::instance().linkGone();
    Q_EMIT commThreadEnded();
    feed_.linkEnded();
}

} // namespace kyr
