#pragma once
// The communication thread's window calls, run in the window thread while the thread
// waits. Once detached (the window is going away) every call returns at once without
// running, so a thread still finishing never waits for a window thread that no longer
// serves it.
//
// The wait is the one of a blocking queued call, built from a queued call and a condition
// variable: the thread is released when the call has run or when its event was dropped
// unrun (its receiver gone), and the hand-over uses locks that ThreadSanitizer sees.
//
// The two calls every status poll makes before it reads the answer (normal cursor, no
// progress bar) are posted without the wait: they return nothing the thread needs, they
// run in the order they were made with the calls around them (one queue, one receiver),
// and waiting on them cost two thread hand-overs per poll.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QThread>

#include "protocol/comm_window.h"
#include "protocol/tsan_annotations.h"


namespace kyr {

class CommBridge final : public CommWindow {
public:
    // `target` runs in the thread of `parent` (the window thread); the bridge's receiver
    // is a child of it.
    CommBridge(CommWindow& target, QObject* parent) : target_(target), receiver_(new Receiver(parent)) {}

    void detach() { *detached_ = true; }
    bool detached() const { return detached_->load(); }

    void ShowThreadMessage(const QString& t) override { call([&] { target_.ShowThreadMessage(t); }); }
    void ShowThreadStatus(const QString& t) override { call([&] { target_.ShowThreadStatus(t); }); }
    void StartReadProgress() override { call([&] { target_.StartReadProgress(); }); }
    void StartWriteProgress() override { call([&] { target_.StartWriteProgress(); }); }
    void StopProgress() override { post([](CommWindow& t) { t.StopProgress(); }); }
    void ErrorBeep() override { call([&] { target_.ErrorBeep(); }); }
    void InfoBeep() override { call([&] { target_.InfoBeep(); }); }
    void SetWaitCursor(bool w) override { post([w](CommWindow& t) { t.SetWaitCursor(w); }); }
    void SetBusyIndicator(BusyColour c, bool v) override { call([&] { target_.SetBusyIndicator(c, v); }); }
    void ShowIncompatibleDevice() override { call([&] { target_.ShowIncompatibleDevice(); }); }
    void StoreHandshake(const HandshakeReply& r, int type) override {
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
    // Signals the waiting thread when the call's event goes, run or dropped unrun.
    struct Waiter {
        std::mutex lock;
        std::condition_variable changed;
        bool done = false;
    };
    class CallEvent : public QEvent {
    public:
        CallEvent(std::function<void()> run, std::shared_ptr<Waiter> waiter)
            : QEvent(kind()), run_(std::move(run)), waiter_(std::move(waiter)) {}
        ~CallEvent() override {
            if (!waiter_) return;   // posted without a wait
            std::lock_guard l(waiter_->lock);
            waiter_->done = true;
            waiter_->changed.notify_all();
        }
        static QEvent::Type kind() {
            static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
            return type;
        }
        void run() {
            // The event queue's own lock is invisible to ThreadSanitizer: mark the hand-over.
            KYR_TSAN_ACQUIRE(this);
            run_();
        }

    private:
        std::function<void()> run_;
        std::shared_ptr<Waiter> waiter_;
    };
    // Lives in the window thread and runs the calls posted to it.
    class Receiver : public QObject {
    public:
        explicit Receiver(QObject* parent) : QObject(parent) {}
        bool event(QEvent* e) override {
            KYR_TSAN_ACQUIRE(e);   // before anything of a posted call is read
            if (e->type() != CallEvent::kind()) return QObject::event(e);
            static_cast<CallEvent*>(e)->run();
            return true;
        }
    };

    template <class F>
    auto call(F&& f) -> decltype(f()) {
        using R = decltype(f());
        if (*detached_) return R();
        if (QThread::currentThread() == receiver_->thread()) return f();
        auto waiter = std::make_shared<Waiter>();
        std::conditional_t<std::is_void_v<R>, char, R> result{};
        auto* event = new CallEvent(
            [this, &f, &result] {
                if (*detached_) return;
                if constexpr (std::is_void_v<R>) f();
                else result = f();
            },
            waiter);
        KYR_TSAN_RELEASE(event);
        QCoreApplication::postEvent(receiver_, event);
        std::unique_lock l(waiter->lock);
        waiter->changed.wait(l, [&] { return waiter->done; });
        if constexpr (!std::is_void_v<R>) return result;
    }

    // A call nobody waits for. It holds what it was given by value, the target (the
    // receiver's parent, so it outlives every event still queued for the receiver) and
    // the detach flag, not the bridge.
    template <class F>
    void post(F f) {
        if (*detached_) return;
        if (QThread::currentThread() == receiver_->thread()) return f(target_);
        auto* event = new CallEvent(
            [&target = target_, detached = detached_, f = std::move(f)] {
                if (!*detached) f(target);
            },
            nullptr);
        KYR_TSAN_RELEASE(event);
        QCoreApplication::postEvent(receiver_, event);
    }

    CommWindow& target_;
    QObject* receiver_;
    std::shared_ptr<std::atomic<bool>> detached_ = std::make_shared<std::atomic<bool>>(false);
};

} // namespace kyr
