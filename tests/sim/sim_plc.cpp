/*
 * Simulates a powerline gateway by editing the byte block that status polls return. Installation
 * writes the gateway and its nodes into that block, matches the panel's settings to it and
 * registers a handler for command 77. The handler logs each command on the module bus, looks up
 * the status word to answer with and, on 48, applies the command to a fresh copy of the block and
 * stores it back.
 */
#include "sim/sim_plc.h"

#include <algorithm>

#include "protocol/status_block.h"
#include "sim/panel_simulator.h"
#include "sim/sim_modules.h"
#include "sim/sim_settings.h"

namespace kyr::sim {

namespace {
constexpr int PlcSimSlot = 7;
constexpr int PlcSimNodeSize = 20, PlcSimNodes = 8;

// Writes outside the block are dropped, so a short block loses fields instead of being overrun.
void plcPut(std::vector<uint8_t>& block, int offset, uint8_t value) {
    if (offset >= 0 && size_t(offset) < block.size()) block[size_t(offset)] = value;
}
uint8_t plcGet(const std::vector<uint8_t>& block, int offset) {
    return offset >= 0 && size_t(offset) < block.size() ? block[size_t(offset)] : 0;
}
// The 255 in byte 1 marks a free record; it has to follow the loop, which zeroes that byte too.
void plcEmptyNode(std::vector<uint8_t>& block, int node) {
    for (int k = 0; k < PlcSimNodeSize; ++k) plcPut(block, PlcNodeOffset(node) + k, 0);
    plcPut(block, PlcNodeOffset(node) + 1, 255);
}
} // namespace

int PlcNodeOffset(int node) { return status::PlcStatus + 4 + PlcSimNodeSize * node; }

void PutPlcGateway(std::vector<uint8_t>& block, int nodes) {
    const int slot = status::ModuleStatusTable + status::ModuleRecordSize * PlcSimSlot;
    plcPut(block, slot + 0, 1);
    plcPut(block, slot + 8, 12);
    plcPut(block, slot + 9, 10);
    plcPut(block, slot + 10, 0);
    plcPut(block, slot + 11, 87);
    plcPut(block, status::PlcStatus + 0, 12);
    plcPut(block, status::PlcStatus + 2, 0);
    for (int n = 0; n < PlcSimNodes; ++n) {
        plcEmptyNode(block, n);
        // Emptying first gives unused records their 255 and leaves bytes 14, 16, 17 and 19 of used
        // ones, which nothing below writes, at zero.
        if (n >= nodes) continue;
        const int at = PlcNodeOffset(n);
        plcPut(block, at + 0, 10);
        plcPut(block, at + 1, uint8_t(n + 1));
        plcPut(block, at + 2, n == 2 ? 0x00 : n == 1 ? 0x0C : 0x04);
        const uint8_t mac[6] = {0x00, 0x1e, 0xc0, 0x5a, 0x10, uint8_t(n + 1)};
        for (int k = 0; k < 6; ++k) plcPut(block, at + 3 + k, mac[k]);
        plcPut(block, at + 9, uint8_t(n % 2));
        plcPut(block, at + 10, uint8_t(3 + n));
        plcPut(block, at + 11, 230);
        plcPut(block, at + 12, uint8_t(70 + 10 * n));
        plcPut(block, at + 13, 0);
        plcPut(block, at + 15, n == 0 ? 1 : 0);
        plcPut(block, at + 18, uint8_t(n));
    }
}

void ApplyPlcCommand(std::vector<uint8_t>& block, const std::vector<uint8_t>& a) {
    if (a.empty()) return;
    // Missing argument bytes read as 0, so a bare 0xF4 switches learn mode off.
    auto arg = [&a](size_t k) { return k < a.size() ? a[k] : uint8_t(0); };
    switch (a[0]) {
    case 0xF4: {   // learn mode
        const uint8_t flags = plcGet(block, status::PlcStatus + 2);
        plcPut(block, status::PlcStatus + 2, uint8_t(arg(1) ? (flags | 0x02) : (flags & ~0x02)));
        break;
    }
    case 0xF5:   // delete one node (1-8) or all (255)
        if (arg(1) == 255) {
            for (int n = 0; n < PlcSimNodes; ++n) plcEmptyNode(block, n);
        } else if (arg(1) >= 1 && arg(1) <= PlcSimNodes) {
            plcEmptyNode(block, arg(1) - 1);
        }
        break;
    case 0xF3:   // node settings: 4 bytes per node from byte 1, byte 0 of each local control
        // Node n takes argument byte 1 + 4n, so node 2 reads byte 9; free records are skipped.
        for (int n = 0; n < PlcSimNodes; ++n)
            if (plcGet(block, PlcNodeOffset(n) + 1) != 255)
                plcPut(block, PlcNodeOffset(n) + 15, arg(size_t(1 + 4 * n)) ? 1 : 0);
        break;
    default: break;
    }
}

void InstallPlcGateway(PanelSimulator& sim, SimModuleBus& b, int nodes) {
    std::vector<uint8_t> block = sim.statusBlock();
    PutPlcGateway(block, std::clamp(nodes, 0, PlcSimNodes));
    // The panel's settings hold the gateway it reports.
    ConfigureReportedModules(sim, block);
    // This moves the block away, so the settings step has to read it first.
    sim.setStatusBlock(std::move(block));
    SimModuleBus* bus = &b;
    PanelSimulator* simulator = &sim;
    sim.setHandler(77, [bus, simulator](PanelSession& s, const std::vector<uint8_t>& m) {
        const std::vector<uint8_t> args(m.begin() + std::min<size_t>(1, m.size()), m.end());
        int32_t word = 48;
        {
            // The bus lock covers the log and the word lookup, and is released before the
            // simulator is called.
            std::lock_guard l(bus->lock);
            bus->ioCommands.push_back(args);
            if (const auto it = bus->words.find(77); it != bus->words.end()) word = it->second;
        }
        if (word == 48) {
            std::vector<uint8_t> now = simulator->statusBlock();
            ApplyPlcCommand(now, args);
            simulator->setStatusBlock(std::move(now));
        }
        // An accepted change is already stored here, so a poll made after the answer shows it.
        if (word != -1) s.sendStatusWord(word);
    });
}

} // namespace kyr::sim
