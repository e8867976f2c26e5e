#pragma once
// A FIFO offered to a loader as if it were a file. A loader that opens it for reading waits
// until something opens it for writing; so that such a loader fails the test instead of
// hanging it, a helper thread opens the writing end after a bound and then closes it (the
// reader sees an empty file) and notes that it had to.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QString>

namespace kyr::test {

class FifoRescue {
public:
    explicit FifoRescue(const QString& path, std::chrono::milliseconds bound = std::chrono::seconds(5))
        : name_(QFile::encodeName(path)) {
        made_ = ::mkfifo(name_.constData(), 0600) == 0;
        if (!made_) return;
        rescuer_ = std::thread([this, bound] {
            std::unique_lock lock(mutex_);
            if (done_.wait_for(lock, bound, [this] { return finished_; })) return;
            // Still held: open the writing end (non-blocking: it succeeds once a reader
            // waits) until the reader is let go or the test ends.
            while (!finished_) {
                const int fd = ::open(name_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    rescued_ = true;
                    ::close(fd);
                }
                done_.wait_for(lock, std::chrono::milliseconds(20), [this] { return finished_; });
            }
        });
    }
    ~FifoRescue() {
        release();
        if (made_) ::unlink(name_.constData());
    }
    FifoRescue(const FifoRescue&) = delete;
    FifoRescue& operator=(const FifoRescue&) = delete;

    bool made() const { return made_; }
    // Ends the helper thread; true when a loader had to be let go (it opened the FIFO and
    // waited on it).
    bool release() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        if (rescuer_.joinable()) rescuer_.join();
        return rescued_;
    }

private:
    QByteArray name_;
    bool made_ = false;
    std::thread rescuer_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::atomic<bool> rescued_{false};
};

} // namespace kyr::test
