#pragma once
// The panel's side of the module bus: the bus scan (with modules found, missing or extra,
// and a short or silent answer), the keyfob receiver, the module save, the door bolt, the
// NFC readers and the I/O gateway. What the panel received is kept for the tests.
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace kyr {
struct ModuleConfigTable;
}

namespace kyr::sim {

class PanelSimulator;

enum class ScanFault {
    None,
    Short,    // the scan answer is cut short (1000 of its 1260 bytes)
    Silent,   // the panel sends no answer to the scan
};

struct SimModuleBus {
    mutable std::mutex lock;

    // The modules found besides those the status poll reports: 45 module records of 28
    // bytes, as the scan answers them.
    std::vector<uint8_t> scan = std::vector<uint8_t>(1260, 0);
    // The bus each module sits on, as the panel's settings put it when the site was laid
    // out; -1: the settings do not have the module (a found one keeps the bus it was
    // found on).
    std::array<int8_t, 45> placedBus = emptyPlacement();
    bool placed = false;
    ScanFault scanFault = ScanFault::None;
    // words[code] overrides the status word of 21 and 77 (48 otherwise); -1 sends none.
    std::map<int, int32_t> words;

    // What came in: the argument blocks of 21 and 77, the parameters of 7, 54 and 55, and
    // how often 26 and 33 came.
    std::vector<std::vector<uint8_t>> keyfobCommands, ioCommands;
    std::vector<int> scanParameters, nfcRelays, pairedPhoneDeletes;
    int moduleSaves = 0, boltOpenings = 0;

    // Marks a module detected in the scan answer: its bus (0 or 1) and version bytes 8, 9.
    void detect(int slot, int bus, int version8, int version9);
    // Byte 16 (duplicate address) or byte 18 (fault) of a detected module.
    void markDuplicate(int slot);
    void markFault(int slot);
    // A site to try by hand: an input expander on bus 1, an output expander with a fault,
    // a zone keypad at address 2, two NFC readers, the radio hub on bus 2.
    void detectSampleSite();

    // Lays the modules on the buses `table` gives them.
    void placeAsSettings(const ModuleConfigTable& table);
    // The scan answer: every module found and every module that `polledBlock` (a status
    // poll's block) reports with a link, with its versions and faults, each on its bus.
    std::vector<uint8_t> scanAnswer(const std::vector<uint8_t>& polledBlock) const;

private:
    static std::array<int8_t, 45> emptyPlacement() {
        std::array<int8_t, 45> a{};
        a.fill(-1);
        return a;
    }
};

// Lays the module bus out as the simulator's settings have it now: each module on the
// bus they give it. The first scan does it when nothing did before.
void PlaceModulesAsSettings(PanelSimulator& simulator, SimModuleBus& bus);

// Installs the handlers of 7 (the scan answers what the last poll reported, see
// scanAnswer), 21, 26, 33, 54, 55 and 77 (over those of
// InstallCommandHandlers); `bus` must outlive the simulator.
void InstallModuleHandlers(PanelSimulator& simulator, SimModuleBus& bus);

} // namespace kyr::sim
