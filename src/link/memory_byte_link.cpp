/*
 * Joins two ends through one shared block holding a byte queue per direction, a closed flag and
 * the counters, all guarded by one mutex. A write appends to the other end's queue and wakes
 * waiting readers; a read takes from the end's own queue or waits until its deadline. Closing or
 * destroying either end closes the pair for both.
 */
#include "link/memory_byte_link.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace kyr {

struct MemoryByteLink::Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<uint8_t> toSide[2];   // bytes waiting to be read by side 0 and side 1
    bool closed = false;             // either end closed: the pair is gone
    long long written[2] = {0, 0};
    long long read[2] = {0, 0};
};

std::pair<std::unique_ptr<MemoryByteLink>, std::unique_ptr<MemoryByteLink>> MemoryByteLink::createPair() {
    // Both ends own the block jointly, so it outlives whichever end is destroyed first.
    auto shared = std::make_shared<Shared>();
    return {std::make_unique<MemoryByteLink>(shared, 0), std::make_unique<MemoryByteLink>(shared, 1)};
}

// The side must be 0 or 1: it indexes the arrays, and 1 - side_ picks the peer.
MemoryByteLink::MemoryByteLink(std::shared_ptr<Shared> shared, int side) : shared_(std::move(shared)), side_(side) {}

MemoryByteLink::~MemoryByteLink() { close(); }

bool MemoryByteLink::write(const uint8_t* data, int count) {
    std::lock_guard lock(shared_->mutex);
    if (shared_->closed) return false;
    auto& queue = shared_->toSide[1 - side_];
    queue.insert(queue.end(), data, data + count);
    shared_->written[side_] += count;
    // Both ends wait on the same condition variable, so waking just one waiter could pick the
    // wrong end.
    shared_->changed.notify_all();
    return true;
}

bool MemoryByteLink::flush() {
    std::lock_guard lock(shared_->mutex);
    return !shared_->closed;
}

int MemoryByteLink::readByte(int timeoutMs) {
    std::unique_lock lock(shared_->mutex);
    auto& queue = shared_->toSide[side_];
    // A fixed deadline keeps repeated wake-ups from extending the wait; zero or a negative
    // time-out just polls.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    // A closed pair keeps nothing to read: like a port that vanished, the data is lost.
    shared_->changed.wait_until(lock, deadline, [&] { return shared_->closed || !queue.empty(); });
    if (shared_->closed || queue.empty()) return -1;
    const uint8_t b = queue.front();
    queue.pop_front();
    ++shared_->read[side_];
    return b;
}

void MemoryByteLink::purgeInput() {
    std::lock_guard lock(shared_->mutex);
    // Purged bytes stay in the writer's count but never enter this end's read count.
    shared_->toSide[side_].clear();
}

void MemoryByteLink::close() {
    std::lock_guard lock(shared_->mutex);
    shared_->closed = true;
    shared_->changed.notify_all();
}

bool MemoryByteLink::isGone() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->closed;
}

QString MemoryByteLink::errorString() const {
    // isGone() takes the mutex itself, so it must not be held here.
    return isGone() ? QStringLiteral("link closed") : QString();
}

long long MemoryByteLink::bytesWritten() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->written[side_];
}

long long MemoryByteLink::bytesRead() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->read[side_];
}

} // namespace kyr
