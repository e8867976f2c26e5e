#pragma once
// The command queue: first in, first out, at most ten requests, guarded by
// CommandQueueLock. Windows, the pipe thread and the communication thread itself queue;
// only the communication thread takes.
#include <array>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "protocol/command_sink.h"

namespace kyr {

struct CommandRequest {
    int32_t command = 0;
    int32_t parameter = 0;
    // Argument bytes copied when the request was queued (empty for most commands).
    std::vector<uint8_t> arguments;
};

class CommandQueue final : public CommandSink {
public:
    static constexpr int Capacity = 10;

    // Appends a request. False when ten already wait, and for the connect byte, which
    // belongs to the handshake alone: a queued one would send the panel a second hello
    // in the middle of a linked session.
    bool QueueCommand(int32_t command, int32_t parameter, std::span<const uint8_t> arguments = {});
    // The oldest request, or command 0 on an empty queue.
    CommandRequest TakeCommand();
    void ClearCommandQueue();
    // Removes the status polls that wait; the other requests keep their order.
    void dropWaitingPolls() override;
    int CommandQueueCount() const;

    // CommandSink: the same as QueueCommand.
    bool queue(int32_t command, int32_t parameter, std::span<const uint8_t> arguments = {}) override {
        return QueueCommand(command, parameter, arguments);
    }

private:
    mutable std::mutex CommandQueueLock;
    std::array<CommandRequest, Capacity> requests_{};
    int count_ = 0;
};

} // namespace kyr
