/*
 * Stands in for the program's windows in tests of the communication thread: calls that would draw
 * or beep become list entries, counters or copies of the last value. The thread writes these
 * through the overrides while the test reads them through the locking getters at the end, so both
 * sides share one mutex. Two overrides also feed the thread, with a password and a write plan that
 * the test sets beforehand.
 */
#pragma once
// Records what the communication thread asks of the windows. Called from the thread
// itself (no window thread in between), so everything is guarded.
#include <atomic>
#include <functional>
#include <mutex>

#include <QStringList>

#include "image/texts.h"
#include "protocol/comm_window.h"

namespace kyr::test {

class RecordingCommWindow : public CommWindow {
public:
    // Mutable so that the const getters can lock it. It isn't recursive: a method already holding
    // it must append to events itself, since calling note() would deadlock.
    mutable std::mutex lock;
    // The events list keeps the order across different kinds of call; statuses, beeps, polls and
    // finished transfers don't enter it.
    QStringList messages, statuses, events;
    StatusBlock lastBlock;
    HandshakeReply lastReply;
    QString connectionType;
    int polls = 0, linkUps = 0, linkLosses = 0, incompatible = 0, failedForGood = 0, errorBeeps = 0, infoBeeps = 0;
    QByteArray password = "123456";
    std::function<SettingsWritePlan()> prepareWrite;
    std::vector<SettingsReadResult> reads;
    std::vector<std::pair<SettingsWritePlan, bool>> writes;

    void note(const QString& e) {
        std::lock_guard l(lock);
        events << e;
    }
    void ShowThreadMessage(const QString& t) override {
        std::lock_guard l(lock);
        messages << t;
        events << QStringLiteral("message:") + t;
    }
    void ShowThreadStatus(const QString& t) override {
        std::lock_guard l(lock);
        statuses << t;
    }
    void StartReadProgress() override { note(QStringLiteral("startRead")); }
    void StartWriteProgress() override { note(QStringLiteral("startWrite")); }
    void StopProgress() override {}
    void ErrorBeep() override {
        std::lock_guard l(lock);
        ++errorBeeps;
    }
    void InfoBeep() override {
        std::lock_guard l(lock);
        ++infoBeeps;
    }
    void SetWaitCursor(bool) override {}
    void SetBusyIndicator(BusyColour c, bool v) override {
        // The colour's enum value comes first, then 1 or 0 for the flag: value 2 with true gives
        // "busy:2:1".
        note(QStringLiteral("busy:%1:%2").arg(int(c)).arg(v));
    }
    void ShowIncompatibleDevice() override {
        std::lock_guard l(lock);
        ++incompatible;
    }
    void StoreHandshake(const HandshakeReply& r, int type) override {
        std::lock_guard l(lock);
        lastReply = r;
        // A type of 0 has no text to look up and leaves the string null.
        connectionType = type ? Ids(type) : QString();
    }
    void ShowLinkUp() override {
        std::lock_guard l(lock);
        ++linkUps;
        events << QStringLiteral("linkUp");
    }
    void ShowLinkLost() override {
        std::lock_guard l(lock);
        ++linkLosses;
        events << QStringLiteral("linkLost");
    }
    void ShowConnectionFailed() override {
        std::lock_guard l(lock);
        ++failedForGood;
    }
    void CloseLocalConnection() override { note(QStringLiteral("closeLocal")); }
    void ShowStatusPoll(const StatusBlock& b, const QByteArray&) override {
        std::lock_guard l(lock);
        lastBlock = b;
        ++polls;
    }
    QByteArray CommPassword() override {
        std::lock_guard l(lock);
        return password;
    }
    // Runs the test's callback without holding the lock, so the callback may call the locking
    // methods here; with none set, the thread gets a default-constructed plan.
    SettingsWritePlan PrepareSettingsWrite() override { return prepareWrite ? prepareWrite() : SettingsWritePlan{}; }
    void SettingsReadFinished(const SettingsReadResult& r) override {
        std::lock_guard l(lock);
        reads.push_back(r);
    }
    void SettingsWriteFinished(const SettingsWritePlan& p, bool ok) override {
        std::lock_guard l(lock);
        writes.emplace_back(p, ok);
    }
    void TouchPanelsWriteFailed() override { note(QStringLiteral("touchPanelsFailed")); }

    int pollCount() const {
        std::lock_guard l(lock);
        return polls;
    }
    // Takes a pointer to member, so one getter serves each int counter:
    // count(&RecordingCommWindow::linkUps) reads linkUps under the lock.
    int count(int RecordingCommWindow::*field) const {
        std::lock_guard l(lock);
        return this->*field;
    }
    bool hasMessage(const QString& t) const {
        std::lock_guard l(lock);
        return messages.contains(t);
    }
};

} // namespace kyr::test
