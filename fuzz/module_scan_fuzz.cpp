// The module bus scan's answer as the panel sends it (45 module records), set against a
// module table from the same bytes, and the take-over of every detected module: whatever
// the bytes, names stay within the name table, versions within a byte, and the take-over
// configures only what was allocated and leaves the first inputs and outputs as they were.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "image/module_map.h"
#include "image/module_scan.h"

using namespace kyr;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ModuleScanTable scan{};
    ModuleConfigTable config{};
    std::memcpy(scan.data(), data, std::min(size, sizeof scan));
    if (size > sizeof scan) std::memcpy(config.data(), data + sizeof scan, std::min(size - sizeof scan, sizeof config));
    const ModuleConfigTable before = config;

    std::vector<ModuleAllocation> allocation;
    for (const DetectedModule& d : DetectedModules(scan, config)) {
        if (d.entry < 0 || d.entry >= ModuleNameCount || d.softwareVersion > 255 || d.hardwareVersion > 255)
            __builtin_trap();
        allocation.push_back({d.entry, d.bus});
    }
    for (const AllocatedModule& a : AllocatedModules(config, scan, &config))
        if (a.entry < 0 || a.entry >= ModuleNameCount) __builtin_trap();
    PanelKinds kinds{};
    TakeOverAllocation(config, kinds, scan, allocation);
    for (int slot = 0; slot < ModuleSlotCount; ++slot) {
        if (config.slot[slot].firstInput != before.slot[slot].firstInput) __builtin_trap();
        if (config.slot[slot].configured && !ScanDetected(scan, slot)) __builtin_trap();
    }
    for (MapKind kind : {MapKind::Inputs, MapKind::Outputs}) {
        ModuleMap map(kind);
        map.Fill(config);
        map.Renumber();
        if (map.canStore() && !map.StoreInto(config)) __builtin_trap();
        for (int k = 0; k < map.size(); ++k) map.marks(k);
    }
    return 0;
}
