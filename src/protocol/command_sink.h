#pragma once
// The one door through which windows ask for panel commands. A window fills what its
// command needs and queues a (command, parameter) request with the argument bytes, which
// are copied at that moment; the communication thread takes requests one by one. Windows
// never touch the link. Tests use a fake (tests/support/fake_command_sink.h).
#include <cstdint>
#include <span>

namespace kyr {

class Feedback;

class CommandSink {
public:
    virtual ~CommandSink() = default;
    // False when the request was refused (the queue is full).
    virtual bool queue(int32_t command, int32_t parameter, std::span<const uint8_t> arguments = {}) = 0;
    // Takes the status polls that wait out of the queue, so that the next request goes out
    // right after the one being sent. Requests a user asked for stay where they are: none
    // is dropped behind the user's back. Sinks without polls do nothing.
    virtual void dropWaitingPolls() {}
};

// Queues a request and, when it is refused, tells the user: error beep and a status
// text. Returns whether the request was taken.
bool QueueOrReport(CommandSink& sink, Feedback& feedback, int32_t command, int32_t parameter,
                   std::span<const uint8_t> arguments = {});

} // namespace kyr
