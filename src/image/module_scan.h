#pragma once
// What the module bus scan found, set against the module table, and the take-over of the
// modules the user chose. The scan answer has the module record layout: byte 1 the bus the
// device answered on, bytes 8 and 9 its versions, byte 12 "detected", byte 16 "duplicate
// bus address", bytes 18-20 faults, byte 27 kind bits (bit 0 zone keypad, bit 1
// seven-inch touch panel; slots 0-3).
#include <vector>

#include "image/module_records.h"

namespace kyr {

using ModuleScanTable = ModuleConfigTable;

enum class ScanStatus { Ok, DuplicateAddress, Fault };

// Byte offsets of the scan answer.
namespace scan_byte {
constexpr int Detected = 12;
constexpr int DuplicateAddress = 16;
constexpr int Fault0 = 18;   // 18, 19, 20
}

// Byte 8 of slots 0-3 in the scan: the device's hardware version, which tells the kind.
constexpr uint8_t TouchPanelVersion = 80;

bool ScanDetected(const ModuleScanTable& scan, int slot);
ScanStatus ScanStatusOf(const ModuleScanTable& scan, int slot);

// Software and hardware versions in tenths (slots 0-3 keep them the other way round).
int SoftwareVersion(const ModuleRecord& m, int slot);
int HardwareVersion(const ModuleRecord& m, int slot);

struct DetectedModule {
    int slot = 0;
    int entry = 0;          // ModuleNames entry of the row's name
    int bus = 0;            // the bus byte as the panel sent it (0 bus 1, 1 bus 2)
    int softwareVersion = 0, hardwareVersion = 0;
    ScanStatus status = ScanStatus::Ok;
    bool configured = false;   // the slot is configured in the table
};

// The detected modules, in slot order. Sets the kind bits of slots 0-3 in the scan from
// their hardware version (50 zone keypad, 80 touch panel, 90 seven-inch panel).
std::vector<DetectedModule> DetectedModules(ModuleScanTable& scan, const ModuleConfigTable& config);

struct AllocatedModule {
    int slot = 0;
    int entry = 0;
    int bus = 0;
    int softwareVersion = 0, hardwareVersion = 0;
    bool noLink = false;    // the status poll says the panel does not reach it
};

// The configured modules, in slot order. A touch-panel slot is named by the kind the scan
// found when the scan detected it, else by its configured kind. `status` may be null.
std::vector<AllocatedModule> AllocatedModules(const ModuleConfigTable& config, const ModuleScanTable& scan,
                                              const ModuleConfigTable* status);

// The entry that names a touch-panel slot by the scan's kind bits.
int ScannedEntryOfSlot(int slot, const ModuleScanTable& scan);

struct ModuleAllocation {
    int entry = 0;
    int bus = 0;
};

// Makes exactly the allocated modules configured: every slot is unconfigured, then each
// allocation configures its slot on its bus. Modules the scan detected take their bus,
// versions and kind bits from it; the others keep their configured values. First inputs
// and outputs stay as they were. Allocations naming no device are skipped.
void TakeOverAllocation(ModuleConfigTable& config, PanelKinds& kinds, const ModuleScanTable& scan,
                        const std::vector<ModuleAllocation>& allocation);

} // namespace kyr
