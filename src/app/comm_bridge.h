#pragma once
// The communication thread's window calls, run in the window thread while the thread
// waits (a blocking queued call). Once detached (the window is going away) every call
// returns at once without running, so a thread still finishing never waits for a window
// thread that no longer serves it.
#include <atomic>
#include <type_traits>

#include <QObject>
#include <QThread>

#include "protocol/comm_window.h"

namespace kyr {

class CommBridge final : public CommWindow {
public:
    // `target` runs in the thread of `receiver` (the window thread).
    CommBridge(CommWindow& target, QObject* receiver) : target_(target), receiver_(receiver) {}

    void detach() { detached_ = true; }
    bool detached() const { return detached_.load(); }

    void ShowThreadMessage(const QString& t) override { call([&] { target_.ShowThreadMessage(t); }); }
    void ShowThreadStatus(const QString& t) override { call([&] { target_.ShowThreadStatus(t); }); }
    void StartReadProgress() override { call([&] { target_.StartReadProgress(); }); }
    void StartWriteProgress() override { call([&] { target_.StartWriteProgress(); }); }
    void StopProgress() override { call([&] { target_.StopProgress(); }); }
    void ErrorBeep() override { call([&] { target_.ErrorBeep(); }); }
    void InfoBeep() override { call([&] { target_.InfoBeep(); }); }
    void SetWaitCursor(bool w) override { call([&] { target_.SetWaitCursor(w); }); }
    void SetBusyIndicator(BusyColour c, bool v) override { call([&] { target_.SetBusyIndicator(c, v); }); }
    void ShowIncompatibleDevice() override { call([&] { target_.ShowIncompatibleDevice(); }); }
    void StoreHandshake(const HandshakeReply& r, const QString& type) override {
        call([&] { target_.StoreHandshake(r, type); });
    }
    void ShowLinkUp() override { call([&] { target_.ShowLinkUp(); }); }
    void ShowLinkLost() override { call([&] { target_.ShowLinkLost(); }); }
    void ShowConnectionFailed() override { call([&] { target_.ShowConnectionFailed(); }); }
    void CloseLocalConnection() override { call([&] { target_.CloseLocalConnection(); }); }
    void ShowStatusPoll(const StatusBlock& b, const QByteArray& cell) override {
        call([&] { target_.ShowStatusPoll(b, cell); });
    }
    QByteArray CommPassword() override { return call([&] { return target_.CommPassword(); }); }
    SettingsWritePlan PrepareSettingsWrite() override { return call([&] { return target_.PrepareSettingsWrite(); }); }
    void SettingsReadFinished(const SettingsReadResult& r) override { call([&] { target_.SettingsReadFinished(r); }); }
    void SettingsWriteFinished(const SettingsWritePlan& p, bool ok) override {
        call([&] { target_.SettingsWriteFinished(p, ok); });
    }
    void TouchPanelsWriteFailed() override { call([&] { target_.TouchPanelsWriteFailed(); }); }

private:
    template <class F>
    auto call(F&& f) -> decltype(f()) {
        using R = decltype(f());
        if (detached_) return R();
        if (QThread::currentThread() == receiver_->thread()) return f();
        if constexpr (std::is_void_v<R>) {
            QMetaObject::invokeMethod(receiver_, [&] { if (!detached_) f(); }, Qt::BlockingQueuedConnection);
        } else {
            R result{};
            QMetaObject::invokeMethod(receiver_, [&] { if (!detached_) result = f(); }, Qt::BlockingQueuedConnection);
            return result;
        }
    }

    CommWindow& target_;
    QObject* receiver_;
    std::atomic<bool> detached_{false};
};

} // namespace kyr
