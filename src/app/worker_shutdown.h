#pragma once
// Stops the worker threads at close and frees what they share only after they ended.
//
// The LAN discovery thread and the pipe thread are asked to stop and joined; when a panel
// connection is open, the communication thread is asked to end the session and joined.
// Every wait is bounded and keeps window messages flowing, so that a thread's synchronous
// call into the window thread can complete while it shuts down. Objects the threads use
// (the TCP link object, the command-queue lock) are released only when no thread that
// may touch them still runs; otherwise they are left to the end of the process.
#include <functional>
#include <vector>

#include <QPointer>
#include <QString>
#include <QThread>

namespace kyr {

class WorkerShutdown {
public:
    struct Limits {
        int joinMs = 3000;          // discovery and pipe thread, each
        int commRounds = 150;       // the communication thread: rounds of ...
        int commRoundMs = 110;      // ... about 110 ms each
        int commAbortMs = 3000;     // then, after asking it to abort, this much longer
    };

    // A thread may free itself when it ends; the pointer then becomes null.
    // requestStop defaults to QThread::requestInterruption() and quit().
    void setDiscoveryThread(QThread* thread, std::function<void()> requestStop = {});
    void setPipeThread(QThread* thread, std::function<void()> requestStop = {});
    // endSession empties the command queue and queues the close-connection command;
    // abort sets the link-abort flag (both default to asking the thread to stop).
    void setCommThread(QThread* thread, std::function<void()> endSession = {}, std::function<void()> abort = {});
    // Released by releaseShared(), after the threads above, in the order added.
    void addSharedObject(std::function<void()> release);

    bool discoveryRunning() const { return running(discovery_); }
    bool pipeRunning() const { return running(pipe_); }
    bool commRunning() const { return running(comm_); }
    bool anyRunning() const { return discoveryRunning() || pipeRunning() || commRunning(); }

    // Each returns true when the thread is gone (or never was) afterwards.
    bool stopDiscovery(const Limits& limits);
    bool stopPipe(const Limits& limits);
    bool stopComm(const Limits& limits);
    // Frees the shared objects when no thread runs any more; false (nothing freed) otherwise.
    bool releaseShared();

    // Waits for a thread to end while window messages are processed; true when it ended.
    static bool JoinProcessingEvents(const QPointer<QThread>& thread, int ms);

private:
    struct Worker {
        QPointer<QThread> thread;
        std::function<void()> requestStop;
        std::function<void()> abort;
    };
    static bool running(const Worker& w) { return w.thread && w.thread->isRunning(); }
    static void askToStop(Worker& w);
    bool stop(Worker& w, int ms);

    Worker discovery_, pipe_, comm_;
    std::vector<std::function<void()>> shared_;
};

} // namespace kyr
