/*
 * Plays the panel's side of the module bus for the simulator. Tests put found modules into a table
 * of 45 records through the detect and mark calls; a scan copies that table, lays the last status
 * poll over the copy and then sets each module's bus from the settings. The handlers keep the
 * commands that arrive in the same bus object, so its mutex guards both the prepared answers and
 * what was received. That mutex is not recursive: a caller must let go of it before calling a
 * helper that locks it.
 */
#include "sim/sim_modules.h"

#include <algorithm>
#include <memory>

#include "image/module_records.h"
#include "image/module_scan.h"
#include "image/settings_records.h"
#include "protocol/status_block.h"
#include "sim/panel_simulator.h"

namespace kyr::sim {

namespace {
using Msg = std::vector<uint8_t>;
// 45 records of 28 bytes make the 1260 bytes that the header gives `scan`, and `placedBus` has 45
// entries too, so these sizes have to change together.
constexpr int RecordSize = 28;
constexpr int Slots = 45;

// Checks neither the slot nor the lock; callers do both first. Slot 14, for example, starts at
// byte 392.
uint8_t* record(SimModuleBus& b, int slot) { return b.scan.data() + RecordSize * slot; }
bool validSlot(int slot) { return slot >= 0 && slot < Slots; }

// Scan record bytes: bus, versions, detected, duplicate address, faults.
constexpr int BusByte = 1, Version8 = 8, Version9 = 9, DetectedByte = 12, DuplicateByte = 16;
constexpr int FaultBytes[] = {18, 19, 20};
constexpr int PresentByte = 0, NoLinkByte = 10;

// Byte 8 of slots 0-3 in the scan is the hardware version, which tells the kind; the poll
// reports a zone keypad or a seven-inch panel by it, any other value is a touch panel.
uint8_t scannedKind(uint8_t polled) {
    return polled == ZoneKeypadVersion || polled == SevenInchPanelVersion ? polled : TouchPanelVersion;
}
} // namespace

// Writes just these four bytes, so a duplicate or fault mark set earlier stays. A slot outside
// 0-44 is ignored.
void SimModuleBus::detect(int slot, int bus, int version8, int version9) {
    if (!validSlot(slot)) return;
    std::lock_guard l(lock);
    uint8_t* r = record(*this, slot);
    r[1] = uint8_t(bus);
    r[8] = uint8_t(version8);
    r[9] = uint8_t(version9);
    r[12] = 1;
}

// Does not set the detected byte. For a module that the poll reports with a link, scanAnswer
// replaces this mark with the poll's own byte.
void SimModuleBus::markDuplicate(int slot) {
    if (!validSlot(slot)) return;
    std::lock_guard l(lock);
    record(*this, slot)[16] = 1;
}

void SimModuleBus::markFault(int slot) {
    if (!validSlot(slot)) return;
    std::lock_guard l(lock);
    record(*this, slot)[18] = 1;
}

// Holds no lock itself because each call below takes it, so a scan that comes in between can see
// part of the site.
void SimModuleBus::detectSampleSite() {
    detect(8, 0, 23, 10);    // KM-I8-ZN:1
    detect(14, 0, 22, 10);   // KM-O8x-ZN:1
    markFault(14);
    detect(1, 0, 50, 15);    // zone keypad, address 2
    detect(32, 0, 12, 10);   // NFC readers 1 and 2
    detect(33, 0, 12, 10);
    detect(39, 1, 31, 20);   // radio hub
}

void SimModuleBus::placeAsSettings(const ModuleConfigTable& table) {
    std::lock_guard l(lock);
    for (int slot = 0; slot < Slots; ++slot) {
        const ModuleRecord& m = table.slot[size_t(slot)];
        // A module configured with bus 1 gets 1, one configured with any other bus value gets 0,
        // and one not configured gets -1.
        placedBus[size_t(slot)] = int8_t(m.configured == 1 ? (m.bus == 1 ? 1 : 0) : -1);   // 0 bus 1, 1 bus 2
    }
    // Keeps the first scan from laying the modules out again over this placement.
    placed = true;
}

std::vector<uint8_t> SimModuleBus::scanAnswer(const std::vector<uint8_t>& polled) const {
    std::lock_guard l(lock);
    // Works on a copy, so what a poll adds does not stay in `scan`: a module that loses its link
    // later drops out again unless a test detected it.
    std::vector<uint8_t> answer = scan;
    for (int slot = 0; slot < Slots; ++slot) {
        uint8_t* r = answer.data() + RecordSize * slot;
        // The bounds are checked for each record, so an empty or short block still lets the
        // prepared modules answer.
        const size_t at = size_t(status::ModuleStatusTable + status::ModuleRecordSize * slot);
        // A module the poll reports answers the scan as the poll has it; one the panel has
        // no link to does not answer.
        if (at + status::ModuleRecordSize <= polled.size() && polled[at + PresentByte] == 1 &&
            polled[at + NoLinkByte] == 0) {
            const uint8_t* p = polled.data() + at;
            r[DetectedByte] = 1;
            r[Version8] = slot < 4 ? scannedKind(p[Version8]) : p[Version8];
            r[Version9] = p[Version9];
            r[DuplicateByte] = p[DuplicateByte];
            for (int b : FaultBytes) r[b] = p[b];
        }
        // Comes after the poll's part because that may just have set the detected byte. With -1
        // the bus byte stays as detect left it, or 0 for a module known from the poll alone.
        if (r[DetectedByte] == 1 && placedBus[size_t(slot)] >= 0) r[BusByte] = uint8_t(placedBus[size_t(slot)]);
    }
    return answer;
}

// Without settings records nothing is laid out and `placed` stays false, so the next scan tries
// again.
void PlaceModulesAsSettings(PanelSimulator& simulator, SimModuleBus& bus) {
    if (const std::unique_ptr<SettingsRecords> records = simulator.records()) bus.placeAsSettings(records->moduleConfig);
}

void InstallModuleHandlers(PanelSimulator& sim, SimModuleBus& b) {
    SimModuleBus* bus = &b;
    auto wordFor = [bus](int code) {
        std::lock_guard l(bus->lock);
        const auto it = bus->words.find(code);
        return it == bus->words.end() ? int32_t(48) : it->second;
    };
    // Byte 0 is the command code; -1 records that no parameter followed, which no real byte can be
    // mistaken for.
    auto parameter = [](const Msg& m) { return m.size() > 1 ? int(m[1]) : -1; };

    PanelSimulator* simulator = &sim;
    sim.setHandler(7, [bus, simulator, parameter](PanelSession& s, const Msg& m) {
        ScanFault fault;
        bool placed = false;
        {
            std::lock_guard l(bus->lock);
            bus->scanParameters.push_back(parameter(m));
            fault = bus->scanFault;
            placed = bus->placed;
        }
        // Runs after the lock is released, since both this and scanAnswer take it again.
        if (!placed) PlaceModulesAsSettings(*simulator, *bus);
        Msg answer = bus->scanAnswer(simulator->lastPolledBlock());
        // Returning this late means that a silent scan still records its parameter and can still
        // do the first layout.
        if (fault == ScanFault::Silent) return;
        if (fault == ScanFault::Short) answer.resize(1000);
        s.send(answer);
    });
    // `kept` chooses the list that takes the arguments, so 21 and 77 share one handler body.
    auto withArguments = [bus, wordFor](int code, std::vector<Msg> SimModuleBus::*kept) {
        return [bus, wordFor, code, kept](PanelSession& s, const Msg& m) {
            {
                // Held for this block alone, because wordFor locks the same mutex.
                std::lock_guard l(bus->lock);
                (bus->*kept).emplace_back(m.begin() + std::min<size_t>(1, m.size()), m.end());
            }
            const int32_t w = wordFor(code);
            if (w != -1) s.sendStatusWord(w);
        };
    };
    sim.setHandler(21, withArguments(21, &SimModuleBus::keyfobCommands));
    sim.setHandler(77, withArguments(77, &SimModuleBus::ioCommands));
    // No answer is read to these.
    sim.setHandler(26, [bus](PanelSession&, const Msg&) {
        std::lock_guard l(bus->lock);
        ++bus->moduleSaves;
    });
    sim.setHandler(33, [bus](PanelSession&, const Msg&) {
        std::lock_guard l(bus->lock);
        ++bus->boltOpenings;
    });
    sim.setHandler(54, [bus, parameter](PanelSession&, const Msg& m) {
        std::lock_guard l(bus->lock);
        bus->nfcRelays.push_back(parameter(m));
    });
    sim.setHandler(55, [bus, parameter](PanelSession&, const Msg& m) {
        std::lock_guard l(bus->lock);
        bus->pairedPhoneDeletes.push_back(parameter(m));
    });
}

} // namespace kyr::sim
