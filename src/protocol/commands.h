#pragma once
// Command codes of the panel protocol that the queue and the communication thread know by
// name. The queue carries a signed 32-bit code; the thread sends its low byte.
#include <cstdint>

namespace kyr {

enum PanelCommand : int32_t {
    CmdNone = 0,           // what TakeCommand yields on an empty queue
    CmdHello = 1,          // the connect byte; only the handshake sends it
    CmdWriteSettings = 2,
    CmdReadSettings = 3,
    CmdScanModules = 7,
    CmdOldRadioRequest = 24,
    CmdStatusPoll = 36,
    CmdRestartPanel = 47,
    CmdEndSession = 71,
};

} // namespace kyr
