/*
 * Turns a bus scan into lists of detected and allocated modules and writes the user's allocation
 * back into the module table. DetectedModules also updates the kind bits in the scan table from
 * the hardware version. AllocatedModules and TakeOverAllocation read those bits later, so they see
 * the corrected kinds only if it has run first.
 */
#include "image/module_scan.h"

namespace kyr {

namespace {
bool panelSlot(int slot) { return slot >= 0 && slot < 4; }
} // namespace

bool ScanDetected(const ModuleScanTable& scan, int slot) {
    return slot >= 0 && slot < ModuleSlotCount && scan.slot[slot][scan_byte::Detected] != 0;
}

// A duplicate address hides any fault flag, since it is tested first. The slot is not checked here
// and must be within the table.
ScanStatus ScanStatusOf(const ModuleScanTable& scan, int slot) {
    const ModuleRecord& m = scan.slot[slot];
    if (m[scan_byte::DuplicateAddress]) return ScanStatus::DuplicateAddress;
    for (int k = 0; k < 3; ++k)
        if (m[size_t(scan_byte::Fault0 + k)]) return ScanStatus::Fault;
    return ScanStatus::Ok;
}

// The two version bytes swap roles in slots 0-3: a value of 50 in version8 is a hardware version
// in slot 2 but a software version in slot 8.
int SoftwareVersion(const ModuleRecord& m, int slot) { return panelSlot(slot) ? m.version9 : m.version8; }
int HardwareVersion(const ModuleRecord& m, int slot) { return panelSlot(slot) ? m.version8 : m.version9; }

int ScannedEntryOfSlot(int slot, const ModuleScanTable& scan) {
    if (!panelSlot(slot)) return slot;
    const uint8_t kind = scan.slot[slot].kindBits;
    if (kind & 1) return ZoneKeypadEntry(slot);
    if (kind & 2) return SevenInchPanelEntry(slot);
    return slot;
}

std::vector<DetectedModule> DetectedModules(ModuleScanTable& scan, const ModuleConfigTable& config) {
    std::vector<DetectedModule> out;
    for (int slot = 0; slot < ModuleSlotCount; ++slot) {
        if (!ScanDetected(scan, slot)) continue;
        ModuleRecord& m = scan.slot[slot];
        DetectedModule d;
        d.slot = slot;
        d.entry = slot;
        d.bus = m.bus;
        d.softwareVersion = SoftwareVersion(m, slot);
        d.hardwareVersion = HardwareVersion(m, slot);
        d.status = ScanStatusOf(scan, slot);
        d.configured = config.slot[slot].configured != 0;
        if (panelSlot(slot)) {
            // The kind bits are brought in line with the version byte before the entry is chosen.
            // Bit 0 is tested last, so a zone keypad wins over a seven-inch panel, as in
            // ScannedEntryOfSlot.
            if (m.version8 == ZoneKeypadVersion) m.kindBits |= 1;
            if (m.version8 == TouchPanelVersion) m.kindBits &= uint8_t(~1u);
            if (m.version8 == SevenInchPanelVersion) {
                d.entry = SevenInchPanelEntry(slot);
                m.kindBits |= 2;
            }
            if (m.kindBits & 1) d.entry = ZoneKeypadEntry(slot);
        }
        out.push_back(d);
    }
    return out;
}

std::vector<AllocatedModule> AllocatedModules(const ModuleConfigTable& config, const ModuleScanTable& scan,
                                              const ModuleConfigTable* status) {
    std::vector<AllocatedModule> out;
    for (int slot = 0; slot < ModuleSlotCount; ++slot) {
        const ModuleRecord& m = config.slot[slot];
        if (m.configured == 0) continue;
        AllocatedModule a;
        a.slot = slot;
        // A panel the scan did not find is named by what the settings say it is: naming it
        // by stale kind bits would turn a keypad into a touch panel at the take-over.
        a.entry = ScanDetected(scan, slot) ? ScannedEntryOfSlot(slot, scan) : ListEntryOfSlot(slot, config);
        a.bus = m.bus;
        a.softwareVersion = SoftwareVersion(m, slot);
        a.hardwareVersion = HardwareVersion(m, slot);
        // Without a status table no module is reported as unreachable.
        a.noLink = status && status->slot[slot].noLink == 1;
        out.push_back(a);
    }
    return out;
}

void TakeOverAllocation(ModuleConfigTable& config, PanelKinds& kinds, const ModuleScanTable& scan,
                        const std::vector<ModuleAllocation>& allocation) {
    // The copy is needed because clearing every configured byte makes ConfigureModuleSlot treat
    // the radio modules as new and write their default ranges.
    const ModuleConfigTable kept = config;
    for (ModuleRecord& m : config.slot) m.configured = 0;
    // Entries that name no device are skipped; when two entries lead to the same slot, the later
    // one sets the bus.
    for (const ModuleAllocation& a : allocation) ConfigureModuleSlot(config, kinds, a.entry, a.bus);
    for (int slot = 0; slot < ModuleSlotCount; ++slot) {
        ModuleRecord& m = config.slot[slot];
        if (m.configured == 0) continue;
        // For a detected module the scan has the last word on versions, bus and kind bits,
        // replacing what the allocation just set. An undetected one keeps the allocated bus.
        if (ScanDetected(scan, slot)) {
            const ModuleRecord& s = scan.slot[slot];
            m.version8 = s.version8;
            m.version9 = s.version9;
            m.bus = s.bus;
            m.kindBits = s.kindBits;
        }
        // Puts the edited range starts back: a radio hub moved to input 30 was reset to 24 above
        // and returns to 30 here.
        m.firstInput = kept.slot[slot].firstInput;
        m.firstOutput = kept.slot[slot].firstOutput;
    }
}

} // namespace kyr
