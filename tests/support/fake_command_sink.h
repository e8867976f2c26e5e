#pragma once
#include <cstdint>
#include <vector>

#include "protocol/command_sink.h"

namespace kyr::test {

// Records the requests a window queues; refuses them while `accept` is false.
class FakeCommandSink : public CommandSink {
public:
    struct Request {
        int32_t command;
        int32_t parameter;
        std::vector<uint8_t> arguments;
    };
    std::vector<Request> requests;
    bool accept = true;
    // Requests queued when the polls were last dropped (-1: never).
    int pollsDroppedAt = -1;

    void dropWaitingPolls() override { pollsDroppedAt = int(requests.size()); }

    bool queue(int32_t command, int32_t parameter, std::span<const uint8_t> arguments) override {
        if (!accept) return false;
        requests.push_back({command, parameter, {arguments.begin(), arguments.end()}});
        return true;
    }
};

} // namespace kyr::test
