/*
 * Keeps the waiting requests in a fixed array whose used slots are the first count_ ones, oldest
 * at index 0. QueueCommand appends behind them, TakeCommand removes the front and moves the rest
 * down, and dropWaitingPolls closes the gaps that removed polls leave. Every access to the array
 * or the count happens under the mutex, and no method calls another while holding it, since the
 * lock is not recursive.
 */
#include "protocol/command_queue.h"

#include <utility>

#include "image/user_codes.h"
#include "protocol/commands.h"

namespace kyr {

bool CommandQueue::QueueCommand(int32_t command, int32_t parameter, std::span<const uint8_t> arguments) {
    if (command == CmdHello) return false;
    // The panel gets one code byte: a code outside it would reach the panel as another
    // command (300 would go out as 44, switching an output on).
    if (command < 0 || command > CmdHighest) return false;
    std::lock_guard lock(CommandQueueLock);
    if (count_ >= Capacity) return false;
    CommandRequest& r = requests_[size_t(count_)];
    r.command = command;
    r.parameter = parameter;
    r.arguments.assign(arguments.begin(), arguments.end());
    ++count_;
    return true;
}

CommandRequest CommandQueue::TakeCommand() {
    std::lock_guard lock(CommandQueueLock);
    if (count_ == 0) return {};
    CommandRequest first = std::move(requests_[0]);
    for (int k = 1; k < count_; ++k) requests_[size_t(k - 1)] = std::move(requests_[size_t(k)]);
    --count_;
    // The vacated slot is reset, so no moved-from request stays behind count_.
    requests_[size_t(count_)] = CommandRequest{};
    return first;
}

void CommandQueue::ClearCommandQueue() {
    std::lock_guard lock(CommandQueueLock);
    // Dropped requests may carry secrets (master codes).
    for (int k = 0; k < count_; ++k) {
        // The wipe must come first: replacing the request releases the argument bytes without
        // clearing them.
        WipeSecret(requests_[size_t(k)].arguments.data(), requests_[size_t(k)].arguments.size());
        requests_[size_t(k)] = CommandRequest{};
    }
    count_ = 0;
}

void CommandQueue::dropWaitingPolls() {
    std::lock_guard lock(CommandQueueLock);
    int kept = 0;
    for (int k = 0; k < count_; ++k) {
        if (requests_[size_t(k)].command == CmdStatusPoll) continue;
        // Avoids moving a request onto itself, which would leave its argument vector in an
        // unspecified state.
        if (kept != k) requests_[size_t(kept)] = std::move(requests_[size_t(k)]);
        ++kept;
    }
    for (int k = kept; k < count_; ++k) requests_[size_t(k)] = CommandRequest{};
    count_ = kept;
}

int CommandQueue::CommandQueueCount() const {
    std::lock_guard lock(CommandQueueLock);
    return count_;
}

} // namespace kyr
