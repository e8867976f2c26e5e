#include "sim/sim_hub_backup.h"

#include <algorithm>
#include <cstring>

#include "sim/panel_simulator.h"

namespace kyr::sim {

std::vector<uint8_t> SimHubBackup::PatternBlock() {
    std::vector<uint8_t> b(BlockSize);
    for (size_t k = 0; k < b.size(); ++k) b[k] = uint8_t((k * 7 + k / 256 + 1) & 0xFF);
    return b;
}

bool AnswerHubBackupRequest(PanelSession& s, uint8_t hubCommand, SimHubBackup& hub, int32_t statusWord) {
    if (hubCommand == 15) {
        std::vector<uint8_t> incoming;
        if (!s.receive(incoming, s.simulator().config().exchangeTimeoutMs)) return false;
        std::lock_guard l(hub.lock);
        // A transfer pads its last block; the hub takes its 3000 bytes and no more.
        hub.written.assign(incoming.begin(), incoming.begin() + std::min<size_t>(incoming.size(), SimHubBackup::BlockSize));
        ++hub.writes;
        if (hub.written.size() == size_t(SimHubBackup::BlockSize)) hub.block = hub.written;
        return true;
    }
    if (statusWord != -1) s.sendStatusWord(statusWord);
    if (statusWord != 48) return false;
    std::vector<uint8_t> block;
    HubBackupFault fault;
    {
        std::lock_guard l(hub.lock);
        block = hub.block;
        fault = hub.fault;
    }
    switch (fault) {
    case HubBackupFault::None: s.send(block); break;
    case HubBackupFault::Short: s.send(block.data(), 2000); break;
    case HubBackupFault::Broken: s.sendBrokenOff(block.data(), int(block.size())); break;
    case HubBackupFault::Silent: break;
    }
    return false;
}

bool ParseHubBackupFault(const char* text, HubBackupFault& fault) {
    const struct {
        const char* name;
        HubBackupFault fault;
    } names[] = {{"none", HubBackupFault::None}, {"short", HubBackupFault::Short},
                 {"broken", HubBackupFault::Broken}, {"silent", HubBackupFault::Silent}};
    for (const auto& n : names)
        if (std::strcmp(text, n.name) == 0) {
            fault = n.fault;
            return true;
        }
    return false;
}

} // namespace kyr::sim
