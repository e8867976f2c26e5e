/*
 * Keeps one record per worker thread and stops each the same way: ask it to finish, then wait a
 * bounded time while events still run. The communication thread gets a second, harder request when
 * its first wait runs out. The stop calls belong before releaseShared(), which asks no thread to
 * end and refuses while one runs.
 */
#include "app/worker_shutdown.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace kyr {

void WorkerShutdown::setDiscoveryThread(QThread* thread, std::function<void()> requestStop) {
    discovery_ = {thread, std::move(requestStop), {}};
}

void WorkerShutdown::setPipeThread(QThread* thread, std::function<void()> requestStop) {
    pipe_ = {thread, std::move(requestStop), {}};
}

void WorkerShutdown::setCommThread(QThread* thread, std::function<void()> endSession, std::function<void()> abort) {
    comm_ = {thread, std::move(endSession), std::move(abort)};
}

void WorkerShutdown::addSharedObject(std::function<void()> release) { shared_.push_back(std::move(release)); }

bool WorkerShutdown::JoinProcessingEvents(const QPointer<QThread>& thread, int ms) {
    const QDeadlineTimer deadline(ms);
    for (;;) {
        // A thread object deleted during event processing turns the pointer null and counts as
        // ended. The deadline is tested after this 5 ms wait, so even ms = 0 waits once.
        if (!thread || thread->wait(QDeadlineTimer(5))) return true;
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

void WorkerShutdown::askToStop(Worker& w) {
    if (!w.thread) return;
    if (w.requestStop) {
        w.requestStop();
    } else {
        // The flag reaches a run() that polls it; quit() ends an event loop.
        w.thread->requestInterruption();
        w.thread->quit();
    }
}

bool WorkerShutdown::stop(Worker& w, int ms) {
    if (!running(w)) return true;
    askToStop(w);
    return JoinProcessingEvents(w.thread, ms);
}

bool WorkerShutdown::stopDiscovery(const Limits& limits) { return stop(discovery_, limits.joinMs); }
bool WorkerShutdown::stopPipe(const Limits& limits) { return stop(pipe_, limits.joinMs); }

bool WorkerShutdown::stopComm(const Limits& limits) {
    if (!running(comm_)) return true;
    askToStop(comm_);   // ends the session: empty queue, close-connection command
    // By default 150 * 110 = 16500 ms.
    if (JoinProcessingEvents(comm_.thread, limits.commRounds * limits.commRoundMs)) return true;
    // The panel did not confirm: abort the transfer under way and wait a little longer.
    if (comm_.thread) {
        if (comm_.abort) comm_.abort();
        comm_.thread->requestInterruption();
        comm_.thread->quit();
    }
    return JoinProcessingEvents(comm_.thread, limits.commAbortMs);
}

bool WorkerShutdown::releaseShared() {
    if (anyRunning()) return false;
    for (auto& release : shared_)
        if (release) release();
    // Emptied so that a second call releases nothing twice.
    shared_.clear();
    return true;
}

} // namespace kyr
