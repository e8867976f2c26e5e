#pragma once
// The simulated radio hub's settings backup: the 3000-byte block the hub keeps, handed out
// whole on a backup read (hub command 14) and replaced by a backup write (hub command 15),
// with switches that spoil the read the way a failing radio link does. The panel without
// a configured hub answers with this block as it stands; the simulated hub (sim_hub.h)
// lays its devices and settings into it first and takes them back from a written one.
#include <cstdint>
#include <mutex>
#include <vector>

namespace kyr::sim {

class PanelSession;

enum class HubBackupFault {
    None,
    Short,     // the read sends 2000 bytes of the block
    Broken,    // the read breaks off after its first transfer block
    Silent,    // the read sends the status word and then nothing
};

struct SimHubBackup {
    static constexpr int BlockSize = 3000;
    mutable std::mutex lock;
    std::vector<uint8_t> block = PatternBlock();
    HubBackupFault fault = HubBackupFault::None;
    // The last block a write brought (what came, cut to 3000 bytes) and how many came.
    std::vector<uint8_t> written;
    int writes = 0;

    // A block that differs from byte to byte, so a shifted or cut copy shows.
    static std::vector<uint8_t> PatternBlock();
};

inline bool IsHubBackupCommand(uint8_t hubCommand) { return hubCommand == 14 || hubCommand == 15; }

// Answers a backup command of a hub request. A read (14) sends `statusWord` and, when it
// is 48, the block, and is done (false). A write (15) takes the block that follows the
// request and keeps it; the request is then answered as any other hub request (true).
bool AnswerHubBackupRequest(PanelSession& session, uint8_t hubCommand, SimHubBackup& hub, int32_t statusWord);

// "short", "broken", "silent" or "none"; false for any other text.
bool ParseHubBackupFault(const char* text, HubBackupFault& fault);

} // namespace kyr::sim
