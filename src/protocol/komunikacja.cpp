#include "protocol/komunikacja.h"

#include <chrono>
#include <cstring>
#include <exception>

#include "image/bytes.h"
#include "image/texts.h"
#include "image/user_codes.h"
#include "protocol/commands.h"
#include "protocol/lzjb.h"
#include "protocol/online_status.h"
#include "protocol/tsan_annotations.h"

namespace kyr {

namespace {
constexpr int MessageBufferSize = 4096;
constexpr int ReplyBufferSize = 100000;
constexpr int StatusReplyMax = 3000;
constexpr int CellInfoMax = 1000;
constexpr int HopelessHandshakes = 10;
} // namespace

Komunikacja::Komunikacja(CommSetup setup, LinkState& state, LinkFlags& flags, CommandQueue& queue, CommWindow& window)
    : setup_(std::move(setup)), state_(state), flags_(flags), queue_(queue), window_(window),
      messageBuffer_(MessageBufferSize), replyBuffer_(ReplyBufferSize) {
    key_ = setup_.transferKey;
    // A network link started with block framing is a direct LAN connection; through the
    // bridge only the handshake may choose block framing.
    directConnection_ = !setup_.usb && flags_.directLink.load();
    installDefaultSteps();
}

Komunikacja::~Komunikacja() {
    // The owner joins the thread before it lets the object go.
    KYR_TSAN_ACQUIRE(this);
    transfer_.reset();
    link_.reset();
}

void Komunikacja::setStep(int32_t code, CommandStep step) { steps_[code] = std::move(step); }

const Komunikacja::CommandStep* Komunikacja::step(int32_t code) const {
    const auto it = steps_.find(code);
    return it != steps_.end() ? &it->second : nullptr;
}

QString Komunikacja::openError() const {
    std::lock_guard lock(errorLock_);
    return openError_;
}

bool Komunikacja::stopping() const { return isInterruptionRequested() || endRequested_; }

bool Komunikacja::pause(int ms) {
    const auto start = std::chrono::steady_clock::now();
    const bool done = pauseGate_.sleepFor(ms, [this] { return isInterruptionRequested(); });
    pausedUs_ += std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    return done;
}

void Komunikacja::requestStop() {
    requestInterruption();
    pauseGate_.wake();
}

void Komunikacja::ShowThreadMessage(const QString& text) {
    statusText = text;
    window_.ShowThreadMessage(statusText);
}

void Komunikacja::ShowThreadStatus(const QString& text) {
    statusText = text;
    window_.ShowThreadStatus(statusText);
}

void Komunikacja::attachTransfer() {
    if (transfer_) key_ = transfer_->transferKey();
    transfer_.reset();
    if (!link_) return;
    transfer_ = std::make_unique<TransferLayer>(*link_, state_, flags_, setup_.transferTimings);
    transfer_->SetTransferKey(key_.data());
}

void Komunikacja::FreeSerialPort() {
    if (transfer_) key_ = transfer_->transferKey();
    transfer_.reset();
    if (link_) link_->close();
    link_.reset();
}

bool Komunikacja::ReopenLink(QString* error) {
    FreeSerialPort();
    QString why;
    std::unique_ptr<ByteLink> link;
    try {
        if (setup_.openLink) link = setup_.openLink(&why);
    } catch (const std::exception& e) {
        why = QString::fromLocal8Bit(e.what());
    }
    if (!link) {
        state_.linkAbort = true;
        if (error) *error = why;
        return false;
    }
    link_ = std::move(link);
    attachTransfer();
    state_.linkAbort = false;
    return true;
}

void Komunikacja::run() {
    try {
        execute();
    } catch (const std::exception& e) {
        // Nothing may leave the thread: the link is taken as lost.
        state_.linkAbort = true;
        window_.ShowThreadMessage(Ids(533) + QStringLiteral(": ") + QString::fromLocal8Bit(e.what()));
    } catch (...) {
        state_.linkAbort = true;
        window_.ShowThreadMessage(Ids(533));
    }
    connected = false;
    state_.panelConnected = false;
    FreeSerialPort();
    if (openState_.load() == 1) window_.StopProgress();
    state_.commThreadRunning = false;
    KYR_TSAN_RELEASE(this);
}

void Komunikacja::execute() {
    QString why;
    if (!ReopenLink(&why)) {
        {
            std::lock_guard lock(errorLock_);
            openError_ = why;
        }
        openState_ = -1;
        return;
    }
    openState_ = 1;

    if (!pause(setup_.timings.startMs)) return;
    queue_.ClearCommandQueue();
    if (transfer_) transfer_->io().PurgeInput();

    while (!stopping()) {
        pass();
        if (stopping()) break;
        state_.panelConnected = connected.load();

        // Link loss.
        if (connected && (errorCount > 2 || state_.linkAbort)) {
            window_.ShowLinkLost();
            connected = false;
            state_.panelConnected = false;
            window_.StopProgress();
            if (!pause(setup_.timings.linkLostPauseMs)) break;
            ShowThreadMessage(Ids(604));
            window_.ErrorBeep();
            if (flags_.directLink && !setup_.usb) {
                closeNetworkSession();
                break;
            }
        }

        // The USB port went away: wait for it and open it again.
        if (state_.linkAbort && setup_.usb && !flags_.isNetwork()) {
            if (!waitForUsbPort()) break;
        }
    }
}

void Komunikacja::closeNetworkSession() {
    FreeSerialPort();
    window_.CloseLocalConnection();
}

bool Komunikacja::waitForUsbPort() {
    state_.autoDetectUsb = true;
    FreeSerialPort();
    state_.usbPanelPresent = false;
    while (!state_.usbPanelPresent) {
        if (!pause(setup_.timings.portWaitStepMs)) return false;
    }
    const QString name = setup_.usbPortName ? setup_.usbPortName() : QString();
    ShowThreadMessage(Tr(QStringLiteral("MSG_usb_retry")) + name);
    if (!pause(setup_.timings.reopenFirstMs) || !pause(setup_.timings.reopenSecondMs)) return false;
    QString why;
    if (!ReopenLink(&why)) {
        window_.ErrorBeep();
        ShowThreadMessage(Tr(QStringLiteral("MSG_usb_reopen_failed")) + name +
                          (why.isEmpty() ? QString() : QStringLiteral(" (") + why + u')'));
        FreeSerialPort();
        state_.linkAbort = true;
    }
    return true;
}

void Komunikacja::pass() {
    if (!connected) {
        if (Handshake()) {
            errorCount = 0;
            connected = true;
            queue_.ClearCommandQueue();
            queue_.QueueCommand(CmdStatusPoll, 0);
            handshakeFailures_ = 0;
        } else {
            if (!pause(setup_.timings.handshakeRetryMs)) return;
            if (!setup_.usb) {
                if (handshakeFailures_ >= HopelessHandshakes) {
                    window_.ShowConnectionFailed();
                    ShowThreadMessage(Ids(568));
                    window_.ErrorBeep();
                    // The session ends with the thread, whatever the framing: one left open
                    // would make the connect button's next press close it instead of
                    // connecting, though the button already shows no connection.
                    closeNetworkSession();
                    endRequested_ = true;
                    return;
                }
                ++handshakeFailures_;
                ShowThreadMessage(Ids(569) + QString::number(handshakeFailures_) + QStringLiteral("/10)"));
            } else if (!state_.linkAbort) {
                ShowThreadMessage(Ids(571));
            }
        }
    }

    if (connected && queue_.CommandQueueCount() > 0) {
        CommandRequest request = queue_.TakeCommand();
        // Argument blocks may carry secrets (master codes): wiped however the pass ends.
        struct WipeArguments {
            std::vector<uint8_t>& bytes;
            ~WipeArguments() { WipeSecret(bytes.data(), bytes.size()); }
        } wipeArguments{request.arguments};
        const CommandStep* step = this->step(request.command);
        std::vector<uint8_t>& message = messageBuffer_;
        message.assign(MessageBufferSize, 0);
        int length = 0;
        if (step && step->build) {
            length = step->build(*this, request, message);
        } else {
            // A code without a request layout of its own goes out as its code byte, with
            // the argument bytes queued with it.
            message[0] = uint8_t(request.command);
            const size_t n = std::min(request.arguments.size(), message.size() - 1);
            if (n > 0) std::memcpy(message.data() + 1, request.arguments.data(), n);
            length = int(1 + n);
        }
        StepEnd end = StepEnd::AfterStep;
        if (length > 0) {
            const int sent = transfer_ ? transfer_->SendBlock(message.data(), length) : -1;
            // The request's copy of its arguments is not needed once it went out.
            if (!request.arguments.empty()) WipeSecret(message.data(), size_t(length));
            if (sent <= 0) {
                ++errorCount;
            } else {
                // The exchange counts as good only when its reply step counted no failure
                // too: a panel that takes every request but never answers one properly
                // is a lost link as well.
                const int32_t before = errorCount;
                if (step && step->reply) end = step->reply(*this, request);
                if (errorCount == before) errorCount = 0;
            }
        }
        if (end == StepEnd::EndThread) {
            endRequested_ = true;
            return;
        }
        if (end == StepEnd::AfterStep) {
            queue_.QueueCommand(CmdStatusPoll, 0);
            if (!setup_.usb && !flags_.directLink && !flags_.bridgeLink) return;
            pause(setup_.timings.passPauseMs);
        }
        return;
    }
    pause(setup_.timings.idleMs);
}

bool Komunikacja::Handshake() {
    if (!transfer_) {
        state_.linkAbort = true;
        return false;
    }
    transfer_->io().PurgeInput();
    const uint8_t hello = CmdHello;
    if (transfer_->SendBlock(&hello, 1) <= 0) return false;
    std::array<uint8_t, HandshakeReplyMax> buffer{};
    const int n = transfer_->ReceiveBlock(buffer.data(), HandshakeReplyMax);
    if (n <= 0) return false;

    HandshakeReply reply;
    switch (ParseHandshakeReply(buffer.data(), n, reply)) {
    case HandshakeParse::TooShort:
        // Too short to hold the identifier: nothing of it is taken.
        return false;
    case HandshakeParse::UnknownKind:
        window_.ShowIncompatibleDevice();
        pause(setup_.timings.incompatiblePauseMs);
        return false;
    case HandshakeParse::Ok:
        break;
    }

    state_.panelFirmwareVersion = reply.firmwareVersion;
    state_.panelHardwareVersion = reply.hardwareVersion;
    state_.panelLanguage = reply.language;
    state_.fastUplink = reply.uplink;
    state_.ltePanel = reply.lte();

    ShowThreadMessage(Ids(558));
    window_.InfoBeep();

    // The uplink byte chooses the framing only on network links: a USB link stays plain
    // XMODEM whatever the panel reports about its uplink.
    // A direct LAN connection stays one whatever uplink the panel uses for its cloud
    // link: the socket reaches the panel itself, which frames in blocks on it.
    int connectionType = 0;
    if (!setup_.usb) {
        if (directConnection_) {
            flags_.directLink = true;
            connectionType = 417;
        } else if (reply.uplink == 1) {
            flags_.directLink = true;
            flags_.bridgeLink = false;
            connectionType = 418;
        } else if (reply.uplink == 0) {
            flags_.directLink = false;
            connectionType = 419;
        }
    }
    window_.StoreHandshake(reply, connectionType);
    window_.ShowLinkUp();
    window_.InfoBeep();
    return true;
}

void Komunikacja::installDefaultSteps() {
    CommandStep poll;
    poll.build = [](Komunikacja&, const CommandRequest&, std::vector<uint8_t>& m) {
        m[0] = uint8_t(CmdStatusPoll);
        return 1;
    };
    poll.reply = [](Komunikacja& k, const CommandRequest&) {
        k.statusPollStep();
        return StepEnd::AfterStep;
    };
    steps_[CmdStatusPoll] = poll;

    CommandStep restart;
    restart.build = [](Komunikacja&, const CommandRequest&, std::vector<uint8_t>& m) {
        m[0] = uint8_t(CmdRestartPanel);
        return 1;
    };
    restart.reply = [](Komunikacja& k, const CommandRequest&) { return k.restartStep(); };
    steps_[CmdRestartPanel] = restart;

    CommandStep end;
    end.build = [](Komunikacja&, const CommandRequest&, std::vector<uint8_t>& m) {
        m[0] = uint8_t(CmdEndSession);
        return 1;
    };
    end.reply = [](Komunikacja& k, const CommandRequest&) {
        k.ShowThreadMessage(Tr(QStringLiteral("MSG_comm_thread_closing")));
        k.window().StopProgress();
        k.FreeSerialPort();
        return StepEnd::EndThread;
    };
    steps_[CmdEndSession] = end;

    // The connect byte belongs to the handshake alone.
    CommandStep hello;
    hello.build = [](Komunikacja&, const CommandRequest&, std::vector<uint8_t>&) { return 0; };
    steps_[CmdHello] = hello;
}

void Komunikacja::statusPollStep() {
    window_.SetWaitCursor(false);
    const bool singleFrames = flags_.usesSingleFrames();
    if (setup_.usb) window_.StopProgress();
    else if (singleFrames) ShowThreadStatus(Ids(583));

    const int n = transfer_->ReceiveBlock(replyBuffer_.data(), StatusReplyMax);
    uint32_t produced = uint32_t(StatusBlockLimit(state_.panelFirmwareVersion));
    bool good = n > 2;
    if (good) {
        // The length word must fit in what arrived; the padding of the last block follows it.
        const uint16_t length = getU16(replyBuffer_.data());
        good = length <= uint32_t(n - 2) &&
               LzjbDecompress(replyBuffer_.data() + 2, messageBuffer_.data(), length, produced) == LzjbOk;
    }
    if (!good) {
        ++errorCount;
        transfer_->io().PurgeInput();
        return;
    }
    statusBlock_.Cut(messageBuffer_.data(), int(produced));
    // Cut before the cell text below reuses the work area.
    OnlineStatus online = CutOnlineStatus({messageBuffer_.data(), produced}, state_.panelFirmwareVersion);

    QByteArray cellInfo;
    if (statusBlock_.CellInfoFollows()) {
        const int m = transfer_->ReceiveBlock(messageBuffer_.data(), CellInfoMax);
        if (m > 0 && m <= CellInfoMax) {
            const char* text = reinterpret_cast<const char*>(messageBuffer_.data());
            cellInfo = QByteArray(text, int(std::find(text, text + m, '\0') - text));
        }
    }
    online.cellInfo = cellInfo;
    statusBlock_.online = std::make_shared<const OnlineStatus>(std::move(online));
    window_.ShowStatusPoll(statusBlock_, cellInfo);
    if (singleFrames) ShowThreadMessage(Ids(584));

    if (state_.moduleRescanPending) {
        const bool due = rescanPollCount_ > 3;
        ++rescanPollCount_;
        if (due && state_.searchModules) {
            queue_.QueueCommand(CmdScanModules, 0);
            state_.moduleRescanPending = false;
        }
    }
}

Komunikacja::StepEnd Komunikacja::restartStep() {
    if (transfer_->WaitStatusWord(setup_.timings.restartWordSeconds) != 1) return StepEnd::AfterStep;
    ShowThreadMessage(Ids(603));
    window_.InfoBeep();
    window_.SetBusyIndicator(BusyColour::Orange, true);
    if (setup_.usb) {
        // The panel drops its port while it restarts.
        FreeSerialPort();
        if (pause(setup_.timings.restartPortMs)) ReopenLink();
    }
    window_.SetBusyIndicator(BusyColour::LightBlue, false);
    connected = false;
    return StepEnd::NoAfterStep;
}

} // namespace kyr
