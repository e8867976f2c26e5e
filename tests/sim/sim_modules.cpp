#include "sim/sim_modules.h"

#include <algorithm>

#include "sim/panel_simulator.h"

namespace kyr::sim {

namespace {
using Msg = std::vector<uint8_t>;
constexpr int RecordSize = 28;
constexpr int Slots = 45;

uint8_t* record(SimModuleBus& b, int slot) { return b.scan.data() + RecordSize * slot; }
bool validSlot(int slot) { return slot >= 0 && slot < Slots; }
} // namespace

void SimModuleBus::detect(int slot, int bus, int version8, int version9) {
    if (!validSlot(slot)) return;
    std::lock_guard l(lock);
    uint8_t* r = record(*this, slot);
    r[1] = uint8_t(bus);
    r[8] = uint8_t(version8);
    r[9] = uint8_t(version9);
    r[12] = 1;
}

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

void SimModuleBus::detectSampleSite() {
    detect(8, 0, 23, 10);    // KM-I8-ZN:1
    detect(14, 0, 22, 10);   // KM-O8x-ZN:1
    markFault(14);
    detect(1, 0, 50, 15);    // zone keypad, address 2
    detect(32, 0, 12, 10);   // NFC readers 1 and 2
    detect(33, 0, 12, 10);
    detect(39, 1, 31, 20);   // radio hub
}

void InstallModuleHandlers(PanelSimulator& sim, SimModuleBus& b) {
    SimModuleBus* bus = &b;
    auto wordFor = [bus](int code) {
        std::lock_guard l(bus->lock);
        const auto it = bus->words.find(code);
        return it == bus->words.end() ? int32_t(48) : it->second;
    };
    auto parameter = [](const Msg& m) { return m.size() > 1 ? int(m[1]) : -1; };

    sim.setHandler(7, [bus, parameter](PanelSession& s, const Msg& m) {
        Msg answer;
        ScanFault fault;
        {
            std::lock_guard l(bus->lock);
            bus->scanParameters.push_back(parameter(m));
            answer = bus->scan;
            fault = bus->scanFault;
        }
        if (fault == ScanFault::Silent) return;
        if (fault == ScanFault::Short) answer.resize(1000);
        s.send(answer);
    });
    auto withArguments = [bus, wordFor](int code, std::vector<Msg> SimModuleBus::*kept) {
        return [bus, wordFor, code, kept](PanelSession& s, const Msg& m) {
            {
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
