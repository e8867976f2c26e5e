#pragma once
// A pause of a worker thread that sleeps until its end or until someone asks the thread
// to stop, without waking in between: a thread that sleeps in short slices to notice a
// stop costs processor time all the while it is idle.
//
// Whoever asks the thread to stop sets its own stop flag first and then calls wake();
// the pause tests the flag under the gate's lock, so a wake between the test and the
// wait is never lost. A stop flag set without wake() is still seen within a second.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace kyr {

class PauseGate {
public:
    using Clock = std::chrono::steady_clock;

    // Sleeps `ms` milliseconds. False (at once) when `stop()` says so, before or during
    // the pause; true when the pause ran its full length.
    template <class StopTest>
    bool sleepFor(int ms, StopTest&& stop) {
        const auto end = Clock::now() + std::chrono::milliseconds(std::max(ms, 0));
        std::unique_lock lock(mutex_);
        for (;;) {
            if (stop()) return false;
            if (Clock::now() >= end) return true;
            wake_.wait_until(lock, std::min(end, Clock::now() + LateStopCheck));
            wakeups_.fetch_add(1, std::memory_order_relaxed);
        }
    }

    // Ends every pause under way so that it looks at its stop test again.
    void wake() {
        { std::lock_guard lock(mutex_); }
        wake_.notify_all();
    }

    // How often a pause woke up so far (its end, a wake() or a spurious wake-up).
    long long wakeups() const { return wakeups_.load(std::memory_order_relaxed); }

private:
    static constexpr std::chrono::seconds LateStopCheck{1};

    std::mutex mutex_;
    std::condition_variable wake_;
    std::atomic<long long> wakeups_{0};
};

} // namespace kyr
